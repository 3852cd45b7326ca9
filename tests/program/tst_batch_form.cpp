// The batch dialog's logic both programs share: a file's first rows as the
// batch reads them, one message for each thing that would stop a batch
// before a file is written, the request the choices make, and what the
// window says while and after the batch runs, in either language.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "program/batch/BatchForm.h"
#include "program/batch/BatchOutcome.h"
#include "tests/support/ScratchFolder.h"
#include "unicode/Utf.h"

using namespace tasselgrid;
using tarnwick::test::TScratchFolder;

namespace {

// The ofstream is a temporary, so it is flushed and closed at the end of this statement and the
// file is whole before any reader opens it.
void WriteFile(const std::string& Path, const std::string& Bytes) { std::ofstream(Path, std::ios::binary) << Bytes; }

// Messages come back as UTF-16; turning them into UTF-8 lets them print in failure output and
// compare with the narrow expected strings built by Say.
std::string Utf8(const std::u16string& Text) { return unicode::Utf16ToUtf8(Text); }

// Builds an expected message the same way the code under test must, so the cases compare exact
// text in the chosen language rather than copies of it.
std::string Say(TText Name, TLanguage Language, std::initializer_list<std::u16string_view> Arguments = {})
{
    return Utf8(FormatText(Name, Language, Arguments));
}

// value() throws if the text is not valid UTF-8, so a bad path ends the test instead of comparing
// against an empty string.
std::u16string U16(const std::string& Text) { return unicode::Utf8ToUtf16(Text).value(); }

// Sets only the file, its layout and the header flag; every other field keeps the TBatchChoices
// default, which the "good" check case relies on.
TBatchChoices Choices(const std::string& Input, TRowLayout Layout, bool Header)
{
    TBatchChoices choices;
    choices.Input = Input;
    choices.Layout = Layout;
    choices.Header = Header;
    return choices;
}

}  // namespace

// The preview splits rows as the batch does: quoted commas and line breaks
// stay in their field, a byte order mark and blank lines go, a TSV splits
// at tabs only, and lines are whole.
TEST(BatchPreview, ReadsRowsAsTheBatchDoes)
{
    struct TCase {
        const char* Why;
        std::string Bytes;
        TRowLayout Layout;
        bool Header;
        std::vector<std::string> HeaderNames;
        std::vector<std::vector<std::string>> Rows;
        // The widest row's field count: in the no-header case "1,2,3" and "4,5" give 3, not the
        // last row's 2.
        size_t Columns;
    };
    // In the second case the leading byte order mark is dropped, so the header reads "t". The
    // quoted line break comes back as CR LF. The trailing blank line adds no row. In the last case
    // "four" counts as a row without a final line break.
    const TCase cases[] = {
        {"CSV with a header",
         "text,name\nalpha,a\nbeta,b\n",
         TRowLayout::Csv,
         true,
         {"text", "name"},
         {{"alpha", "a"}, {"beta", "b"}},
         2},
        {"quoted comma and line break",
         "\xEF\xBB\xBFt,n\n\"a,b\",\"x\ny\"\n\n",
         TRowLayout::Csv,
         true,
         {"t", "n"},
         {{"a,b", "x\r\ny"}},
         2},
        {"no header: the first row is data",
         "1,2,3\n4,5\n",
         TRowLayout::Csv,
         false,
         {},
         {{"1", "2", "3"}, {"4", "5"}},
         3},
        {"TSV keeps commas and quotes", "a\t\"b,c\"\n", TRowLayout::Tsv, false, {}, {{"a", "\"b,c\""}}, 2},
        {"lines are whole, CR LF or CR",
         "one, two\r\nthree\rfour",
         TRowLayout::Lines,
         false,
         {},
         {{"one, two"}, {"three"}, {"four"}},
         1},
    };
    // Each case gets a fresh folder. The limit of 10 rows is above every case's row count, so More
    // must stay false.
    for (const TCase& c : cases) {
        TScratchFolder folder;
        WriteFile(folder / "rows", c.Bytes);
        std::u16string message;
        const auto preview =
            ReadBatchPreview(Choices(folder / "rows", c.Layout, c.Header), 10, TLanguage::English, &message);
        ASSERT_TRUE(preview) << c.Why << ": " << Utf8(message);
        EXPECT_EQ(preview->Header, c.HeaderNames) << c.Why;
        EXPECT_EQ(preview->Rows, c.Rows) << c.Why;
        EXPECT_EQ(preview->Columns, c.Columns) << c.Why;
        EXPECT_FALSE(preview->More) << c.Why;
    }
}

// Thirty data rows under a header with a limit of 20: the preview holds rows 1 to 20 and sets More
// for the ten it did not show.
TEST(BatchPreview, ShowsTheFirstRowsAndTellsOfMore)
{
    TScratchFolder folder;
    std::string csv = "text\n";
    for (int i = 1; i <= 30; ++i)
        csv += "row " + std::to_string(i) + "\n";
    WriteFile(folder / "rows.csv", csv);
    std::u16string message;
    const auto preview =
        ReadBatchPreview(Choices(folder / "rows.csv", TRowLayout::Csv, true), 20, TLanguage::English, &message);
    ASSERT_TRUE(preview);
    ASSERT_EQ(preview->Rows.size(), 20u);
    EXPECT_EQ(preview->Rows.back(), std::vector<std::string>{"row 20"});
    EXPECT_TRUE(preview->More);
    // With the header flag the column is labelled by its header text; without it, only by its
    // number, here in Chinese.
    EXPECT_EQ(ColumnItems(*preview, true, TLanguage::English), std::vector<std::u16string>{u"Column 1: text"});
    EXPECT_EQ(ColumnItems(*preview, false, TLanguage::Chinese), std::vector<std::u16string>{u"第 1 列"});
}

// A file the batch cannot take gets one message, naming the file, in the
// window's language.
TEST(BatchPreview, RefusesWhatIsNoFileOfRows)
{
    TScratchFolder folder;
    const std::string path = folder / "rows.csv";
    const std::u16string file = U16(path);
    struct TCase {
        const char* Why;
        // An empty optional means the file is removed and not written again, which gives the
        // ENOENT message.
        std::optional<std::string> Bytes;  // none: no file
        TText Message;
        // Passed as the message's second argument; empty for messages that take only the file or
        // line.
        std::u16string Argument;  // after the file's name, if any
    };
    // The NUL bytes mark the first two files as not text. The lone 0xE9 byte is not valid UTF-8. A
    // header followed only by a blank line still counts as having no rows.
    const TCase cases[] = {
        {"no such file", std::nullopt, TText::BatchCannotRead, U16(std::strerror(ENOENT))},
        {"a NUL: a spreadsheet's own file", std::string("PK\x03\x04\0\0", 6) + "text", TText::BatchNotText, {}},
        {"UTF-16 text", std::string("\xFF\xFEt\0e\0x\0t\0", 10), TText::BatchNotText, {}},
        {"not UTF-8 (Latin-1)", "text\ncaf\xE9\n", TText::BatchNotText, {}},
        {"empty", "", TText::BatchNoRows, {}},
        {"a header and no rows", "text,name\n\n", TText::BatchNoRows, {}},
        {"a quote never closed", "text\n\"open\nmore\n", TText::BatchQuoteNotClosed, {}},
        {"text after a closing quote", "text\n\"a\"b\n", TText::BatchTextAfterQuote, {}},
    };
    for (const TCase& c : cases) {
        // Clears the previous case's file; remove on a missing path returns false rather than
        // failing.
        std::filesystem::remove(path);
        if (c.Bytes)
            WriteFile(path, *c.Bytes);
        const bool line = c.Message == TText::BatchQuoteNotClosed || c.Message == TText::BatchTextAfterQuote;
        // Every refusal must match FormatText exactly in both languages, not merely fail.
        for (const TLanguage language : {TLanguage::English, TLanguage::Chinese}) {
            std::u16string message;
            EXPECT_FALSE(ReadBatchPreview(Choices(path, TRowLayout::Csv, true), 20, language, &message)) << c.Why;
            EXPECT_EQ(message, FormatText(c.Message, language, {line ? u"2" : file, c.Argument})) << c.Why;
        }
    }
    // A long UTF-8 file cut in a character by the look at its start is text.
    std::string long_ = "text\n" + std::string(64 * 1024 - 6, 'a') + "\xE4\xB8\xAD\n";
    WriteFile(path, long_);
    std::u16string message;
    EXPECT_TRUE(ReadBatchPreview(Choices(path, TRowLayout::Csv, true), 20, TLanguage::English, &message))
        << Utf8(message);
}

// Each choice the batch would refuse, and a folder it could not write in,
// is told before anything is written; good choices pass.
TEST(BatchChoices, CheckedBeforeAnyFile)
{
    TScratchFolder folder;
    // In this header, column 3 is unnamed and "name2" appears twice. The only row has five fields,
    // so column numbers in messages run from 1 to 5.
    WriteFile(folder / "rows.csv", "text,name,,name2,name2\nalpha,a,x,y,z\n");
    WriteFile(folder / "wifi.csv", "ssid,password,label\nHome,secret123,h\n");
    WriteFile(folder / "lines.txt", "alpha\nbeta\n");
    const std::string out = folder / "out";
    std::filesystem::create_directory(out);
    // Each case starts from the same acceptable choices and changes one thing, so any message can
    // only come from that change.
    const auto make = [&](auto Change) {
        TBatchChoices c = Choices(folder / "rows.csv", TRowLayout::Csv, true);
        c.Folder = out;
        Change(c);
        return c;
    };
    const TLanguage en = TLanguage::English;
    struct TCase {
        const char* Why;
        TBatchChoices Choices;
        // CheckBatchChoices returns an empty string for choices it accepts.
        std::string Message;  // empty: accepted
    };
    const TCase cases[] = {
        {"good", make([](TBatchChoices&) {}), ""},
        {"good, named by a column", make([](TBatchChoices& c) {
             c.NameColumn = 1;
             c.Template = "{name}";
         }),
         ""},
        {"no file chosen", make([](TBatchChoices& c) { c.Input.clear(); }), Say(TText::BatchNoFile, en)},
        {"a column past the rows", make([](TBatchChoices& c) { c.TextColumn = 5; }),
         Say(TText::BatchNoColumnNumber, en, {u"6"})},
        {"a column the header leaves unnamed", make([](TBatchChoices& c) { c.TextColumn = 2; }),
         Say(TText::BatchColumnUnnamed, en, {u"3"})},
        {"a name column the header names twice", make([](TBatchChoices& c) {
             c.NameColumn = 3;
             c.Template = "{name}";
         }),
         Say(TText::BatchColumnTwice, en, {u"name2"})},
        {"{name} without a name column", make([](TBatchChoices& c) { c.Template = "{name}"; }),
         Say(TText::BatchTemplateNeedsName, en)},
        {"{name} with lines", make([](TBatchChoices& c) {
             // Drops the 8 characters of "rows.csv" to point at lines.txt in the same folder. With
             // the Lines layout, a name column of 0 still leaves {name} refused.
             c.Input = c.Input.substr(0, c.Input.size() - 8) + "lines.txt";
             c.Layout = TRowLayout::Lines;
             c.NameColumn = 0;
             c.Template = "x-{name}";
         }),
         Say(TText::BatchTemplateNeedsName, en)},
        {"every row the same name", make([](TBatchChoices& c) { c.Template = "code"; }),
         Say(TText::BatchTemplateSame, en)},
        {"a width missing", make([](TBatchChoices& c) { c.Template = "{n:0}"; }),
         Say(TText::BatchTemplateWidth, en, {u"{n:0}"})},
        {"a folder in the template", make([](TBatchChoices& c) { c.Template = "sub/{n}"; }),
         Say(TText::BatchTemplateNotPlain, en)},
        {"a hidden name", make([](TBatchChoices& c) { c.Template = ".{n}"; }), Say(TText::BatchTemplateNotPlain, en)},
        {"no folder chosen", make([](TBatchChoices& c) { c.Folder.clear(); }), Say(TText::BatchNoFolder, en)},
        {"a folder that is not there", make([&](TBatchChoices& c) { c.Folder = folder / "missing"; }),
         Say(TText::BatchFolderMissing, en, {U16(folder / "missing")})},
        {"a content whose fields no column names", make([](TBatchChoices& c) { c.Content = TContentKind::Wifi; }),
         Say(TText::BatchNoFieldColumn, en, {Text(TText::KindWifi, en), u"ssid, security, password, hidden"})},
        {"a content without a header", make([&](TBatchChoices& c) {
             c.Input = folder / "wifi.csv";
             c.Header = false;
             c.Content = TContentKind::Wifi;
         }),
         Say(TText::BatchContentNeedsHeader, en)},
        {"a content from its columns", make([&](TBatchChoices& c) {
             c.Input = folder / "wifi.csv";
             c.Content = TContentKind::Wifi;
         }),
         ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Utf8(CheckBatchChoices(c.Choices, en)), c.Message) << c.Why;

    // A folder no file can be made in (root may write anywhere else).
    TBatchChoices readOnly = make([](TBatchChoices& c) { c.Folder = "/proc"; });
    // No file can be created in /proc, even by root. Only the message's start is checked, since
    // the rest follows the folder.
    const std::string refused = Utf8(CheckBatchChoices(readOnly, TLanguage::Chinese));
    EXPECT_TRUE(refused.starts_with("无法写入文件夹 /proc：")) << refused;
    // The probe leaves nothing behind.
    EXPECT_TRUE(std::filesystem::is_empty(out));
}

namespace {

// Files is a std::map keyed by file name, so two runs compare equal regardless of the order the
// directory lists them in.
struct TRun {
    TBatchResult Result;
    TBatchLog Log;
    std::map<std::string, std::string> Files;
};

// The choices run as a window runs them, the files they left read back.
void RunChoices(const TBatchChoices& Choices, TSymbolSettings Symbol, TRun& Run)
{
    std::u16string message;
    // The run takes the same preview and check a window would use. A failed assertion here returns
    // from the helper only.
    const auto preview = ReadBatchPreview(Choices, 20, TLanguage::English, &message);
    ASSERT_TRUE(preview) << Utf8(message);
    ASSERT_EQ(Utf8(CheckBatchChoices(Choices, TLanguage::English)), "");
    TBatchProgress progress;
    // The progress object is filled by RunBatch but not examined here.
    Run.Result = RunBatch(MakeBatchRequest(Choices, *preview, Symbol), Run.Log, progress);
    // Reads back every entry left in the output folder, including anything written despite a
    // failed row.
    for (const auto& entry : std::filesystem::directory_iterator(Choices.Folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        Run.Files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
}

}  // namespace

// Columns chosen by number without a header name the same files, with the
// same bytes, as the header's names do; the extension is the format's.
TEST(BatchChoices, ColumnsByNumberOrByHeader)
{
    TScratchFolder folder;
    WriteFile(folder / "with.csv", "id,text\nA1,alpha\nB2,beta\n");
    WriteFile(folder / "without.csv", "A1,alpha\nB2,beta\n");
    std::filesystem::create_directory(folder / "a");
    std::filesystem::create_directory(folder / "b");
    // Columns 1 and 0 pick the same fields in both files. {n:03} pads the row number to three
    // digits, so the first row becomes "A1-001", and the Svg format supplies ".svg".
    TBatchChoices with = Choices(folder / "with.csv", TRowLayout::Csv, true);
    with.TextColumn = 1;
    with.NameColumn = 0;
    with.Template = "{name}-{n:03}";
    with.Folder = folder / "a";
    with.Format = TFileFormat::Svg;
    TBatchChoices without = with;
    without.Input = folder / "without.csv";
    without.Header = false;
    without.Folder = folder / "b";
    TRun a, b;
    RunChoices(with, {}, a);
    RunChoices(without, {}, b);
    EXPECT_EQ(a.Result.Written, 2u);
    EXPECT_EQ(a.Files, b.Files);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : a.Files)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"A1-001.svg", "B2-002.svg"}));
}

// Failed rows come as values in the file's order, and are said in the
// window's language; the summary and the report count them.
TEST(BatchOutcome, FailedRowsInTheWindowsLanguage)
{
    TScratchFolder folder;
    const std::string tooLong(2000, 'x');
    // Data rows are counted from the first after the header: the empty text is row 2, the
    // 2000-character text row 3 and "../up" row 4, so alpha and beta are the two written.
    WriteFile(folder / "rows.csv", "text,name\nalpha,a\n,empty\n" + tooLong + ",long\nomega,../up\nbeta,b\n");
    std::filesystem::create_directory(folder / "out");
    TBatchChoices choices = Choices(folder / "rows.csv", TRowLayout::Csv, true);
    choices.NameColumn = 1;
    choices.Template = "{name}";
    choices.Folder = folder / "out";
    TSymbolSettings symbol;
    // The level is set both as a setting and inside the packed options, so the over-capacity
    // message names level H.
    symbol.Level = QR_LEVEL_H;
    symbol.Options = QRPackOptions(QR_LEVEL_H, 0, 0, 0, 0);
    TRun run;
    RunChoices(choices, symbol, run);
    EXPECT_EQ(run.Result.Written, 2u);
    EXPECT_EQ(run.Result.Failed, 3u);
    const std::vector<TRowFailure> failures = run.Log.Failures();
    ASSERT_EQ(failures.size(), 3u);
    // Takes 2.5 s of elapsed time and marks the batch as not cancelled, so the summary reads "in
    // 2.5 s".
    TBatchOutcome outcome{run.Result, 2.5, false, failures, run.Log.Stop()};
    const std::vector<std::u16string> chinese = FailedRowLines(outcome, 10, TLanguage::Chinese);
    EXPECT_EQ(chinese, (std::vector<std::u16string>{
                           u"第 2 行：文本为空",
                           u"第 3 行：数据超出容量：纠错等级 H 下版本 40 也容纳不下",
                           u"第 4 行：名称“../up”不是有效的文件名（为空、含路径分隔符、“..”、以“.”开头或含控制字符）",
                       }));
    // A limit of 1 lists only the first failure and then a line counting the other 2.
    EXPECT_EQ(FailedRowLines(outcome, 1, TLanguage::English),
              (std::vector<std::u16string>{u"Row 2: the text is empty", u"… and 2 more failed rows not listed."}));
    EXPECT_EQ(SummaryText(outcome, TLanguage::English), u"2 written, 3 failed, in 2.5 s.");
    // Every line of the report, including the last, ends with the line ending passed in.
    EXPECT_EQ(ReportText(outcome, "rows.csv", "out", TLanguage::English, "\r\n"),
              "Batch report\r\nRows from: rows.csv\r\nFiles in: out\r\n2 written, 3 failed, in 2.5 s.\r\n"
              "Failed rows:\r\nRow 2: the text is empty\r\nRow 3: the data exceeds the capacity: at level H it needs "
              "more than version 40 holds\r\nRow 4: the name “../up” is not a plain file name (empty, a path "
              "separator, “..”, a leading dot or a control character)\r\n");
}

// Two rows naming one file stop the batch before any file, and the window
// says which file and which row.
TEST(BatchOutcome, NamesThatClashStopTheBatchFirst)
{
    TScratchFolder folder;
    // gamma reuses alpha's name "a" on row 3. The clash is found before writing, so Started stays
    // false and the folder stays empty.
    WriteFile(folder / "rows.csv", "text,name\nalpha,a\nbeta,b\ngamma,a\n");
    std::filesystem::create_directory(folder / "out");
    TBatchChoices choices = Choices(folder / "rows.csv", TRowLayout::Csv, true);
    choices.NameColumn = 1;
    choices.Template = "{name}";
    choices.Folder = folder / "out";
    TRun run;
    RunChoices(choices, {}, run);
    EXPECT_FALSE(run.Result.Started);
    EXPECT_TRUE(run.Files.empty());
    const TBatchOutcome outcome{run.Result, 0.1, false, {}, run.Log.Stop()};
    EXPECT_EQ(Utf8(SummaryText(outcome, TLanguage::Chinese)),
              "有两行使用同一个文件名 " + (folder / "out") + "/a.png（第 3 行与之前的一行），未生成任何文件。");
}

TEST(BatchOutcome, ProgressAndTimeLeft)
{
    const TLanguage en = TLanguage::English;
    struct TCase {
        const char* Why;
        size_t Done, Rows, Failed;
        double Seconds;
        bool Started;
        std::u16string Text;
    };
    // Time left is the rows remaining divided by the pace so far. At 500 rows in 1.0 s, 1500
    // remain, which is 3.0 s. At 100 per second, 19,900 remain, which is 199 s or 3 min 19 s. At
    // 10 per second, 999,990 remain, which is 99,999 s or 27 h 46 min. No estimate is shown after
    // 0.2 s or once every row is done.
    const TCase cases[] = {
        {"rows not yet counted", 0, 0, 0, 0, false, u"Reading the rows…"},
        {"no pace yet", 3, 2000, 0, 0.2, true, u"3 of 2000 rows done, 0 failed"},
        {"a pace", 500, 2000, 2, 1.0, true, u"500 of 2000 rows done, 2 failed, about 3.0 s left"},
        {"minutes", 100, 20000, 0, 1.0, true, u"100 of 20000 rows done, 0 failed, about 3 min 19 s left"},
        {"hours", 10, 1000000, 0, 1.0, true, u"10 of 1000000 rows done, 0 failed, about 27 h 46 min left"},
        {"done", 2000, 2000, 0, 4.0, true, u"2000 of 2000 rows done, 0 failed"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ProgressText(c.Done, c.Rows, c.Failed, c.Seconds, c.Started, en), c.Text) << c.Why;
    EXPECT_EQ(ProgressText(500, 2000, 2, 1.0, true, TLanguage::Chinese),
              u"已完成 500 / 2000 行，失败 2 行，预计还需 3.0 秒");
    // Gives 40 written, 1 failed and 1959 cancelled over 75 s with the cancelled flag set, so the
    // summary reads 1 分 15 秒 and counts the rows cancelled.
    const TBatchOutcome cancelled{{0, true, 40, 1, 1959}, 75, true, {}, std::nullopt};
    EXPECT_EQ(SummaryText(cancelled, TLanguage::Chinese),
              u"已生成 40 个文件，失败 1 行，已取消 1959 行未生成，用时 1 分 15 秒。");
}
