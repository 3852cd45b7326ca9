// The tool from the outside, without any toolkit: where files go (devices,
// FIFOs, links, permissions), bounded input and what it says past a limit,
// the metafile header's range, low resolutions, and batches. Pictures are
// read back by zbarimg and ImageMagick's identify.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ScratchFolder.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct TRun {
    int Exit = -1;
    std::string Out;
    std::string Err;
};

std::string ReadAll(const fs::path& Path)
{
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteAll(const fs::path& Path, const std::string& Bytes) { std::ofstream(Path, std::ios::binary) << Bytes; }

using TFolder = tarnwick::test::TScratchFolder;

// Runs a shell command line; its output and errors are caught in files of Folder.
TRun Shell(const TFolder& Folder, const std::string& Command)
{
    const std::string out = Folder / ".out", err = Folder / ".err";
    const int status = std::system(("(" + Command + ") >'" + out + "' 2>'" + err + "'").c_str());
    TRun run;
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = ReadAll(out);
    run.Err = ReadAll(err);
    fs::remove(out);
    fs::remove(err);
    return run;
}

std::string Tool() { return "'" TARNWICK_TOOL "'"; }

std::string Zbar(const std::string& Path)
{
    FILE* pipe = popen(("zbarimg --nodbus -q --raw '" + Path + "'").c_str(), "r");
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    pclose(pipe);
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

std::string Identify(const std::string& Format, const std::string& Path)
{
    FILE* pipe = popen(("identify -format '" + Format + "' '" + Path + "'").c_str(), "r");
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

void PutU32(std::string& Out, uint32_t Value)
{
    for (int i = 0; i < 4; ++i)
        Out += static_cast<char>(Value >> (8 * i));
}

// The smallest header a metafile reader accepts: EMR_HEADER with " EMF".
std::string MetafileHeader()
{
    std::string out;
    PutU32(out, 1);  // EMR_HEADER
    PutU32(out, 88);
    out.append(32, '\0');
    PutU32(out, 0x464D4520);
    out.append(88 - out.size(), '\0');
    return out;
}

std::string BitBlt(int32_t X, int32_t Y, int32_t Cx, int32_t Cy)
{
    std::string out;
    PutU32(out, 76);  // EMR_BITBLT
    PutU32(out, 100);
    out.append(16, '\0');
    for (int32_t v : {X, Y, Cx, Cy})
        PutU32(out, static_cast<uint32_t>(v));
    PutU32(out, 0x00F00021);  // PATCOPY
    out.append(100 - out.size(), '\0');
    return out;
}

std::string Eof()
{
    std::string out;
    PutU32(out, 14);
    PutU32(out, 20);
    PutU32(out, 0);
    PutU32(out, 16);
    PutU32(out, 20);
    return out;
}

// A BMP header claiming Width x Height pixels at 24 bits, with no pixels.
std::string HugeBitmap(int32_t Width, int32_t Height)
{
    std::string out = "BM";
    PutU32(out, 54);
    PutU32(out, 0);
    PutU32(out, 54);
    PutU32(out, 40);
    PutU32(out, static_cast<uint32_t>(Width));
    PutU32(out, static_cast<uint32_t>(Height));
    out += std::string("\x01\x00\x18\x00", 4);
    out.append(24, '\0');
    return out;
}

// ---------------------------------------------------------------------------
// Endless, oversized and hostile input: each one its status and message, and
// never an abort.

struct TLimitCase {
    const char* Name;
    const char* Command;  // TOOL and DIR are replaced
    int Exit;
    const char* Says;
};

class Limits : public ::testing::TestWithParam<TLimitCase> {};

TEST_P(Limits, EndWithAStatusAndAMessage)
{
    const TLimitCase& c = GetParam();
    TFolder dir;
    WriteAll(dir / "huge.bmp", HugeBitmap(30000, 30000));
    WriteAll(dir / "negative.bmp", HugeBitmap(20000, -20000));
    WriteAll(dir / "rle.bmp", [] {
        std::string b = HugeBitmap(10, 10);
        b[30] = 1;  // BI_RLE8
        return b;
    }());
    std::string records = MetafileHeader();
    for (int i = 0; i < 1000001; ++i)
        records += std::string("\x46\x00\x00\x00\x08\x00\x00\x00", 8);  // EMR_GDICOMMENT, empty
    WriteAll(dir / "records.emf", records);
    std::string overdraw = MetafileHeader();
    for (int i = 0; i < 40; ++i)
        overdraw += BitBlt(0, 0, 1 << 30, 1 << 30);
    WriteAll(dir / "overdraw.emf", overdraw + Eof());
    WriteAll(dir / "badsize.emf", MetafileHeader() + std::string("\x4C\x00\x00\x00\xF0\xFF\xFF\x7F", 8));
    std::string command = c.Command;
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"TOOL", Tool()}, {"DIR", dir.Path.string()}})
        for (size_t at; (at = command.find(from)) != std::string::npos;)
            command.replace(at, from.size(), to);
    const TRun run = Shell(dir, command);
    EXPECT_EQ(run.Exit, c.Exit) << run.Err;
    EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("bad_alloc"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Limits,
    ::testing::Values(
        TLimitCase{"EndlessZeros", "TOOL -o DIR/a.png < /dev/zero", 1, "longer than 28356 bytes"},
        TLimitCase{"EndlessLines", "yes | TOOL -o DIR/a.png", 1, "longer than 28356 bytes"},
        TLimitCase{"ArgumentTooLong", "TOOL -o DIR/a.png \"$(head -c 28357 /dev/zero | tr '\\0' 7)\"", 1,
                   "longer than 28356 bytes"},
        TLimitCase{"LongestTextIsReadWhole", "head -c 28356 /dev/zero | tr '\\0' 7 | TOOL -o DIR/a.png", 1,
                   "the text does not fit"},
        TLimitCase{"CheckZeros", "TOOL --check /dev/zero Hello", 3, "not a PNG, BMP or EMF picture"},
        TLimitCase{"CheckEndlessBitmap", "(printf BM; cat /dev/zero) | TOOL --check /dev/stdin Hello", 3,
                   "larger than 256 MiB"},
        TLimitCase{"TooManyPixels", "TOOL --check DIR/huge.bmp Hello", 3, "more than the 268435456"},
        TLimitCase{"TooManyPixelsTopDown", "TOOL --check DIR/negative.bmp Hello", 3, "more than the 268435456"},
        TLimitCase{"CompressedBitmap", "TOOL --check DIR/rle.bmp Hello", 3, "is compressed"},
        TLimitCase{"TooManyRecords", "TOOL --check DIR/records.emf Hello", 3, "more than 1000000 records"},
        TLimitCase{"PaintsTooMuch", "TOOL --check DIR/overdraw.emf Hello", 3, "over more than 16 times"},
        TLimitCase{"RecordSizeBeyondFile", "TOOL --check DIR/badsize.emf Hello", 3, "has a bad size"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// Hostile input: one row a fault, each with its status and message; where
// the fault was a file left wrong, the command checks the file too.

uint32_t GetU32Big(const std::string& Bytes, size_t At)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<uint8_t>(Bytes[At + i]);
    return value;
}

std::string PngChunk(const std::string& Type, const std::string& Data)
{
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>(Data.size() >> shift);
    const std::string body = Type + Data;
    out += body;
    const uint32_t crc =
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>(crc >> shift);
    return out;
}

// A PNG whose image data goes on, inside its one deflate stream, with Extra
// zero bytes after the rows its header asks for: a few kilobytes of file
// that inflate to megabytes. Its rows are Png's, so it reads back as Png does.
std::string InflatingPng(const std::string& Png, size_t Extra)
{
    std::string head = Png.substr(0, 8), data;
    for (size_t at = 8; at + 12 <= Png.size();) {
        const uint32_t length = GetU32Big(Png, at);
        const std::string type = Png.substr(at + 4, 4);
        if (type == "IDAT")
            data += Png.substr(at + 8, length);
        else if (type != "IEND")
            head += Png.substr(at, 12 + length);
        at += 12 + length;
    }
    std::string rows;
    z_stream in{};
    inflateInit(&in);
    in.next_in = reinterpret_cast<Bytef*>(data.data());
    in.avail_in = static_cast<uInt>(data.size());
    for (int status = Z_OK; status == Z_OK;) {
        char buffer[65536];
        in.next_out = reinterpret_cast<Bytef*>(buffer);
        in.avail_out = sizeof buffer;
        status = inflate(&in, Z_NO_FLUSH);
        rows.append(buffer, sizeof buffer - in.avail_out);
    }
    inflateEnd(&in);
    rows.append(Extra, '\0');
    std::string deflated(compressBound(static_cast<uLong>(rows.size())), '\0');
    uLongf size = static_cast<uLongf>(deflated.size());
    compress2(reinterpret_cast<Bytef*>(deflated.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
              static_cast<uLong>(rows.size()), 9);
    deflated.resize(size);
    return head + PngChunk("IDAT", deflated) + PngChunk("IEND", "");
}

struct THostileCase {
    const char* Name;
    const char* Command;  // TOOL and DIR are replaced; DIR holds good.png ("Hello") and inflating.png
    int Exit;
    const char* Says;
};

class Hostile : public ::testing::TestWithParam<THostileCase> {};

TEST_P(Hostile, IsRefusedOrHandled)
{
    const THostileCase& c = GetParam();
    TFolder dir;
    ASSERT_EQ(Shell(dir, Tool() + " --dpi 96 --module 2 -o " + (dir / "good.png") + " Hello").Exit, 0);
    const std::string inflating = InflatingPng(ReadAll(dir / "good.png"), size_t{4} << 20);
    ASSERT_LT(inflating.size(), 8000u);
    WriteAll(dir / "inflating.png", inflating);
    std::string command = c.Command;
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"TOOL", Tool()}, {"DIR", dir.Path.string()}})
        for (size_t at; (at = command.find(from)) != std::string::npos;)
            command.replace(at, from.size(), to);
    const TRun run = Shell(dir, command);
    EXPECT_EQ(run.Exit, c.Exit) << run.Err;
    EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Hostile,
    ::testing::Values(
        // Four megabytes past the rows: refused by the bytes inflated, whatever the time.
        THostileCase{"PngInflatesPastItsRows", "TOOL --check DIR/inflating.png Hello", 3,
                     "its image data inflates to more than the"},
        THostileCase{"DanglingLinkKeptAndTargetMade",
                     "cd DIR && ln -s x2.png d.png && TOOL -o d.png hi && test -L d.png && test -f x2.png", 0,
                     "version 1"},
        THostileCase{"DanglingLinkIntoMissingFolder",
                     "cd DIR && ln -s missing/x.png e.png; TOOL -o e.png hi; s=$?; test -L e.png && exit $s", 4,
                     "cannot write e.png: No such file or directory"},
        THostileCase{
            "HugeFieldFailsAloneItsNeighboursWritten",
            "cd DIR && (printf 't\\nfirst\\n\"'; head -c 1000000 /dev/zero | tr '\\0' q; printf '\"\\nlast\\n') "
            "> huge.csv && TOOL --batch huge.csv --column t -o '{n}.svg' ; s=$?; test -f 1.svg && test -f 3.svg "
            "&& exit $s",
            1, "row 2: the text is longer than 28356 bytes"},
        THostileCase{"LongestFileName", "TOOL -o DIR/$(printf 'z%.0s' $(seq 251)).png hi", 0, "version 1"},
        THostileCase{"LongestFileNameFromABatch",
                     "printf 'n,t\\n%s,hi\\n' $(printf 'y%.0s' $(seq 251)) | TOOL --batch - --column t --name-column n "
                     "-o 'DIR/{name}.png'",
                     0, "1 written, 0 failed"},
        THostileCase{"TemplateFoldersMade",
                     "printf 'a\\nb\\n' | TOOL --batch - -o 'DIR/out/sub/{n}.svg' && test -f DIR/out/sub/2.svg", 0,
                     "2 written, 0 failed"},
        // The writer comes once the tool has said that it waits (or, silent, after a minute).
        THostileCase{
            "FifoToCheckIsAnnounced",
            "cd DIR && mkfifo p && { TOOL --check p Hello 2>err & } && for i in $(seq 600); do "
            "grep -q FIFO err && break; sleep 0.1; done; cat good.png > p; wait $!; s=$?; cat err >&2; exit $s",
            0, "p is a FIFO: waiting for a program to write to it"},
        THostileCase{"CheckStandardInput", "TOOL --check - Hello < DIR/good.png", 0,
                     "verified: standard input: it reads back as the text"},
        THostileCase{"FormatForADevice",
                     "TOOL --format png -o /dev/stdout Hello > DIR/out && cmp DIR/out DIR/good.png; "
                     "TOOL --format png --dpi 96 --module 2 -o /dev/stdout Hello | cmp - DIR/good.png",
                     0, "version 1"},
        THostileCase{"CapacityMessageInEnglish",
                     "LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 TOOL -o DIR/a.png $(printf 'q%.0s' $(seq 3000))", 1,
                     "tarnwick: the text does not fit: at level L"},
        THostileCase{"TemplateWidthCheckedOnce", "printf 'a\\nb\\n' | TOOL --batch - -o 'DIR/{n:0}.svg'", 2,
                     "tarnwick: -o: '{n:0}' lacks a width"},
        THostileCase{"TemplateNameWithoutNameColumn", "printf 'a\\nb\\n' | TOOL --batch - -o 'DIR/{name}.svg'", 2,
                     "tarnwick: -o: {name} needs --name-column"},
        THostileCase{"UnclosedQuoteAtItsLine",
                     "printf 'n,t\\n1,\"abc\\n2,x\\n' | TOOL --batch - --column t -o 'DIR/{n}.svg'", 2,
                     "line 2: a quote is never closed"},
        THostileCase{"HeaderNamesTheColumnTwice", "printf 'n,n\\nx,y\\n' | TOOL --batch - --column n -o 'DIR/{n}.svg'",
                     2, "the header row names the column 'n' twice"},
        THostileCase{"LinesSplitAtCarriageReturns", "printf 'a\\rb\\r\\nc\\r' | TOOL --batch - -o 'DIR/{n}.svg'", 0,
                     "3 written, 0 failed"},
        THostileCase{"NameWithC1Control",
                     "printf 'n,t\\n\\302\\205x,hi\\n' | TOOL --batch - --column t --name-column n -o 'DIR/{name}.svg'",
                     2, "row 1: the name '\\u0085x' is not a plain file name"},
        THostileCase{
            "NamesWithSeparatorsAndDirectionMarks",
            "printf 'n,t\\na\\342\\200\\250b,1\\n\\342\\200\\256ab,2\\n\\342\\201\\246c,3\\n' | TOOL --batch - "
            "--column t --name-column n -o 'DIR/{name}.svg'",
            2, "0 written, 3 failed"},
        THostileCase{"NameOfDelShownEscaped",
                     "printf 'n,t\\n\\177,hi\\n' | TOOL --batch - --column t --name-column n -o 'DIR/{name}.svg'", 2,
                     "row 1: the name '\\x7F' is not a plain file name"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// The pictures --check reads, as ImageMagick writes them: BMPs of 1, 24 and
// 32 bits, bottom-up and top-down, PNGs of every colour type; other BMPs are
// refused by name.

struct TVariantCase {
    const char* Name;
    const char* Convert;  // ImageMagick's options and output ({} the file) from the tool's BMP to the variant
    const char* Extension;
    int Exit;
    const char* Says;
};

class Variants : public ::testing::TestWithParam<TVariantCase> {};

TEST_P(Variants, AreReadOrRefused_convert)
{
    const TVariantCase& c = GetParam();
    TFolder dir;
    ASSERT_EQ(Shell(dir, Tool() + " --dpi 96 --color 204080 -o " + (dir / "good.bmp") + " 'read me back'").Exit, 0);
    const std::string variant = dir / (std::string("variant.") + c.Extension);
    std::string options = c.Convert;
    options.replace(options.find("{}"), 2, variant);
    const TRun convert = Shell(dir, "convert " + (dir / "good.bmp") + " " + options);
    ASSERT_EQ(convert.Exit, 0) << convert.Err;
    const TRun run = Shell(dir, Tool() + " --check " + variant + " 'read me back'");
    EXPECT_EQ(run.Exit, c.Exit) << run.Err;
    EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Variants,
    ::testing::Values(
        TVariantCase{"Bmp1", "-threshold 50% -type bilevel BMP3:{}", "bmp", 0, "reads back as the text"},
        TVariantCase{"Bmp24", "-type truecolor BMP3:{}", "bmp", 0, "reads back as the text"},
        TVariantCase{"Bmp32BitFields", "-type truecoloralpha -define bmp:format=bmp4 {}", "bmp", 0,
                     "reads back as the text"},
        TVariantCase{"Bmp16Refused", "-define bmp:subtype=RGB565 {}", "bmp", 3, "16 bits a pixel"},
        TVariantCase{"PngGray", "-colorspace gray -type grayscale {}", "png", 0, "reads back as the text"},
        TVariantCase{"PngRgbAlpha", "-alpha set -type truecoloralpha PNG32:{}", "png", 0, "reads back as the text"},
        TVariantCase{"PngPalette", "PNG8:{}", "png", 0, "reads back as the text"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The same bytes can be other characters: qrencode puts 88 9F in a Kanji
// segment, which every reader decodes as Shift JIS "亜"; in GBK the same two
// bytes are "垷". Comparing bytes alone would pass it under code page 936.
TEST(Check, ComparesTheTextNotOnlyTheBytes_qrencode)
{
    TFolder dir;
    const std::string path = dir / "kanji.png";
    ASSERT_EQ(Shell(dir, "printf '\\210\\237' | qrencode -k -o " + path).Exit, 0);
    const TRun gbk = Shell(dir, "TARNWICK_CODEPAGE=936 " + Tool() + " --check " + path + " 垷");
    EXPECT_EQ(gbk.Exit, 3) << gbk.Err;
    EXPECT_NE(gbk.Err.find("it holds the text's bytes, but they read as \"亜\" where the text is \"垷\""),
              std::string::npos)
        << gbk.Err;
    const TRun shiftJis = Shell(dir, "TARNWICK_CODEPAGE=932 " + Tool() + " --check " + path + " 亜");
    EXPECT_EQ(shiftJis.Exit, 0) << shiftJis.Err;
}

// ---------------------------------------------------------------------------
// Where the bytes go.

TEST(Targets, DevicesAndFifosAreWrittenInPlaceNeverReplaced)
{
    TFolder dir;
    // A link to /dev/full: the device stays a device, and the failure is told.
    fs::create_symlink("/dev/full", dir / "full.png");
    TRun run = Shell(dir, Tool() + " -o " + (dir / "full.png") + " hi");
    EXPECT_EQ(run.Exit, 4) << run.Err;
    EXPECT_NE(run.Err.find("No space left on device"), std::string::npos) << run.Err;
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_TRUE(fs::is_symlink(dir / "full.png"));

    fs::create_symlink("/dev/null", dir / "null.bmp");
    EXPECT_EQ(Shell(dir, Tool() + " -o " + (dir / "null.bmp") + " hi").Exit, 0);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    // Standard output redirected to a file, through /dev/stdout: that file gets the picture.
    fs::create_symlink("/dev/stdout", dir / "stdout.png");
    run = Shell(dir, Tool() + " -o " + (dir / "stdout.png") + " 'to standard output'");
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out.substr(0, 8), "\x89PNG\r\n\x1A\n");
    WriteAll(dir / "piped.png", run.Out);
    EXPECT_EQ(Zbar(dir / "piped.png"), "to standard output");

    // A FIFO: written through, still a FIFO afterwards, read whole by the other end.
    ASSERT_EQ(mkfifo((dir / "pipe.png").c_str(), 0644), 0);
    run = Shell(dir, "cat '" + (dir / "pipe.png") + "' > '" + (dir / "fromfifo.png") + "' & " + Tool() + " -o " +
                         (dir / "pipe.png") + " fifo; wait");
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.png"));
    EXPECT_EQ(Zbar(dir / "fromfifo.png"), "fifo");
}

TEST(Targets, LinkKeptPermissionsKeptNothingLeftBehind)
{
    TFolder dir;
    fs::create_directory(dir / "real");
    ASSERT_EQ(Shell(dir, Tool() + " -o " + (dir / "real/target.png") + " first").Exit, 0);
    ASSERT_EQ(chmod((dir / "real/target.png").c_str(), 0640), 0);
    fs::create_symlink("real/target.png", dir / "link.png");
    const TRun run = Shell(dir, Tool() + " -o " + (dir / "link.png") + " second");
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    EXPECT_EQ(Zbar(dir / "real/target.png"), "second");
    struct stat info;
    ASSERT_EQ(stat((dir / "real/target.png").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"link.png", "real"}));
    EXPECT_EQ(fs::directory_iterator(dir.Path / "real")->path().filename(), "target.png");

    // A new file gets the usual permissions (0666 less the umask), not a temporary file's 0600.
    ASSERT_EQ(Shell(dir, "umask 022; " + Tool() + " -o " + (dir / "new.svg") + " new").Exit, 0);
    ASSERT_EQ(stat((dir / "new.svg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

// ---------------------------------------------------------------------------
// The metafile header's 32-bit fields, and the smallest module.

TEST(Sizes, MetafileThatOverflowsItsHeaderIsRefused)
{
    TFolder dir;
    const TRun run = Shell(dir, Tool() + " --symversion 40 --module 9999 --dpi 9999 -o " + (dir / "v.emf") + " x");
    EXPECT_EQ(run.Exit, 1) << run.Err;
    EXPECT_NE(run.Err.find("32-bit"), std::string::npos) << run.Err;
    EXPECT_TRUE(dir.Names().empty());
    // The largest that fits is written, square.
    const TRun fits = Shell(dir, Tool() + " --symversion 40 --module 100 --dpi 9999 -o " + (dir / "v.emf") + " x");
    EXPECT_EQ(fits.Exit, 0) << fits.Err;
}

TEST(Sizes, LowResolutionKeepsOnePixelModules_identify)
{
    TFolder dir;
    // Module 6 at 8 dpi is half a pixel: one pixel, not the library's 3.
    for (const char* dpi : {"8", "1"}) {
        const std::string path = dir / (std::string("low") + dpi + ".bmp");
        const TRun run = Shell(dir, Tool() + " --dpi " + dpi + " -o " + path + " low");
        EXPECT_EQ(run.Exit, 0) << run.Err;
        EXPECT_EQ(Identify("%w %h", path), "37 37");  // 21 modules of 1 pixel and the two margins
        EXPECT_NE(run.Err.find("21 x 21 modules"), std::string::npos) << run.Err;
    }
}

// ---------------------------------------------------------------------------
// Batches.

TEST(Batch, CsvWithByteOrderMarkNamesAndAFailingRow_zbar)
{
    TFolder dir;
    WriteAll(dir / "labels.csv", "\xEF\xBB\xBFsku,url,note\r\n"
                                 "A-1,https://example.org/a,\"quoted, with a comma\"\r\n"
                                 "B-2,\"two\nlines\",x\r\n"
                                 "\r\n"
                                 ".hidden,https://example.org/c,x\r\n"
                                 "D-4,https://example.org/d,x\r\n");
    const TRun run = Shell(dir, "cd '" + dir.Path.string() + "' && " + Tool() +
                                    " --batch labels.csv --column url --name-column sku -o '{name}-{n:03}.png'");
    EXPECT_EQ(run.Exit, 2) << run.Err;
    EXPECT_NE(run.Err.find("row 3: the name '.hidden' is not a plain file name"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("3 written, 1 failed"), std::string::npos) << run.Err;
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"A-1-001.png", "B-2-002.png", "D-4-004.png", "labels.csv"}));
    EXPECT_EQ(Zbar(dir / "A-1-001.png"), "https://example.org/a");
    EXPECT_EQ(Zbar(dir / "B-2-002.png"), "two\r\nlines");  // a quoted line break is CR LF
}

TEST(Batch, StopsBeforeWritingWhenNamesClash)
{
    TFolder dir;
    WriteAll(dir / "in.tsv", "name\ttext\nsame\tone\nsame\ttwo\n");
    TRun run = Shell(dir, Tool() + " --batch " + (dir / "in.tsv") + " --column text --name-column name -o '" +
                              (dir / "{name}.svg") + "'");
    EXPECT_EQ(run.Exit, 2) << run.Err;
    EXPECT_NE(run.Err.find("same file"), std::string::npos) << run.Err;
    run = Shell(dir, "printf 'a\\nb\\n' | " + Tool() + " --batch - -o '" + (dir / "fixed.svg") + "'");
    EXPECT_EQ(run.Exit, 2) << run.Err;
    EXPECT_NE(run.Err.find("put {n} or {name} in it"), std::string::npos) << run.Err;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"in.tsv"});
}

TEST(Batch, ParallelFilesEqualOneAtATimeRuns_threads)
{
    TFolder dir;
    std::string lines;
    for (int i = 1; i <= 200; ++i)
        lines += "https://example.org/item/" + std::to_string(i * 7919) + (i % 3 == 0 ? "\r\n" : "\n");
    lines += "\n\n";
    WriteAll(dir / "urls.txt", lines);
    fs::create_directory(dir / "batch");
    for (const char* extension : {"png", "emf"}) {
        const TRun run = Shell(dir, Tool() + " --level M --module 4 --batch " + (dir / "urls.txt") + " -o '" +
                                        (dir / "batch/u{n:04}.") + extension + "'");
        ASSERT_EQ(run.Exit, 0) << run.Err;
        EXPECT_NE(run.Err.find("200 written, 0 failed"), std::string::npos) << run.Err;
    }
    for (int i : {1, 2, 3, 77, 200}) {
        char name[16];
        std::snprintf(name, sizeof name, "u%04d", i);
        const std::string text = "https://example.org/item/" + std::to_string(i * 7919);
        for (const char* extension : {".png", ".emf"}) {
            const std::string single = dir / (std::string("single") + extension);
            ASSERT_EQ(Shell(dir, Tool() + " --level M --module 4 -o " + single + " " + text).Exit, 0);
            EXPECT_EQ(ReadAll(dir / ("batch/" + std::string(name) + extension)), ReadAll(single)) << name << extension;
        }
        EXPECT_EQ(Zbar(dir / ("batch/" + std::string(name) + ".png")), text);
    }
}

// Every regular file under Folder by its path there, with its bytes.
std::map<std::string, std::string> FilesUnder(const fs::path& Folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(Folder))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(Folder).string()] = ReadAll(entry.path());
    return files;
}

// Four shards, each in a folder of its own, make between them exactly the
// files of one whole run, byte for byte, none twice; the failing row fails
// in its shard alone, and each closing line names its shard.
TEST(Batch, FourShardsMakeOneRunsFilesOnce)
{
    TFolder dir;
    std::string csv = "sku,url\n";
    for (int n = 1; n <= 103; ++n)
        csv += "S" + std::to_string(n * 37) + "," +
               (n == 50 ? std::string() : "https://example.org/" + std::to_string(n)) + "\n";
    WriteAll(dir / "rows.csv", csv);
    const std::string batch = Tool() + " --level Q --batch " + (dir / "rows.csv") + " --column url --name-column sku";
    TRun run = Shell(dir, batch + " -o '" + (dir / "whole/{name}/{n:03}.png") + "'");
    ASSERT_EQ(run.Exit, 1) << run.Err;
    EXPECT_NE(run.Err.find("102 written, 1 failed, "), std::string::npos) << run.Err;
    const std::map<std::string, std::string> whole = FilesUnder(dir / "whole");
    ASSERT_EQ(whole.size(), 102u);

    std::map<std::string, std::string> shards;
    for (int k = 1; k <= 4; ++k) {
        const std::string folder = dir / ("shard" + std::to_string(k));
        run = Shell(dir, batch + " --shard " + std::to_string(k) + "/4 -o '" + folder + "/{name}/{n:03}.png'");
        EXPECT_EQ(run.Exit, k == 2 ? 1 : 0) << run.Err;  // row 50 is shard 2's
        const size_t rows = k <= 3 ? 26 : 25;
        const size_t written = rows - (k == 2 ? 1 : 0);
        EXPECT_NE(
            run.Err.find("tarnwick: " + std::to_string(written) + " written, " + (k == 2 ? "1" : "0") + " failed, "),
            std::string::npos)
            << run.Err;
        EXPECT_NE(run.Err.find(", shard " + std::to_string(k) + " of 4\n"), std::string::npos) << run.Err;
        for (auto& [name, bytes] : FilesUnder(folder))
            EXPECT_TRUE(shards.emplace(name, std::move(bytes)).second) << name << " made twice";
    }
    EXPECT_TRUE(shards == whole);
}

// Names clash between rows 1 and 3, in different shards: every shard stops
// before writing anything.
TEST(Batch, ClashStopsEveryShard)
{
    TFolder dir;
    WriteAll(dir / "in.csv", "name,text\nsame,one\nb,two\nsame,three\nd,four\ne,five\n");
    for (int k = 1; k <= 4; ++k) {
        const TRun run = Shell(dir, Tool() + " --batch " + (dir / "in.csv") + " --column text --name-column name" +
                                        " --shard " + std::to_string(k) + "/4 -o '" + (dir / "out/{name}.svg") + "'");
        EXPECT_EQ(run.Exit, 2) << run.Err;
        EXPECT_NE(run.Err.find("rows name the same file"), std::string::npos) << run.Err;
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"in.csv"});
}

// Shards that are not K/N with 1 <= K <= N <= 100000, or --shard without
// --batch, are refused before anything is read or written.
TEST(Batch, BadShardsAreRefused)
{
    TFolder dir;
    WriteAll(dir / "in.txt", "a\nb\n");
    const struct {
        const char* Shard;
        const char* Says;
    } cases[] = {
        {"0/4", "--shard takes K/N"},       // shards count from 1
        {"5/4", "--shard takes K/N"},       // past the count
        {"1/0", "--shard takes K/N"},       // no shards
        {"4", "--shard takes K/N"},         // no count
        {"/4", "--shard takes K/N"},        // no shard
        {"1/", "--shard takes K/N"},        // no count after the slash
        {"-1/4", "--shard takes K/N"},      // a sign
        {"1/4/2", "--shard takes K/N"},     // a second slash
        {" 1/4", "--shard takes K/N"},      // a space
        {"1/100001", "--shard takes K/N"},  // more shards than rows anyone shares out
        {"0x1/4", "--shard takes K/N"},     // hexadecimal
        {"", "--shard takes K/N"},          // nothing
    };
    for (const auto& c : cases) {
        const TRun run = Shell(dir, Tool() + " --batch " + (dir / "in.txt") + " --shard '" + c.Shard + "' -o '" +
                                        (dir / "out/{n}.svg") + "'");
        EXPECT_EQ(run.Exit, 2) << c.Shard << ": " << run.Err;
        EXPECT_NE(run.Err.find(c.Says), std::string::npos) << c.Shard << ": " << run.Err;
    }
    const TRun alone = Shell(dir, Tool() + " --shard 1/2 -o " + (dir / "one.svg") + " text");
    EXPECT_EQ(alone.Exit, 2) << alone.Err;
    EXPECT_NE(alone.Err.find("--shard goes with --batch"), std::string::npos) << alone.Err;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"in.txt"});
    // The largest count is taken: with two rows, shard 100000 makes none.
    const TRun largest = Shell(dir, Tool() + " --batch " + (dir / "in.txt") + " --shard 100000/100000 -o '" +
                                        (dir / "out/{n}.svg") + "'");
    EXPECT_EQ(largest.Exit, 0) << largest.Err;
    EXPECT_NE(largest.Err.find("0 written, 0 failed, "), std::string::npos) << largest.Err;
}

// The tool started as a shell starts a command, SIGINT and SIGTERM at their
// defaults, with standard error going to ErrPath and standard input from
// Input (none: /dev/null). 0 when it cannot start.
pid_t StartTool(const std::vector<std::string>& Arguments, const std::string& ErrPath, int Input = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (Input >= 0)
        posix_spawn_file_actions_adddup2(&actions, Input, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<std::string> arguments = Arguments;
    std::string program = TARNWICK_TOOL;
    std::vector<char*> argv{program.data()};
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return started == 0 ? pid : 0;
}

class Interrupted : public ::testing::TestWithParam<int> {};

// A signal in the middle of a long batch: the tool finishes the rows begun,
// leaves every file whole and no temporary file, says how many rows were not
// made, and then ends by that very signal, as a shell's script would expect.
TEST_P(Interrupted, LeavesWholeFilesAndDiesOfTheSignal)
{
    const int signal = GetParam();
    TFolder dir;
    constexpr int kRows = 20000;
    std::string rows;
    for (int n = 1; n <= kRows; ++n)
        rows += "label " + std::to_string(n) + "\n";
    WriteAll(dir / "rows.txt", rows);
    const fs::path out = dir / "out";
    const pid_t pid =
        StartTool({"--level", "M", "--batch", dir / "rows.txt", "-o", (out / "{n}.png").string()}, dir / "err.txt");
    ASSERT_NE(pid, 0);
    // The signal goes once the first files are there.
    int status = 0;
    bool ended = false;
    for (;;) {
        std::error_code error;
        if (fs::exists(out / "3.png", error))
            break;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(ended) << "the tool ended before any file: " << ReadAll(dir / "err.txt");
    ASSERT_EQ(kill(pid, signal), 0);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string err = ReadAll(dir / "err.txt");
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status << ": " << err;
    EXPECT_EQ(WTERMSIG(status), signal) << err;

    size_t files = 0, largest = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        const std::string name = entry.path().filename().string();
        ASSERT_TRUE(name.ends_with(".png") && name[0] != '.') << "left behind: " << name;
        const std::string bytes = ReadAll(entry.path());
        EXPECT_TRUE(bytes.ends_with(std::string("IEND\xAE\x42\x60\x82", 8))) << name << " is cut short";
        ++files;
        largest = std::max<size_t>(largest, std::stoul(name));
    }
    EXPECT_LT(files, static_cast<size_t>(kRows)) << err;
    // The first file and the last one made are those a single run makes.
    for (const size_t n : {size_t{1}, largest}) {
        const std::string single = dir / "single.png";
        ASSERT_EQ(Shell(dir, Tool() + " --level M -o " + single + " 'label " + std::to_string(n) + "'").Exit, 0);
        EXPECT_EQ(ReadAll(out / (std::to_string(n) + ".png")), ReadAll(single)) << n;
    }
    EXPECT_EQ(Zbar(out / (std::to_string(largest) + ".png")), "label " + std::to_string(largest));
    // The last line counts the files written and the rows not made.
    const size_t start = err.rfind('\n', err.size() - 2);
    const std::string last = err.substr(start == std::string::npos ? 0 : start + 1);
    const std::string expected = "tarnwick: " + std::to_string(files) + " written, 0 failed, " +
                                 std::to_string(kRows - files) + " not made (interrupted), ";
    EXPECT_EQ(last.substr(0, expected.size()), expected) << err;
    EXPECT_TRUE(last.ends_with(" seconds\n")) << err;
}

// Before the first file, while the rows are still being read (here from a
// pipe nobody writes to), a signal ends the tool at once, as it would any
// program waiting for its input: nothing is written.
TEST_P(Interrupted, WhileReadingTheRowsEndsTheToolAtOnce)
{
    const int signal = GetParam();
    TFolder dir;
    int rows[2];
    ASSERT_EQ(pipe2(rows, O_CLOEXEC), 0);
    ASSERT_EQ(write(rows[1], "a\nb\n", 4), 4);
    const pid_t pid = StartTool({"--batch", "-", "-o", dir / "{n}.png"}, dir / "err.txt", rows[0]);
    close(rows[0]);
    ASSERT_NE(pid, 0);
    // The signal is pending before the end of the rows can be read.
    ASSERT_EQ(kill(pid, signal), 0);
    close(rows[1]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status << ": " << ReadAll(dir / "err.txt");
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"err.txt"});
}

INSTANTIATE_TEST_SUITE_P(Tool, Interrupted, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& Info) {
                             return std::string(Info.param == SIGINT ? "SIGINT" : "SIGTERM") + "_zbar";
                         });

}  // namespace
