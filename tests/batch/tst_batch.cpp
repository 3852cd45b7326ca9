// The batch engine from a front end's side: what it tells, when, and what it
// leaves on disk, with no command line in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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

    void Started(size_t Rows) override
    {
        Started_.push_back(Rows);
        FilesAtStart = Folder->Names().size();
    }
    void Told(const std::string& Text) override { Lines += Text; }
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
