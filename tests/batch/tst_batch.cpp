// The batch engine from a front end's side: what it tells, when, and what it
// leaves on disk, with no command line in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "batch/Batch.h"
#include "tests/support/ScratchFolder.h"

namespace {

using tarnwick::test::TScratchFolder;

// Keeps what the batch tells, and the files there were when it started.
struct TRecorder final : TBatchListener {
    const TScratchFolder* Folder = nullptr;
    std::vector<size_t> Started_;
    size_t FilesAtStart = 0;
    std::string Lines;
    std::atomic<bool>* StopWhenTold = nullptr;  // a front end's Cancel, pressed as soon as a failure is told

    void Started(size_t Rows) override
    {
        Started_.push_back(Rows);
        FilesAtStart = Folder->Names().size();
    }
    void Told(const std::string& Text) override
    {
        Lines += Text;
        if (StopWhenTold)
            StopWhenTold->store(true);
    }
};

void WriteFile(const std::string& Path, const std::string& Bytes) { std::ofstream(Path, std::ios::binary) << Bytes; }

TBatchRequest Request(const TScratchFolder& Folder, const std::string& Rows, const std::string& Template)
{
    WriteFile(Folder / "rows.csv", Rows);
    TBatchRequest request;
    request.Input = Folder / "rows.csv";
    request.Column = "text";
    request.NameColumn = "name";
    request.Template = (Folder / "out") + "/" + Template;
    request.Symbol.Format = TFileFormat::Svg;
    return request;
}

// Every file under Folder by its name there, with its bytes.
std::map<std::string, std::string> Files(const std::filesystem::path& Folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().lexically_relative(Folder).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// Rows 1..Rows of a CSV with a text and a name column; the row numbered
// Empty has no text, so it fails.
std::string NumberedRows(size_t Rows, size_t Empty = 0)
{
    std::string csv = "text,name\n";
    for (size_t n = 1; n <= Rows; ++n)
        csv += (n == Empty ? std::string() : "item " + std::to_string(n * 7919)) + ",r" + std::to_string(n) + "\n";
    return csv;
}

// The files a whole batch of these rows makes, for what a stopped one
// left to be compared with.
std::map<std::string, std::string> WholeBatchFiles(const std::string& Rows, const std::string& Template)
{
    TScratchFolder folder;
    TBatchRequest request = Request(folder, Rows, Template);
    request.Symbol.Format = TFileFormat::Png;
    TRecorder recorder;
    recorder.Folder = &folder;
    TBatchProgress progress;
    const TBatchResult result = RunBatch(request, recorder, progress);
    EXPECT_TRUE(result.Started) << recorder.Lines;
    return Files(folder / "out");
}

// What a stopped batch left: only whole files, each the one the whole batch
// makes, and no temporary file.
void ExpectWholeFilesOnly(const std::map<std::string, std::string>& Left,
                          const std::map<std::string, std::string>& Whole)
{
    for (const auto& [name, bytes] : Left) {
        const auto made = Whole.find(name);
        ASSERT_NE(made, Whole.end()) << "not a file of the batch: " << name;
        EXPECT_EQ(bytes, made->second) << name;
    }
}

}  // namespace

// Rows are counted before the first file, every row is done by the end, and
// a failed row is told under its number without stopping the others.
TEST(Batch, CountsFirstThenMakesEveryRow)
{
    TScratchFolder folder;
    TBatchRequest request = Request(folder, "text,name\nalpha,a\n,b\ngamma,c\n", "{name}.svg");
    TRecorder recorder;
    recorder.Folder = &folder;
    TBatchProgress progress;
    const TBatchResult result = RunBatch(request, recorder, progress);
    EXPECT_TRUE(result.Started);
    EXPECT_EQ(result.Status, kNoSymbol);
    EXPECT_EQ(result.Written, 2u);
    EXPECT_EQ(result.Failed, 1u);
    EXPECT_EQ(recorder.Started_, std::vector<size_t>{3});
    EXPECT_EQ(recorder.FilesAtStart, 1u);  // rows.csv alone
    EXPECT_EQ(progress.Rows.load(), 3u);
    EXPECT_EQ(progress.Done.load(), 3u);
    EXPECT_EQ(recorder.Lines, "row 2: the text is empty: there is nothing to encode\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "out/a.svg"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "out/c.svg"));
    EXPECT_FALSE(std::filesystem::exists(folder / "out/b.svg"));
}

// Two rows naming one file stop the batch before it starts: nothing written.
TEST(Batch, ClashingNamesStopBeforeAnyFile)
{
    TScratchFolder folder;
    TBatchRequest request = Request(folder, "text,name\nalpha,a\nbeta,b\ngamma,a\n", "{name}.svg");
    TRecorder recorder;
    recorder.Folder = &folder;
    TBatchProgress progress;
    const TBatchResult result = RunBatch(request, recorder, progress);
    EXPECT_FALSE(result.Started);
    EXPECT_EQ(result.Status, kBadUsage);
    EXPECT_TRUE(recorder.Started_.empty());
    EXPECT_EQ(progress.Done.load(), 0u);
    EXPECT_NE(recorder.Lines.find("rows name the same file"), std::string::npos) << recorder.Lines;
    EXPECT_FALSE(std::filesystem::exists(folder / "out"));
}

// The front end's check sees each written file with its text, and its
// status becomes the row's.
TEST(Batch, ChecksEachWrittenFile)
{
    TScratchFolder folder;
    TBatchRequest request = Request(folder, "text,name\nalpha,a\nbeta,b\n", "{n}-{name}.svg");
    std::vector<std::pair<std::string, std::u16string>> checked;
    std::mutex lock;
    request.Check = [&](TReport& Out, const std::string& Path, const std::u16string& Text) {
        const std::lock_guard<std::mutex> held(lock);
        checked.emplace_back(std::filesystem::path(Path).filename().string(), Text);
        return Text == u"beta" ? Out.Fail(kVerifyFailed, "not as expected") : kWritten;
    };
    TRecorder recorder;
    recorder.Folder = &folder;
    TBatchProgress progress;
    const TBatchResult result = RunBatch(request, recorder, progress);
    std::sort(checked.begin(), checked.end());
    EXPECT_EQ(checked,
              (std::vector<std::pair<std::string, std::u16string>>{{"1-a.svg", u"alpha"}, {"2-b.svg", u"beta"}}));
    EXPECT_EQ(result.Status, kVerifyFailed);
    EXPECT_EQ(result.Written, 1u);
    EXPECT_EQ(result.Failed, 1u);
    // The failed row's summary line comes with it, as the tool tells it.
    EXPECT_NE(recorder.Lines.find("row 2: version 1, mask "), std::string::npos) << recorder.Lines;
    EXPECT_NE(recorder.Lines.find("row 2: not as expected\n"), std::string::npos) << recorder.Lines;
}

// A content batch: the fields' columns fill the kind row by row, a field
// given beside the file fills the cells left empty, a refused row is told
// naming its column, and a remark comes once after the rows, however many
// rows it concerns.
TEST(Batch, ContentColumnsFillTheKindRowByRow)
{
    TScratchFolder folder;
    TBatchRequest request =
        Request(folder, "ssid,security,password,name\nA,sae,abcdefgh,a\nB,sae,,b\nC,,short,c\n", "{name}.svg");
    request.Column.clear();
    request.Content = tasselgrid::TContentKind::Wifi;
    request.Fields = {{"password", "default-pass"}};
    TRecorder recorder;
    recorder.Folder = &folder;
    TBatchProgress progress;
    const TBatchResult result = RunBatch(request, recorder, progress);
    EXPECT_EQ(result.Status, kBadUsage);
    EXPECT_EQ(result.Written, 2u);
    EXPECT_EQ(result.Failed, 1u);
    EXPECT_EQ(recorder.Lines, "row 3: column 'password': a WPA password is 8 to 63 printable ASCII characters or 64 "
                              "hexadecimal digits.\n"
                              "warning: row 1 and 1 more: Older phones do not read WPA3-only networks.\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "out/a.svg"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "out/b.svg"));
    EXPECT_FALSE(std::filesystem::exists(folder / "out/c.svg"));
}

// Cancel pressed between blocks (here as the first failure is told, after
// the second block): the rows of the blocks made are all there, no other
// row is begun, and the result counts the rows not made.
TEST(Batch, StopBetweenBlocksLeavesTheRestUnmade)
{
    const std::string rows = NumberedRows(1000, 300);
    const std::map<std::string, std::string> whole = WholeBatchFiles(rows, "{n}.png");
    ASSERT_EQ(whole.size(), 999u);
    TScratchFolder folder;
    TBatchRequest request = Request(folder, rows, "{n}.png");
    request.Symbol.Format = TFileFormat::Png;
    TBatchProgress progress;
    TRecorder recorder;
    recorder.Folder = &folder;
    recorder.StopWhenTold = &progress.Stop;
    const TBatchResult result = RunBatch(request, recorder, progress);
    EXPECT_TRUE(result.Started);
    EXPECT_EQ(result.Written, 511u);  // two blocks of 256 rows, row 300 failing
    EXPECT_EQ(result.Failed, 1u);
    EXPECT_EQ(result.NotMade, 488u);
    EXPECT_EQ(progress.Rows.load(), 1000u);
    EXPECT_EQ(progress.Done.load(), 512u);
    EXPECT_EQ(progress.Failed.load(), 1u);
    EXPECT_GE(progress.Current.load(), 257u);
    EXPECT_LE(progress.Current.load(), 512u);
    const std::map<std::string, std::string> left = Files(folder / "out");
    EXPECT_EQ(left.size(), 511u);
    ExpectWholeFilesOnly(left, whole);
}

// Cancel pressed from a worker thread in the middle of a block: every row
// already begun is finished whole, none after it is begun, nothing
// temporary is left, and written, failed and not made add up to the rows.
TEST(Batch, StopWithinABlockFinishesTheRowsBegun_threads)
{
    const std::string rows = NumberedRows(1000);
    const std::map<std::string, std::string> whole = WholeBatchFiles(rows, "{n}.png");
    TScratchFolder folder;
    TBatchRequest request = Request(folder, rows, "{n}.png");
    request.Symbol.Format = TFileFormat::Png;
    TBatchProgress progress;
    request.Check = [&](TReport&, const std::string&, const std::u16string& Text) {
        if (Text == u"item " + std::u16string(u"791900"))  // row 100
            progress.Stop.store(true);
        return kWritten;
    };
    TRecorder recorder;
    recorder.Folder = &folder;
    const TBatchResult result = RunBatch(request, recorder, progress);
    EXPECT_TRUE(result.Started);
    EXPECT_EQ(result.Status, kWritten);
    EXPECT_EQ(result.Failed, 0u);
    EXPECT_GE(result.Written, 100u);  // rows 1 to 100 were all begun before the stop
    EXPECT_LE(result.Written, 256u);  // and nothing after the first block
    EXPECT_EQ(result.Written + result.NotMade, 1000u);
    EXPECT_EQ(progress.Done.load(), result.Written);
    const std::map<std::string, std::string> left = Files(folder / "out");
    EXPECT_EQ(left.size(), result.Written);
    for (size_t n = 1; n <= 100; ++n)
        EXPECT_TRUE(left.contains(std::to_string(n) + ".png")) << n;
    ExpectWholeFilesOnly(left, whole);
}

// A stop asked before the batch begins making files makes none.
TEST(Batch, StopBeforeTheFirstRowMakesNone)
{
    TScratchFolder folder;
    TBatchRequest request = Request(folder, NumberedRows(10), "{n}.svg");
    TBatchProgress progress;
    progress.Stop = true;
    TRecorder recorder;
    recorder.Folder = &folder;
    const TBatchResult result = RunBatch(request, recorder, progress);
    EXPECT_TRUE(result.Started);
    EXPECT_EQ(result.Written + result.Failed, 0u);
    EXPECT_EQ(result.NotMade, 10u);
    EXPECT_FALSE(std::filesystem::exists(folder / "out"));
}

// A shard makes its rows under the whole batch's names and numbers and
// counts only them; two rows naming one file stop every shard, even those
// that make neither row; a shard that does not exist is refused.
TEST(Batch, ShardsMakeTheirRowsAndCheckEveryName)
{
    TScratchFolder folder;
    TBatchRequest request = Request(folder, NumberedRows(10), "{n}-{name}.svg");
    request.Shard = 2;
    request.Shards = 4;
    TRecorder recorder;
    recorder.Folder = &folder;
    TBatchProgress progress;
    TBatchResult result = RunBatch(request, recorder, progress);
    EXPECT_EQ(result.Written, 3u);
    EXPECT_EQ(recorder.Started_, std::vector<size_t>{3});
    EXPECT_EQ(progress.Rows.load(), 3u);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : Files(folder / "out"))
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"10-r10.svg", "2-r2.svg", "6-r6.svg"}));

    for (size_t shard = 1; shard <= 4; ++shard) {
        TScratchFolder clash;
        request = Request(clash, "text,name\na,x\nb,y\nc,x\nd,z\ne,w\n", "{name}.svg");
        request.Shard = shard;
        request.Shards = 4;
        TRecorder told;
        told.Folder = &clash;
        TBatchProgress counted;
        result = RunBatch(request, told, counted);
        EXPECT_FALSE(result.Started) << shard;
        EXPECT_EQ(result.Status, kBadUsage) << shard;
        EXPECT_NE(told.Lines.find("rows name the same file"), std::string::npos) << told.Lines;
        EXPECT_FALSE(std::filesystem::exists(clash / "out")) << shard;
    }

    for (const auto& [shard, shards] : std::vector<std::pair<size_t, size_t>>{{0, 4}, {5, 4}, {1, 0}}) {
        TScratchFolder none;
        request = Request(none, NumberedRows(3), "{n}.svg");
        request.Shard = shard;
        request.Shards = shards;
        TRecorder told;
        told.Folder = &none;
        TBatchProgress counted;
        result = RunBatch(request, told, counted);
        EXPECT_FALSE(result.Started);
        EXPECT_EQ(result.Status, kBadUsage);
        EXPECT_NE(told.Lines.find("does not exist"), std::string::npos) << told.Lines;
        EXPECT_FALSE(std::filesystem::exists(none / "out"));
    }
}
