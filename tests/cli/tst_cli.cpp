// The tarnwick tool from the outside: exit statuses, standard input, every
// format read back by the programs people use (zbar, ImageMagick, librsvg),
// the terminal drawing parsed back into modules, --verify and --check against
// good and damaged files, and files byte-identical to output/'s. No toolkit:
// the tool runs as a child process with its standard streams on pipes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "output/Bitmap.h"
#include "output/Metafile.h"
#include "output/Svg.h"
#include "tests/support/Json.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Utf16.h"

// The process environment, declared here for POSIX. Spawn copies it entry by entry, so every child
// starts with the test's own environment and only TARNWICK_CODEPAGE can differ.
extern char** environ;

namespace fs = std::filesystem;

namespace {

using TArgs = std::vector<std::string>;

// Left is taken by value and returned, so calls can chain lists such as TArgs{"-o", path} +
// c.Arguments + TArgs{"--", c.Text} without touching either operand.
TArgs operator+(TArgs Left, const TArgs& Right)
{
    Left.insert(Left.end(), Right.begin(), Right.end());
    return Left;
}

// Most message checks go through this, so a case passes when its words appear anywhere in the
// output, with other lines around them.
bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

// What a child process left behind. Exit stays -1 unless the process is known to have exited
// normally, so callers can tell a failed start or a killed child from any real exit status.
struct TRun {
    int Exit = -1;
    std::string Out;
    std::string Err;
};

// Runs Program (looked up on PATH when Search) with Input on its standard
// input, closed once written (at once when empty), and both outputs caught.
// CodePage, when given, replaces TARNWICK_CODEPAGE in the environment.
// Exit stays -1, with a failure added, when it cannot start or is killed.
TRun Spawn(const std::string& Program, const TArgs& Arguments, const std::string& Input, bool Search,
           const std::string& CodePage = {})
{
    TRun run;
    // Three pipes, each a read end and a write end. The child reads in[0] and writes out[1] and
    // err[1], and the test keeps the other ends. O_CLOEXEC keeps every end out of the child after
    // exec except the three that dup2 places on descriptors 0, 1 and 2, because the copies dup2
    // makes do not carry the flag.
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These dup2 actions run in the child before exec and make the pipe ends its standard input,
    // output and error.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The test ignores SIGPIPE; the child gets the default back.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    // The test ignores SIGPIPE, and that disposition would survive exec. Without
    // POSIX_SPAWN_SETSIGDEF the set given here would not be applied.
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    // Every variable is copied except TARNWICK_CODEPAGE. That one is left out only when CodePage
    // replaces it, so a case without a code page inherits whatever the test was run with.
    std::vector<std::string> environment;
    // The strncmp compares 18 characters, exactly the length of "TARNWICK_CODEPAGE=", so it drops
    // that variable and no other whose name only begins the same way.
    for (char** e = environ; *e; ++e)
        if (CodePage.empty() || std::strncmp(*e, "TARNWICK_CODEPAGE=", 18) != 0)
            environment.emplace_back(*e);
    if (!CodePage.empty())
        environment.push_back("TARNWICK_CODEPAGE=" + CodePage);
    // The pointer arrays are filled only after every string is in place. Pushing more strings into
    // environment afterwards could move their buffers and leave envp pointing at freed memory.
    std::vector<char*> envp, argv;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // Both are copied because posix_spawn takes char* const arrays, which data() of a non-const
    // string provides.
    std::string name = Program;
    TArgs arguments = Arguments;
    argv.push_back(name.data());
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // When Search is set, posix_spawnp looks Program up on PATH, as it does for zbarimg, identify,
    // convert and sh. Otherwise the name is used as a path, which is how the tool itself is
    // started.
    const int spawned = Search ? posix_spawnp(&pid, name.c_str(), &actions, &attributes, argv.data(), envp.data())
                               : posix_spawn(&pid, name.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent closes its copies of the child's ends at once. While out[1] or err[1] stayed open
    // here, read would never see end of file and the loop below would wait for ever. Closing in[0]
    // lets a write fail with EPIPE once the child has gone.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // A failed start closes the test's three ends as well and returns with Exit still -1, a
    // failure already recorded.
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << Program << ": " << std::strerror(spawned);
        close(in[1]);
        close(out[0]);
        close(err[0]);
        return run;
    }

    // Input written and both outputs read together, so that neither side
    // blocks on a full pipe.
    size_t written = 0;
    int input = in[1];
    // Empty input is closed before anything is read, so a tool waiting on standard input sees end
    // of file at once; the EmptyStandardInput case depends on that.
    if (Input.empty()) {
        close(input);
        input = -1;
    } else {
        // With O_NONBLOCK a write takes only what the pipe has room for and returns EAGAIN instead
        // of blocking. Blocking here while the child is itself blocked on a full output pipe would
        // deadlock both.
        fcntl(input, F_SETFL, O_NONBLOCK);
    }
    int outputs[2] = {out[0], err[0]};
    std::string* into[2] = {&run.Out, &run.Err};
    // The loop ends only when input and both outputs are closed. poll ignores an entry whose
    // descriptor is -1 and reports no events for it, so closed streams drop out of the set without
    // rebuilding it.
    while (input >= 0 || outputs[0] >= 0 || outputs[1] >= 0) {
        pollfd fds[3] = {{input, POLLOUT, 0}, {outputs[0], POLLIN, 0}, {outputs[1], POLLIN, 0}};
        // A timeout of -1 waits with no limit. A signal interrupting poll is retried, and any
        // other error ends the loop with a recorded failure.
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            ADD_FAILURE() << "poll: " << std::strerror(errno);
            break;
        }
        if (input >= 0 && fds[0].revents) {
            // A partial write moves written forward. For example, 200000 bytes of input against a
            // 65536-byte pipe take at least four rounds, with the outputs drained between them.
            const ssize_t n = write(input, Input.data() + written, Input.size() - written);
            if (n > 0)
                written += static_cast<size_t>(n);
            // Done, or the tool stopped reading (EPIPE): either way no more input.
            if (written == Input.size() || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                close(input);
                input = -1;
            }
        }
        for (int i = 0; i < 2; ++i)
            if (outputs[i] >= 0 && fds[i + 1].revents) {
                // Each ready output is read once per round, up to 64 KiB. POLLHUP also counts as
                // ready, so the final read returns 0 and closes that stream.
                char buffer[65536];
                const ssize_t n = read(outputs[i], buffer, sizeof buffer);
                if (n > 0) {
                    into[i]->append(buffer, static_cast<size_t>(n));
                } else if (n == 0 || errno != EINTR) {
                    close(outputs[i]);
                    outputs[i] = -1;
                }
            }
    }
    int status = 0;
    // The child is reaped only after both of its outputs have ended, and the wait is retried on
    // EINTR so a stray signal cannot leave status unset.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // A child killed by a signal, for example SIGXFSZ or SIGPIPE with its default action, is not
    // WIFEXITED. It leaves Exit at -1 and records a failure with the raw status.
    if (!WIFEXITED(status)) {
        ADD_FAILURE() << Program << " did not finish normally (status " << status << ")";
        return run;
    }
    // Only a normal exit sets Exit, to the low 8 bits the child returned, such as the tool's 0 to
    // 4.
    run.Exit = WEXITSTATUS(status);
    return run;
}

// Runs the tool with Input on its standard input (closed at once when empty).
TRun Tool(const TArgs& Arguments, const std::string& Input = {}, const std::string& CodePage = {})
{
    // TARNWICK_TOOL is used as a path with no PATH search. On a failed start or a killed tool the
    // arguments are joined into the message, so the parameterised case that caused it can be
    // found.
    TRun run = Spawn(TARNWICK_TOOL, Arguments, Input, false, CodePage);
    if (run.Exit < 0) {
        std::string line;
        for (const std::string& a : Arguments)
            line += a + ' ';
        ADD_FAILURE() << "tarnwick did not finish normally: " << line;
    }
    return run;
}

// Another program's standard output, less its one final line end; empty when it failed.
std::string Program(const std::string& Name, const TArgs& Arguments)
{
    // An outside program that exits with anything but 0 records a failure with its standard error
    // and gives an empty string. Checks against expected text then fail as well instead of passing
    // on stale output.
    TRun run = Spawn(Name, Arguments, {}, true);
    if (run.Exit != 0) {
        ADD_FAILURE() << Name << " failed: " << run.Err;
        return {};
    }
    // Only one final line end is removed, so zbar's "--raw" output compares equal to the encoded
    // text. Inner line ends in multi-line texts are kept.
    if (!run.Out.empty() && run.Out.back() == '\n')
        run.Out.pop_back();
    return run.Out;
}

// "--raw" prints only the decoded data, without the symbology prefix; "-q" leaves out the scan
// statistics; "--nodbus" keeps zbarimg from using D-Bus.
std::string Zbar(const std::string& Path) { return Program("zbarimg", {"--nodbus", "-q", "--raw", Path}); }

using TFolder = tarnwick::test::TScratchFolder;

// An argument with DIR replaced by the scratch folder.
std::string ReplaceDir(std::string Argument, const TFolder& Folder)
{
    // Every "DIR" is replaced, left to right. An argument such as "DIR/missing/a.bmp" becomes a
    // path inside the fresh scratch folder.
    for (size_t at; (at = Argument.find("DIR")) != std::string::npos;)
        Argument.replace(at, 3, Folder.Path.string());
    return Argument;
}

std::string ReadAll(const std::string& Path)
{
    // An unreadable or missing file gives an empty string, not an exception. Comparisons against
    // expected bytes then fail as a mismatch.
    std::ifstream in(Path, std::ios::binary);
    if (!in)
        return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& Path, const std::string& Bytes)
{
    // The ASSERTs can only return from this void helper. The caller goes on after a failed write,
    // but the failure is recorded and the test is marked failed.
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(out.is_open()) << Path;
    out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    out.close();
    ASSERT_TRUE(out.good()) << Path;
}

// Turns the output library's bytes into a std::string so they compare directly with ReadAll's
// result.
std::string Bytes(const TBytes& In) { return std::string(In.begin(), In.end()); }

// Reads a little-endian signed 32-bit value, building it from the highest byte down. The bytes 01
// 00 00 00 give 1, and FF FF FF FF gives -1. at() throws if Offset + 3 lies past the end.
int32_t At(const std::string& Bytes, size_t Offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(Bytes.at(Offset + i));
    return static_cast<int32_t>(value);
}

// Reads a little-endian unsigned 16-bit value. The bytes 01 00 at offset 28 of a BMP give a bit
// count of 1.
uint16_t U16(const std::string& Bytes, size_t Offset)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(Bytes.at(Offset)) | static_cast<uint8_t>(Bytes.at(Offset + 1))
                                                                              << 8);
}

using tarnwick::test::Utf16;

// The library's own answer, for what the summary line and the drawing must show.
struct TLibrarySymbol {
    // Result is 0 when the library made no symbol. Its version, mask and rectangle count are read
    // through the QRResult helpers.
    uint32_t Result = 0;
    // Size is the symbol's side in modules, for example 21 for version 1. Dark is a Size by Size
    // grid indexed [row][column].
    int Size = 0;
    std::vector<std::vector<bool>> Dark;
};

// Encodes Text directly through the library, with no tool in between, so the tool's summary line
// and terminal drawing can be compared with an answer it did not produce.
TLibrarySymbol Library(const std::string& Text, uint32_t Options)
{
    // The buffer is sized by QR_MAX_RECTS_ANY, so any symbol's rectangles fit, whatever its
    // version.
    std::vector<RECT> rects(QR_MAX_RECTS_ANY);
    RECT bounds = {0, 0, 0, 0};
    TLibrarySymbol symbol;
    const std::u16string text = Utf16(Text);
    symbol.Result =
        DrawQRCode(nullptr, reinterpret_cast<const QRChar*>(text.c_str()), &bounds, rects.data(), 1, 0, Options);
    // bounds.right is taken as the side in modules, and each rectangle's edges as module indices.
    // Each rectangle marks the modules from left to right-1 and top to bottom-1 as dark.
    symbol.Size = bounds.right;
    symbol.Dark.assign(symbol.Size, std::vector<bool>(symbol.Size, false));
    // Only the first QRResultCount(Result) rectangles are filled. A failed call with Result 0
    // reads none and leaves Dark empty.
    for (uint32_t i = 0; i < QRResultCount(symbol.Result); ++i)
        for (int y = rects[i].top; y < rects[i].bottom; ++y)
            for (int x = rects[i].left; x < rects[i].right; ++x)
                symbol.Dark[y][x] = true;
    return symbol;
}

// Builds the line the tool writes to standard error after making a symbol.
std::string ExpectedSummary(const TLibrarySymbol& Symbol, char Level, int Module, int Dpi)
{
    // The millimetres are the side in modules times the module's pixels at Dpi, times 25.4 / Dpi.
    // For example, 21 modules of 19 pixels at 300 dpi give 399 × 25.4 / 300 = 33.78, printed as
    // 33.8.
    const double mm = Symbol.Size * OutputModuleSize(Dpi, Module, 96) * 25.4 / Dpi;
    char text[160];
    // The 160-byte buffer holds the longest line these cases produce. %.1f rounds the millimetres
    // the same way the tool is expected to.
    std::snprintf(text, sizeof text, "version %u, mask %u, level %c, %d x %d modules, %.1f x %.1f mm at %d dpi",
                  static_cast<unsigned>(QRResultVersion(Symbol.Result)),
                  static_cast<unsigned>(QRResultMask(Symbol.Result)), Level, Symbol.Size, Symbol.Size, mm, mm, Dpi);
    return text;
}

// ---------------------------------------------------------------------------
// Exit statuses.

struct TExitCase {
    const char* Name;
    TArgs Arguments;
    std::string Input;
    // The expected exit status: 0 made, 1 when the text cannot become a symbol, 2 for a refused
    // command line or input, 3 when a check fails, 4 when a file cannot be read or written.
    int Exit;
    const char* Says;  // part of the message on standard error
};

// A parameterised suite fed from three instantiations (Cases, PrintReady and Content). Each one's
// case names must be unique within it.
class ExitStatus : public ::testing::TestWithParam<TExitCase> {};

TEST_P(ExitStatus, IsAsDocumented)
{
    const TExitCase& c = GetParam();
    TFolder dir;
    TArgs arguments;
    // DIR in every argument is replaced by this case's own scratch folder, so cases never see each
    // other's files.
    for (const std::string& a : c.Arguments)
        arguments.push_back(ReplaceDir(a, dir));
    const TRun run = Tool(arguments, c.Input);
    EXPECT_EQ(run.Exit, c.Exit) << run.Err;
    EXPECT_TRUE(Contains(run.Err, (c.Says))) << run.Err;
    if (c.Exit != 0) {
        // Nothing half-done: no drawing and no file.
        EXPECT_TRUE(run.Out.empty()) << run.Out;
        // The folder is new for each case, so an empty listing also shows that no temporary file
        // was left behind.
        EXPECT_TRUE(dir.Names().empty());
    }
}

const std::string kTooLongForL(3000, 'q');  // version 40-L holds 2953 bytes
const std::string kTooLongForH(1300, 'q');  // version 40-H holds 1273

// The name lambda turns each Name into the test's name, so every Name must be a valid identifier
// and unique among these cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExitStatus,
    ::testing::Values(
        TExitCase{"Written", {"-o", "DIR/a.bmp", "hello"}, {}, 0, "version 1, mask"},
        TExitCase{"Terminal", {"hello"}, {}, 0, "21 x 21 modules"},
        TExitCase{"EmptyArgument", {"-o", "DIR/a.bmp", ""}, {}, 1, "empty"},
        TExitCase{"EmptyStandardInput", {"-o", "DIR/a.bmp"}, {}, 1, "empty"},
        TExitCase{"OnlyANewline", {"-o", "DIR/a.bmp", "-"}, "\n", 1, "empty"},
        TExitCase{"TooLong", {"-o", "DIR/a.bmp", kTooLongForL}, {}, 1, "tarnwick: the text does not fit"},
        TExitCase{"TooLongForH", {"--level", "H", kTooLongForH}, {}, 1, "a lower --level holds more"},
        TExitCase{"TooLongOnStandardInput", {}, kTooLongForL + "\n", 1, "tarnwick: the text does not fit"},
        TExitCase{"TooLargeBitmap",
                  {"-o", "DIR/a.bmp", "--symversion", "40", "--module", "9999", "--dpi", "96", "big"},
                  {},
                  1,
                  "too large"},
        TExitCase{"Level", {"--level", "X", "t"}, {}, 2, "--level takes L, M, Q or H"},
        TExitCase{"LevelTwoLetters", {"--level", "LM", "t"}, {}, 2, "--level"},
        TExitCase{"LevelMissing", {"t", "--level"}, {}, 2, "--level needs a value"},
        TExitCase{"Mask8", {"--mask", "8", "t"}, {}, 2, "--mask takes auto or a pattern from 0 to 7"},
        TExitCase{"MaskNegative", {"--mask=-1", "t"}, {}, 2, "--mask"},
        TExitCase{"Version0", {"--symversion", "0", "t"}, {}, 2, "--symversion takes auto or a version from 1 to 40"},
        TExitCase{"Version41", {"--symversion", "41", "t"}, {}, 2, "--symversion"},
        TExitCase{"Rotate4", {"--rotate", "4", "t"}, {}, 2, "--rotate takes 0"},
        TExitCase{"Module0", {"--module", "0", "t"}, {}, 2, "--module takes a whole number"},
        TExitCase{"Module10000", {"--module", "10000", "t"}, {}, 2, "--module"},
        TExitCase{"ModuleHex", {"--module", "0x10", "t"}, {}, 2, "--module"},
        TExitCase{"Dpi0", {"--dpi", "0", "t"}, {}, 2, "--dpi takes a whole number from 1 to 9999"},
        TExitCase{"DpiSigned", {"--dpi", "+300", "t"}, {}, 2, "--dpi"},
        TExitCase{"ColourShort", {"--color", "12345", "t"}, {}, 2, "--color takes six hexadecimal digits"},
        TExitCase{"ColourNotHex", {"--color", "GG0000", "t"}, {}, 2, "--color"},
        TExitCase{"UnknownExtension", {"-o", "DIR/a.jpg", "t"}, {}, 2, "cannot tell the format"},
        TExitCase{"UnknownOption", {"--colour", "000000", "t"}, {}, 2, "unknown option '--colour'"},
        TExitCase{"FlagWithValue", {"--hanzi=1", "t"}, {}, 2, "--hanzi takes no value"},
        TExitCase{"TwoTexts", {"one", "two"}, {}, 2, "one argument"},
        TExitCase{"VerifySvg",
                  {"--verify", "-o", "DIR/a.svg", "t"},
                  {},
                  2,
                  "--verify reads PNG, BMP, EMF or the terminal only"},
        TExitCase{"InvertFile", {"--invert", "-o", "DIR/a.png", "t"}, {}, 2, "--invert is for the terminal only"},
        TExitCase{"CheckAndWrite", {"--check", "DIR/x.bmp", "-o", "DIR/a.bmp", "t"}, {}, 2, "leave out -o"},
        TExitCase{"NotUtf8", {"-o", "DIR/a.bmp"}, "caf\xe9\n", 2, "not UTF-8"},
        TExitCase{"Nul", {"-o", "DIR/a.bmp"}, std::string("a\0b", 3), 2, "NUL"},
        TExitCase{"NoDirectory", {"-o", "DIR/missing/a.bmp", "t"}, {}, 4, "cannot write"},
        TExitCase{"CheckMissingFile", {"--check", "DIR/missing.bmp", "t"}, {}, 4, "cannot read"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The print-ready options' ranges, named in each refusal; nothing written after one.
INSTANTIATE_TEST_SUITE_P(
    PrintReady, ExitStatus,
    ::testing::Values(
        TExitCase{"Margin41", {"--margin", "41", "-o", "DIR/a.png", "t"}, {}, 2, "from 0 to 40"},
        TExitCase{"MarginNegative", {"--margin=-1", "-o", "DIR/a.png", "t"}, {}, 2, "--margin"},
        TExitCase{"BackgroundBad", {"--background", "white", "-o", "DIR/a.png", "t"}, {}, 2, "RRGGBB"},
        TExitCase{"BackgroundTerminal", {"--background", "none", "t"}, {}, 2, "--background is for files"},
        TExitCase{"SizeWithoutUnit", {"--size", "30", "-o", "DIR/a.png", "t"}, {}, 2, "in mm or in"},
        TExitCase{"SizeZero", {"--size", "0mm", "-o", "DIR/a.png", "t"}, {}, 2, "above 0"},
        TExitCase{"SizeComma", {"--size", "2,5mm", "-o", "DIR/a.png", "t"}, {}, 2, "--size"},
        TExitCase{
            "SizeAndModule", {"--size", "30mm", "--module", "4", "-o", "DIR/a.png", "t"}, {}, 2, "give one of them"},
        // 21 modules of one pixel at 300 dpi are 1.78 mm.
        TExitCase{"SizeTooSmall", {"--size", "1.5mm", "-o", "DIR/a.png", "t"}, {}, 2, "at least 1.78 mm"},
        TExitCase{"VerifyPdf", {"--verify", "-o", "DIR/a.pdf", "t"}, {}, 2, "not SVG, PDF or EPS"},
        TExitCase{"CheckEps", {"--check", "DIR/a.eps", "t"}, {}, 2, "not SVG, PDF or EPS"},
        TExitCase{"FormatPdf", {"--format", "pdf", "-o", "DIR/a", "t"}, {}, 0, "21 x 21 modules"},
        TExitCase{"SheetNotPdf", {"--sheet", "A4", "--grid", "2x2", "-o", "DIR/a.png", "t"}, {}, 2, "ending in .pdf"},
        TExitCase{"SheetWithoutGrid", {"--sheet", "A4", "-o", "DIR/a.pdf", "t"}, {}, 2, "--sheet needs --grid"},
        TExitCase{"GridWithoutSheet", {"--grid", "2x2", "-o", "DIR/a.pdf", "t"}, {}, 2, "give --sheet too"},
        TExitCase{"SheetBadSize",
                  {"--sheet", "A5x", "--grid", "2x2", "-o", "DIR/a.pdf", "t"},
                  {},
                  2,
                  "--sheet takes A4, Letter"},
        TExitCase{"GridBad", {"--sheet", "A4", "--grid", "0x3", "-o", "DIR/a.pdf", "t"}, {}, 2, "from 1 to 100"},
        TExitCase{"SheetNoRoom",
                  {"--sheet", "50x50mm", "--grid", "2x2", "--page-margin", "25mm", "-o", "DIR/a.pdf", "t"},
                  {},
                  2,
                  "leave no room"},
        TExitCase{"SheetShard",
                  {"--batch", "DIR/none.csv", "--shard", "1/2", "--sheet", "A4", "--grid", "2x2", "-o", "DIR/a.pdf"},
                  {},
                  2,
                  "a --sheet is one file"},
        TExitCase{"SheetNameColumn",
                  {"--batch", "DIR/none.csv", "--column", "t", "--name-column", "n", "--sheet", "A4", "--grid", "2x2",
                   "-o", "DIR/a.pdf"},
                  {},
                  2,
                  "leave out --name-column"},
        TExitCase{"SheetCellTooSmall",
                  {"--sheet", "A4", "--grid", "10x10", "--size", "30mm", "-o", "DIR/a.pdf", "t"},
                  {},
                  2,
                  "more than a"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Help must name each of these options and the exit-status section. Version output must start with
// "tarnwick 1.", and both must exit with 0.
TEST(Usage, HelpAndVersion)
{
    const TRun help = Tool({"--help"});
    EXPECT_EQ(help.Exit, 0);
    for (const char* option : {"-o FILE", "--level", "--mask", "--symversion", "--rotate", "--hanzi", "--module",
                               "--dpi", "--color", "--verify", "--check", "--invert", "Exit status"})
        EXPECT_TRUE(Contains(help.Out, option)) << option;
    const TRun version = Tool({"--version"});
    EXPECT_EQ(version.Exit, 0);
    EXPECT_TRUE(version.Out.starts_with("tarnwick 1.")) << version.Out;
}

// The options as "name VALUE", one string a spelling, in order: from --help's
// option lines ("  -o FILE, --output FILE   write ...") and from the manual
// page's OPTIONS headings ("*-o* _FILE_, *--output* _FILE_"), without markup.
std::vector<std::string> Spellings(const std::string& Heading)
{
    // Splits a heading at each ", ". The loop runs while start <= size, so the last piece is kept
    // and an empty heading gives one empty spelling. "-o FILE, --output FILE" gives {"-o FILE",
    // "--output FILE"}.
    std::vector<std::string> spellings;
    for (size_t start = 0; start <= Heading.size();) {
        // With no comma left, find returns npos; min clamps it to the end, and start then moves
        // past size, which ends the loop.
        const size_t comma = std::min(Heading.find(", ", start), Heading.size());
        spellings.push_back(Heading.substr(start, comma - start));
        start = comma + 2;
    }
    return spellings;
}

// Reads the option headings from --help's "Options:" section, which runs up to the first blank
// line.
std::vector<std::string> HelpOptions(const std::string& Help)
{
    std::vector<std::string> options;
    // from points at the line end before "Options:", and the section stops at the next blank line.
    // Lines outside it, such as the exit-status text, are never read.
    const size_t from = Help.find("\nOptions:\n"), to = Help.find("\n\n", from + 1);
    std::istringstream lines(Help.substr(from, to - from));
    // Only lines that start with two spaces and a dash are headings. The heading ends at the first
    // double space after them, where the description column begins.
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("  -"))
            for (const std::string& spelling : Spellings(line.substr(2, line.find("  ", 2) - 2)))
                options.push_back(spelling);
    return options;
}

// Reads the headings under the manual page's "# OPTIONS" up to the next top-level heading. Only
// lines starting with "*-" count.
std::vector<std::string> ManPageOptions(const std::string& Page)
{
    std::vector<std::string> options;
    const size_t from = Page.find("\n# OPTIONS\n"), to = Page.find("\n# ", from + 1);
    std::istringstream lines(Page.substr(from, to - from));
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("*-"))
            continue;
        // Removing every '*' and '_' turns "*-o* _FILE_, *--output* _FILE_" into "-o FILE,
        // --output FILE", the same form help gives.
        std::erase_if(line, [](char c) { return c == '*' || c == '_'; });
        for (const std::string& spelling : Spellings(line))
            options.push_back(spelling);
    }
    return options;
}

// The manual page lists every option --help lists (which come from the
// parser's own table), each with the same value, in the same order.
TEST(Usage, ManPageListsTheOptionsOfHelp)
{
    const TRun help = Tool({"--help"});
    ASSERT_EQ(help.Exit, 0);
    std::ifstream in(TARNWICK_MAN_PAGE, std::ios::binary);
    ASSERT_TRUE(in) << TARNWICK_MAN_PAGE;
    const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<std::string> listed = HelpOptions(help.Out);
    // The count check keeps the comparison from passing when both parsers come up empty, for
    // example when a section heading is not found.
    EXPECT_GT(listed.size(), 20u);
    // Equality of the two vectors requires the same spellings in the same order, not just the same
    // set.
    EXPECT_EQ(ManPageOptions(page), listed);
}

// ---------------------------------------------------------------------------
// Standard input: one final line end dropped, the rest kept. Each text's BMP
// must be the one output/ makes of the expected text.

struct TInputCase {
    // Input goes to the tool's standard input, and Expected is the text the symbol must hold.
    const char* Name;
    std::string Input;
    // Extra arguments after -o, such as "-" or "--", or a text that takes the place of standard
    // input.
    TArgs Arguments;  // besides -o
    std::string Expected;
};

// Each case writes a BMP and compares it byte for byte with one the output library makes from
// Expected.
class StandardInput : public ::testing::TestWithParam<TInputCase> {};

TEST_P(StandardInput, KeepsTheTextLessOneFinalLineEnd)
{
    const TInputCase& c = GetParam();
    TFolder dir;
    const std::string path = dir / "in.bmp";
    const TRun run = Tool(TArgs{"-o", path} + c.Arguments, c.Input);
    ASSERT_EQ(run.Exit, 0) << run.Err;
    TOutputError error;
    // Options 0, module 6, black, a 96-dpi screen, written at 300 dpi and monochrome. For the
    // bytes to match, these have to be the tool's defaults.
    const std::optional<TBytes> expected = WriteBitmap({Utf16(c.Expected), 0, 6, 0, 96}, 300, true, &error);
    ASSERT_TRUE(expected) << Describe(error);
    EXPECT_TRUE(ReadAll(path) == Bytes(*expected));
}

// ArgumentTakenAsIs shows that an argument, even one ending in a line end, is used unchanged and
// standard input is then not read. DashAfterDoubleDash shows that after "--" a leading dash is
// text, not an option.
INSTANTIATE_TEST_SUITE_P(Cases, StandardInput,
                         ::testing::Values(TInputCase{"EchoNewline", "hello\n", {}, "hello"},
                                           TInputCase{"WindowsLineEnd", "hello\r\n", {}, "hello"},
                                           TInputCase{"NoLineEnd", "hello", {}, "hello"},
                                           TInputCase{"InnerLinesKept", "two\nlines\n", {}, "two\nlines"},
                                           TInputCase{"OnlyOneLineEndDropped", "keep\n\n", {}, "keep\n"},
                                           TInputCase{"SpacesKept", "  spaced  \n", {}, "  spaced  "},
                                           TInputCase{"ByteOrderMarkDropped", "\xef\xbb\xbftext\n", {}, "text"},
                                           TInputCase{"Utf8", "汉字 и ü\n", {}, std::string("汉字 и ü")},
                                           TInputCase{"DashReadsInput", "dash\n", {"-"}, "dash"},
                                           TInputCase{"ArgumentTakenAsIs", "ignored\n", {"arg\n"}, "arg\n"},
                                           TInputCase{"DashAfterDoubleDash", "x", {"--", "-text"}, "-text"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// Every format, read back by other programs.

struct TFormatCase {
    // One file format at one level, module size and resolution, checked against outside readers
    // and the library's own symbol.
    const char* Name;
    std::string Text;
    char Level;
    int Module;
    int Dpi;
    TArgs Arguments;   // besides -o, --level, --module and --dpi
    // The order is borne out by the cases: QRPackOptions(level, mask + 1 with 0 for automatic,
    // version with 0 for automatic, rotation, hanzi). "--mask 5" packs as 6.
    uint32_t Options;  // the same, packed
    std::string Extension;
    int BitsPerPixel;             // BMP: 1 for black, else 24; PNG: always 1, the colour in the palette
    std::string Dark = "000000";  // BMP and PNG: the symbol's colour, RRGGBB
};

// Each case makes one file and reads it back with outside programs: identify, convert and zbarimg
// for bitmaps, rsvg-convert for SVG, and the tool's own --check for EMF.
class Formats : public ::testing::TestWithParam<TFormatCase> {};

TEST_P(Formats, ReadBackByOtherPrograms)
{
    const TFormatCase& c = GetParam();
    TFolder dir;
    const std::string path = dir / ("s." + c.Extension);
    // "--" comes right before the text, so a text beginning with a dash would still be taken as
    // text.
    const TRun run = Tool(TArgs{"-o", path, "--level", std::string(1, c.Level), "--module", std::to_string(c.Module),
                                "--dpi", std::to_string(c.Dpi)} +
                          c.Arguments + TArgs{"--", c.Text});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    // The library is given the same text and packed options, so the version and mask it picks are
    // the ones the summary must report.
    const TLibrarySymbol symbol = Library(c.Text, c.Options);
    ASSERT_NE(symbol.Result, 0u);
    // Standard error must hold exactly the summary line and nothing more. Any warning would make
    // this fail.
    EXPECT_EQ(run.Err, ExpectedSummary(symbol, c.Level, c.Module, c.Dpi) + "\n");
    const std::string bytes = ReadAll(path);
    ASSERT_FALSE(bytes.empty());

    // The picture: the symbol plus an 8-pixel margin on each side.
    const int side = symbol.Size * OutputModuleSize(c.Dpi, c.Module, 96) + 16;
    // side is the symbol's pixels plus 16, an 8-pixel margin on each side. For example, 21 modules
    // of 6 pixels give 142.
    const std::string sideText = std::to_string(side);
    if (c.Extension == "bmp" || c.Extension == "png") {
        // identify prints resolution.x in pixels per centimetre, and ×100 turns that into pixels
        // per metre. For a BMP that must equal BitmapPixelsPerMeter, and for a PNG dpi / 0.0254
        // rounded: 300 dpi gives 11811.
        const std::string ppcm =
            std::to_string(c.Extension == "bmp" ? BitmapPixelsPerMeter(c.Dpi) : std::lround(c.Dpi / 0.0254));
        EXPECT_EQ(Program("identify",
                          {"-units", "PixelsPerCentimeter", "-format", "%w %h %[fx:round(resolution.x*100)]", path}),
                  sideText + " " + sideText + " " + ppcm);
        // Bits a pixel: the BMP header's, or the PNG's bit depth times its channels.
        if (c.Extension == "bmp") {
            // In a BMP the bits per pixel are stored as 16 bits at offset 28 of the file.
            EXPECT_EQ(U16(bytes, 28), c.BitsPerPixel);
        } else {
            // In a PNG, bytes 24 and 25 are the IHDR chunk's bit depth and colour type, after the
            // 8-byte signature and the chunk's length, type, width and height.
            const int depth = static_cast<uint8_t>(bytes.at(24)), colourType = static_cast<uint8_t>(bytes.at(25));
            // Colour type 2 is counted as three channels, 6 as four, and every other type as one.
            const int channels = colourType == 2 ? 3 : colourType == 6 ? 4 : 1;
            EXPECT_EQ(depth * channels, c.BitsPerPixel) << "colour type " << colourType;
        }
        // Two colours, the symbol's and white, however the file stores them.
        std::string colours = Program("convert", {path, "-format", "%c", "histogram:info:-"});
        // Collects the six characters after each '#' in convert's histogram. Two colours listed as
        // dark and then white give "000000 FFFFFF ".
        std::string hexes;
        for (size_t at = colours.find('#'); at != std::string::npos; at = colours.find('#', at + 1))
            hexes += colours.substr(at + 1, 6) + " ";
        EXPECT_EQ(hexes, c.Dark + " FFFFFF ") << colours;
        // zbar must decode exactly the text that was given, which also means that the colour and
        // the resolution leave the symbol readable.
        EXPECT_EQ(Zbar(path), c.Text);
    } else if (c.Extension == "svg") {
        // The SVG is rendered at the case's resolution, so its pixel size can be held to the same
        // side as a bitmap's.
        const std::string png = dir / "svg.png";
        const std::string dpi = std::to_string(c.Dpi);
        // The conversion is done for its file only. If rsvg-convert fails, Program has already
        // recorded the failure.
        Program("rsvg-convert", {"--dpi-x", dpi, "--dpi-y", dpi, "-o", png, path});
        EXPECT_EQ(Program("identify", {"-format", "%w %h", png}), sideText + " " + sideText);
        EXPECT_EQ(Zbar(png), c.Text);
    } else {
        // An Enhanced Metafile: its signature, its size, its end record, and a
        // frame (0.01 mm) that gives the picture its size at the resolution.
        ASSERT_GE(bytes.size(), 108);
        // The first record of an Enhanced Metafile is the header, of record type 1.
        EXPECT_EQ(At(bytes, 0), 1);
        // The header's signature field, at offset 40, holds " EMF".
        EXPECT_EQ(bytes.substr(40, 4), std::string(" EMF"));
        // The header's byte count, at offset 48, must equal the file's size, so nothing is missing
        // and nothing trails.
        EXPECT_EQ(At(bytes, 48), bytes.size());
        // The end-of-file record is 20 bytes long, so when it comes last its type sits 20 bytes
        // before the end of the file.
        EXPECT_EQ(At(bytes, bytes.size() - 20), 14);  // EMR_EOF last
        // The frame is in hundredths of a millimetre: side pixels × 2540 / dpi. A 142-pixel side
        // at 300 dpi gives about 1202.3, and 2 units of slack allow for rounding.
        const double frame = side * 2540.0 / c.Dpi;
        // The frame's right and bottom edges sit 8 and 12 bytes into the frame rectangle at offset
        // 24. Its left and top, checked next, must be 0.
        EXPECT_NEAR(At(bytes, 24 + 8), frame, 2.0);
        EXPECT_NEAR(At(bytes, 24 + 12), frame, 2.0);
        EXPECT_EQ(At(bytes, 24), 0);
        EXPECT_EQ(At(bytes, 28), 0);
        // The 96-dpi reference device (1920 x 1080 pixels on 508 x 286 mm),
        // its size in pixels rescaled to the resolution, axis by axis.
        EXPECT_EQ(At(bytes, 72), static_cast<int>(c.Dpi * 508 / 25.4));
        // The device size in pixels, at offsets 72 and 76, is scaled from millimetres and
        // truncated. At 300 dpi, 508 mm give 6000 and 286 mm give 3377.95, stored as 3377.
        EXPECT_EQ(At(bytes, 76), static_cast<int>(c.Dpi * 286 / 25.4));
        // The drawing's bounds: the symbol, 8 units in.
        EXPECT_EQ(At(bytes, 8), 8);
        // The bounds are inclusive pixel edges. The symbol starts 8 in and its last pixel is at
        // side - 8 - 1, for example 133 for a side of 142.
        EXPECT_EQ(At(bytes, 12), 8);
        EXPECT_EQ(At(bytes, 16), side - 9);
        EXPECT_EQ(At(bytes, 20), side - 9);
        // And it reads back through the tool's own metafile reader.
        const TRun check = Tool({"--check", path, "--", c.Text});
        // The tool's own reader must accept the metafile it wrote and find the same text in it.
        EXPECT_EQ(check.Exit, 0) << check.Err;
    }
}

// BitsPerPixel is 24 only for the coloured BMP. The coloured PNG is still expected at 1 bit,
// because its colour is held in the palette.
INSTANTIATE_TEST_SUITE_P(
    Cases, Formats,
    ::testing::Values(TFormatCase{"BmpVersion2",
                                  "Tarnwick v2",
                                  'M',
                                  6,
                                  300,
                                  {"--symversion", "2", "--mask", "5"},
                                  QRPackOptions(QR_LEVEL_M, 6, 2, 0, 0),
                                  "bmp",
                                  1},
                      TFormatCase{"BmpColourRotated",
                                  "colour, turned",
                                  'Q',
                                  3,
                                  150,
                                  {"--color", "208020", "--rotate", "1"},
                                  QRPackOptions(QR_LEVEL_Q, 0, 0, 1, 0),
                                  "bmp",
                                  24,
                                  "208020"},
                      TFormatCase{"PngHalfTurn",
                                  "png at 600",
                                  'H',
                                  2,
                                  600,
                                  {"--rotate", "3"},
                                  QRPackOptions(QR_LEVEL_H, 0, 0, 3, 0),
                                  "png",
                                  1},
                      TFormatCase{"PngBlue",
                                  "blue",
                                  'L',
                                  4,
                                  96,
                                  {"--color", "#000080"},
                                  QRPackOptions(QR_LEVEL_L, 0, 0, 0, 0),
                                  "png",
                                  1,
                                  "000080"},
                      TFormatCase{"Svg",
                                  "vector",
                                  'Q',
                                  6,
                                  300,
                                  {"--rotate", "2", "--color", "000080"},
                                  QRPackOptions(QR_LEVEL_Q, 0, 0, 2, 0),
                                  "svg",
                                  0},
                      TFormatCase{"SvgVersion5",
                                  "a larger vector symbol",
                                  'L',
                                  2,
                                  200,
                                  {"--symversion", "5"},
                                  QRPackOptions(QR_LEVEL_L, 0, 5, 0, 0),
                                  "svg",
                                  0},
                      TFormatCase{"Emf", "metafile", 'M', 6, 300, {}, QRPackOptions(QR_LEVEL_M, 0, 0, 0, 0), "emf", 0},
                      TFormatCase{"Emf600Mask3",
                                  "metafile at 600",
                                  'H',
                                  3,
                                  600,
                                  {"--mask", "3", "--color", "C00000"},
                                  QRPackOptions(QR_LEVEL_H, 4, 0, 0, 0),
                                  "emf",
                                  0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// The program's files: the tool's bytes are output/'s for the same symbol,
// with the program's monochrome rule (exact black) and its 96-dpi screen.

struct TSameCase {
    const char* Name;
    std::string Text;
    TArgs Arguments;
    uint32_t Options;
    int Module;
    int Dpi;
    // A Windows COLORREF, bytes laid out as 0x00BBGGRR, is passed to the output library. 0 is
    // exact black and selects the monochrome files.
    COLORREF Color;
};

// For each case, the same symbol made through the output library and through the tool must give
// identical bytes in BMP, PNG, SVG and EMF.
class SameAsProgram : public ::testing::TestWithParam<TSameCase> {};

TEST_P(SameAsProgram, EveryFormatByteIdentical)
{
    const TSameCase& c = GetParam();
    // The symbol is laid out for a 96-dpi screen, as the program lays it out, and then written at
    // the case's resolution.
    const TOutputSymbol symbol{Utf16(c.Text), c.Options, c.Module, c.Color, 96};
    TOutputError error;
    // Only exact black (Color 0) asks for the monochrome bitmap, so "000001" must come out as a
    // colour file.
    const std::optional<TBytes> bmp = WriteBitmap(symbol, c.Dpi, c.Color == 0, &error);
    const std::optional<TBytes> png = WritePng(symbol, c.Dpi, c.Color == 0, &error);
    const std::optional<TBytes> svg = WriteSvg(symbol, c.Dpi, &error);
    // The reference device is the one the EMF checks above assume: 1920 × 1080 pixels on 508 × 286
    // mm.
    std::optional<TBytes> emf = CreateMetafile(symbol, c.Dpi, TReferenceDevice{1920, 1080, 508, 286}, &error);
    ASSERT_TRUE(bmp && png && svg && emf) << Describe(error);
    // WriteMetafile is applied to the created bytes at the resolution, and must report success
    // before they are used as the expected file.
    ASSERT_TRUE(WriteMetafile(*emf, c.Dpi));

    TFolder dir;
    // The expected bytes are computed once, before the loop. The tool then runs once per extension
    // with the same options.
    const std::pair<std::string, std::string> expected[] = {
        {"bmp", Bytes(*bmp)}, {"png", Bytes(*png)}, {"svg", Bytes(*svg)}, {"emf", Bytes(*emf)}};
    for (const auto& [extension, bytes] : expected) {
        const std::string path = dir / ("same." + extension);
        // The module size and dpi are passed explicitly, so both sides use the same values
        // whatever the tool's defaults are.
        const TRun run = Tool(TArgs{"-o", path, "--module", std::to_string(c.Module), "--dpi", std::to_string(c.Dpi)} +
                              c.Arguments + TArgs{"--", c.Text});
        ASSERT_EQ(run.Exit, 0) << run.Err;
        EXPECT_TRUE(ReadAll(path) == bytes) << extension;
    }
}

// COLORREF reverses the byte order of the colour option: "FF0000" is 0x000000FF, "000001" is
// 0x00010000 and "204080" is 0x00804020. Levels L, M, Q and H pack as 0 to 3. In HalvesToEven,
// module 3 scaled from 96 to 144 dpi is 4.5 pixels, the tie that the case name refers to.
INSTANTIATE_TEST_SUITE_P(
    Cases, SameAsProgram,
    ::testing::Values(
        TSameCase{"Defaults", "Tarnwick", {}, 0, 6, 300, 0},
        TSameCase{
            "Version2M", "Tarnwick v2", {"--level", "M", "--symversion", "2"}, QRPackOptions(1, 0, 2, 0, 0), 6, 300, 0},
        TSameCase{"RedRotatedLeft",
                  "red",
                  {"--color", "FF0000", "--rotate", "1"},
                  QRPackOptions(0, 0, 0, 1, 0),
                  5,
                  150,
                  0x000000FF},
        TSameCase{"NearlyBlackIsColour", "almost black", {"--color", "000001"}, 0, 3, 200, 0x00010000},
        TSameCase{"Mask7LevelH", "mask seven", {"--mask", "7", "--level", "H"}, QRPackOptions(3, 8, 0, 0, 0), 1, 96, 0},
        TSameCase{"HalvesToEven", "4.5 pixels", {"--rotate", "2"}, QRPackOptions(0, 0, 0, 2, 0), 3, 144, 0},
        TSameCase{"WindowsLineEnds", "one\r\ntwo", {"--level", "Q"}, QRPackOptions(2, 0, 0, 0, 0), 13, 72, 0},
        TSameCase{"Hanzi",
                  std::string("汉字压缩模式"),
                  {"--hanzi", "--color", "204080"},
                  QRPackOptions(0, 0, 0, 0, 1),
                  6,
                  300,
                  0x00804020},
        TSameCase{"Version10",
                  "version ten",
                  {"--symversion", "10", "--rotate", "3"},
                  QRPackOptions(0, 0, 10, 3, 0),
                  2,
                  600,
                  0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// The terminal: the drawing parsed back into modules here, independently of
// the tool, and compared with the library's modules.

// Half blocks back to a grid: two rows a line, blanks and missing columns light.
std::vector<std::vector<bool>> ParseBlocks(const std::string& Drawing, bool Invert, std::string* Problem)
{
    // Split at '\n'. A final line end does not add an empty line, because the loop stops once from
    // reaches the end.
    std::vector<std::string> lines;
    for (size_t from = 0; from < Drawing.size();) {
        const size_t end = std::min(Drawing.find('\n', from), Drawing.size());
        lines.push_back(Drawing.substr(from, end - from));
        from = end + 1;
    }
    // Each text line becomes two rows: the upper half of each character and then its lower half.
    std::vector<std::vector<bool>> rows;
    for (const std::string& line : lines) {
        std::vector<bool> upper, lower;
        // The line is read as UTF-16, so each block character counts as one column even though it
        // is three bytes of UTF-8.
        for (const char16_t u : Utf16(line)) {
            // U+2580 is the upper half block, U+2584 the lower half block and U+2588 the full
            // block. A space is light in both halves.
            const bool top = u == u'\u2580' || u == u'\u2588';
            const bool bottom = u == u'\u2584' || u == u'\u2588';
            // Any other character is reported, and only the last one found is kept. It is still
            // counted as light in both rows, so the grid keeps its width.
            if (!top && !bottom && u != u' ') {
                char text[40];
                std::snprintf(text, sizeof text, "unexpected character U+%04x", static_cast<unsigned>(u));
                *Problem = text;
            }
            // With Invert set, the comparison with Invert turns every value over, so a drawing
            // with light modules on dark parses to the same grid.
            upper.push_back(top != Invert);
            lower.push_back(bottom != Invert);
        }
        rows.push_back(upper);
        rows.push_back(lower);
    }
    return rows;
}

struct TTerminalCase {
    const char* Name;
    std::string Text;
    TArgs Arguments;
    uint32_t Options;
    bool Invert;
    // L by default, because most cases pass no --level and the summary line reports the tool's
    // default level.
    char Level = 'L';
};

// Parses the terminal drawing back into modules and compares it with the library's grid, with a
// 4-module quiet zone on every side.
class Terminal : public ::testing::TestWithParam<TTerminalCase> {};

TEST_P(Terminal, DrawsTheLibrarysModulesWithAQuietZone)
{
    const TTerminalCase& c = GetParam();
    // No -o and no file: the drawing goes to standard output and the summary to standard error.
    const TRun run = Tool(c.Arguments + TArgs{"--", c.Text});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    const TLibrarySymbol symbol = Library(c.Text, c.Options);
    // The summary on the terminal still reports module 6 at 300 dpi, the sizes a file would get.
    EXPECT_EQ(run.Err, ExpectedSummary(symbol, c.Level, 6, 300) + "\n");

    std::string problem;
    // The parse ignores the tool's own notion of modules and rebuilds the grid from the characters
    // alone.
    const std::vector<std::vector<bool>> rows = ParseBlocks((run.Out), c.Invert, &problem);
    ASSERT_TRUE(problem.empty()) << problem;
    // side adds 4 quiet modules on each side. Version 1 gives 21 + 8 = 29, drawn as 15 lines, or
    // 30 half rows.
    const int n = symbol.Size, side = n + 8;
    // Two rows a line: the odd count of rows ends in a half line.
    ASSERT_EQ(rows.size(), static_cast<size_t>(side + 1));
    // Only the first side rows are compared. The extra half row that the odd side leaves at the
    // end is not checked here.
    for (int y = 0; y < side; ++y) {
        ASSERT_EQ(rows[y].size(), static_cast<size_t>(side)) << "row " << y;
        for (int x = 0; x < side; ++x) {
            // A module is dark only inside the symbol's area and only where the library's grid is
            // dark. All of the quiet zone must be light.
            const bool inside = x >= 4 && y >= 4 && x < n + 4 && y < n + 4;
            const bool dark = inside && symbol.Dark[y - 4][x - 4];
            ASSERT_EQ(rows[y][x], dark) << "module " << x << "," << y;
        }
    }
    // Finder patterns in three corners whatever the rotation: dark ring, light
    // ring, dark 3 x 3 core. One corner has none.
    const auto finderAt = [&](int X0, int Y0) {
        // Checks a 7 × 7 finder pattern at (X0, Y0) in symbol coordinates, shifted 4 for the quiet
        // zone.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x) {
                // ring is the distance from the centre (3, 3) in the larger of the two axes. Rings
                // 0 and 1 form the dark 3 × 3 core, ring 2 the light ring and ring 3 the dark
                // outer ring.
                const int ring = std::max(std::abs(x - 3), std::abs(y - 3));
                if (rows[4 + Y0 + y][4 + X0 + x] != (ring != 2))
                    return false;
            }
        return true;
    };
    // far is where the far corner's finder starts: for 21 modules, 14.
    const int far = n - 7;
    // The booleans add up as 0 or 1, so exactly three corners must match, whichever corner the
    // rotation left empty.
    const int finders = finderAt(0, 0) + finderAt(far, 0) + finderAt(0, far) + finderAt(far, far);
    EXPECT_EQ(finders, 3);
}

// The rotations 2 and 3 and version 7 move the finders and add version information. Inverted runs
// the same comparison through the flipped parse.
INSTANTIATE_TEST_SUITE_P(
    Cases, Terminal,
    ::testing::Values(
        TTerminalCase{"Default", "terminal", {}, 0, false}, TTerminalCase{"Dash", "dash", {"-o", "-"}, 0, false},
        TTerminalCase{"RotatedRight", "turned right", {"--rotate", "2"}, QRPackOptions(0, 0, 0, 2, 0), false},
        TTerminalCase{
            "HalfTurnLevelH", "half turn", {"--rotate", "3", "--level", "H"}, QRPackOptions(3, 0, 0, 3, 0), false, 'H'},
        TTerminalCase{"Version7",
                      "version 7 carries version information",
                      {"--symversion", "7"},
                      QRPackOptions(0, 0, 7, 0, 0),
                      false},
        TTerminalCase{"Inverted", "inverted", {"--invert"}, 0, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// --verify and --check: a good picture passes, a damaged or different one fails.

struct TVerifyCase {
    const char* Name;
    TArgs Arguments;
    // The value of TARNWICK_CODEPAGE for the tool. Empty leaves the test's environment as it is.
    std::string CodePage;
};

// Each case must exit with 0 and say "verified: " on standard error, across formats, the terminal,
// code pages and hanzi.
class VerifyGood : public ::testing::TestWithParam<TVerifyCase> {};

TEST_P(VerifyGood, Passes)
{
    const TVerifyCase& c = GetParam();
    TFolder dir;
    TArgs arguments;
    for (const std::string& a : c.Arguments)
        arguments.push_back(ReplaceDir(a, dir));
    // No standard input is given. Gbk and ShiftJisKanji run under code pages 936 and 932.
    const TRun run = Tool(arguments, {}, c.CodePage);
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_TRUE(Contains(run.Err, "verified: ")) << run.Err;
}

// Version40 at one pixel a module runs the read-back on the largest symbol.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerifyGood,
    ::testing::Values(
        TVerifyCase{"Bmp", {"--verify", "-o", "DIR/v.bmp", "verify me"}, {}},
        TVerifyCase{"PngColour", {"--verify", "-o", "DIR/v.png", "--color", "800000", "--level", "Q", "colour"}, {}},
        TVerifyCase{"Emf", {"--verify", "-o", "DIR/v.emf", "--rotate", "1", "metafile"}, {}},
        TVerifyCase{"Terminal", {"--verify", "terminal"}, {}},
        TVerifyCase{"TerminalInverted", {"--verify", "--invert", "-o", "-", "inverted"}, {}},
        TVerifyCase{"Utf8Text", {"--verify", "-o", "DIR/u.png", std::string("汉字 и ü\r\nline")}, {}},
        TVerifyCase{"Gbk", {"--verify", "-o", "DIR/g.bmp", std::string("汉字")}, "936"},
        TVerifyCase{"ShiftJisKanji", {"--verify", "-o", "DIR/k.bmp", std::string("漢字テスト")}, "932"},
        TVerifyCase{"Hanzi", {"--verify", "--hanzi", "-o", "DIR/h.png", std::string("汉字压缩模式")}, {}},
        TVerifyCase{
            "Version40", {"--verify", "-o", "DIR/big.png", "--symversion", "40", "--module", "1", "forty"}, {}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Flips a square of pixels in a 1-bit BMP: Modules a side, from module (X, Y).
// The bits are flipped in place, so the palette (black, white) turns each
// pixel into the other colour. Empty when the file is not such a BMP.
std::string FlipModules(const std::string& Bmp, int ModulePixels, int X, int Y, int Modules)
{
    // Only an uncompressed 1-bit BMP is handled: at least the 54-byte header, the "BM" magic and a
    // bit count of 1.
    if (Bmp.size() < 54 || Bmp.compare(0, 2, "BM") != 0 || U16(Bmp, 28) != 1) {
        ADD_FAILURE() << "not a 1-bit BMP";
        return {};
    }
    // Offsets from the BMP header: pixel data at 10, width at 18 and height at 22, all read as
    // little-endian 32-bit values.
    const int32_t offset = At(Bmp, 10), width = At(Bmp, 18), height = At(Bmp, 22);
    const int rows = std::abs(height);
    // Each row is padded to a multiple of 4 bytes. A 142-pixel width takes (142 + 31) / 32 × 4 =
    // 20 bytes.
    const size_t stride = (static_cast<size_t>(width) + 31) / 32 * 4;
    // The pixel data must reach through the last row, otherwise the flips could write past the end
    // of the file.
    if (offset < 54 || Bmp.size() < offset + stride * rows) {
        ADD_FAILURE() << "the BMP is cut off";
        return {};
    }
    // Works on a copy, so the good bytes are left unchanged.
    std::string out = Bmp;
    // The pixel rows cover Modules modules from module Y, shifted past the 8-pixel margin. At 6
    // pixels a module, module 9 begins at pixel 62.
    for (int y = 8 + Y * ModulePixels; y < 8 + (Y + Modules) * ModulePixels; ++y) {
        // Rows are stored from the bottom unless the height is negative.
        const size_t row = height > 0 ? static_cast<size_t>(rows - 1 - y) : static_cast<size_t>(y);
        // Pixels within a byte run from the most significant bit, so pixel x is bit 0x80 >> (x %
        // 8) of byte x / 8.
        for (int x = 8 + X * ModulePixels; x < 8 + (X + Modules) * ModulePixels; ++x)
            out[offset + row * stride + x / 8] ^= static_cast<char>(0x80 >> (x % 8));
    }
    return out;
}

struct TDamageCase {
    // Damage turns the good BMP into the file to check.
    const char* Name;
    // Makes the file to check from a good BMP of "damage me" (version 1-L,
    // modules of 6 pixels at 96 dpi).
    std::function<std::string(const std::string&)> Damage;
    // The text and options for --check. They can differ from the good file's, to test a mismatch.
    TArgs Arguments;  // for --check besides the file
    int Exit;
    const char* Says;
};

// Writes a good BMP, damages it with the case's function, and runs --check on the result.
class Check : public ::testing::TestWithParam<TDamageCase> {};

TEST_P(Check, CatchesDamage)
{
    const TDamageCase& c = GetParam();
    TFolder dir;
    const std::string good = dir / "good.bmp";
    // Written at 96 dpi, so modules are 6 pixels, the size that FlipModules is called with.
    const TRun write = Tool({"-o", good, "--dpi", "96", "--", "damage me"});
    ASSERT_EQ(write.Exit, 0) << write.Err;
    const std::string damaged = dir / "damaged.bmp";
    // Damage functions that fail give an empty string. The check then sees an empty file and the
    // expected message does not match.
    WriteAll(damaged, c.Damage(ReadAll(good)));
    const TRun run = Tool(TArgs{"--check", damaged} + c.Arguments);
    EXPECT_EQ(run.Exit, c.Exit) << run.Err;
    EXPECT_TRUE(Contains(run.Err, (c.Says))) << run.Err;
}

// A symbol of "damage mE", the same length as the good text, which differs only at its ninth
// character.
std::string OtherText(const std::string&)
{
    // Made at 96 dpi and monochrome like the good file. If the library fails, the empty result
    // becomes an empty file.
    return Bytes(WriteBitmap({u"damage mE", 0, 6, 0, 96}, 96, true, nullptr).value_or(TBytes()));
}

// Exit 3 is used for every case where the file does not read back as the text, from a wrong level
// to a damaged picture.
INSTANTIATE_TEST_SUITE_P(
    Cases, Check,
    ::testing::Values(
        TDamageCase{"Untouched", [](const std::string& b) { return b; }, {"damage me"}, 0, "reads back as the text"},
        TDamageCase{"WrongText",
                    [](const std::string& b) { return b; },
                    {"damage you"},
                    3,
                    "it reads \"damage me\" where the text is \"damage you\""},
        TDamageCase{"OtherSymbol", OtherText, {"damage me"}, 3, "first difference at character 9"},
        TDamageCase{"WrongLevel",
                    [](const std::string& b) { return b; },
                    {"--level", "H", "damage me"},
                    3,
                    "at level L where level H was asked for"},
        // A 6 x 6 block of the data region flipped: more than level L corrects.
        TDamageCase{"BlockFlipped",
                    [](const std::string& b) { return FlipModules(b, 6, 9, 9, 6); },
                    {"damage me"},
                    3,
                    "no QR Code symbol could be read from it"},
        // A finder pattern inverted: the symbol cannot be located.
        TDamageCase{"FinderGone",
                    [](const std::string& b) { return FlipModules(b, 6, 0, 0, 7); },
                    {"damage me"},
                    3,
                    "no QR Code symbol could be read from it"},
        // A 2 x 2 block: within what level L corrects, so it still reads as the text.
        TDamageCase{"CorrectableDamage",
                    [](const std::string& b) { return FlipModules(b, 6, 9, 9, 2); },
                    {"damage me"},
                    0,
                    "reads back as the text"},
        // A cut-off bitmap is refused as such, not decoded from what there is of it.
        TDamageCase{
            "Truncated", [](const std::string& b) { return b.substr(0, 200); }, {"damage me"}, 3, "the BMP is cut off"},
        TDamageCase{"NotAPicture",
                    [](const std::string&) { return std::string("damage me\n"); },
                    {"damage me"},
                    3,
                    "not a PNG, BMP or EMF picture"},
        TDamageCase{"MetafileCut",
                    [](const std::string&) {
                        // The metafile is made at 96 dpi with a default reference device.
                        std::optional<TBytes> emf = CreateMetafile({u"damage me", 0, 6, 0, 96}, 96, TReferenceDevice{});
                        // Removing the last 20 bytes removes exactly the end-of-file record and
                        // nothing else.
                        return emf ? Bytes(*emf).substr(0, emf->size() - 20) : std::string();
                    },
                    {"damage me"},
                    3,
                    "no end record"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The bytes, not only the characters: a GBK symbol checked under UTF-8 differs.
TEST(Check, ComparesTheCodePagesBytes)
{
    TFolder dir;
    const std::string path = dir / "gbk.bmp";
    // Written under code page 936, where "汉字" is GBK's 4 bytes.
    ASSERT_EQ(Tool({"-o", path, std::string("汉字")}, {}, "936").Exit, 0);
    EXPECT_EQ(Tool({"--check", path, std::string("汉字")}, {}, "936").Exit, 0);
    // Under 65001 the same two characters are UTF-8's 6 bytes, so the check fails on the byte
    // count even though the characters match.
    const TRun utf8 = Tool({"--check", path, std::string("汉字")}, {}, "65001");
    EXPECT_EQ(utf8.Exit, 3);
    EXPECT_TRUE(Contains(utf8.Err, "it holds 4 bytes where the text makes 6")) << utf8.Err;
}

// ---------------------------------------------------------------------------
// Characters the code page cannot hold: one warning line, the file written
// and the exit status as without it.

struct TReplacedCase {
    const char* Name;
    TArgs Arguments;  // before the text
    std::string Text;
    std::string CodePage;
    // The one warning line expected, compared whole. An empty string means no line may mention a
    // warning.
    const char* Warning;  // the line on standard error; empty: none
};

// Each case must still exit with 0 and write the file, with only the warning added.
class Replaced : public ::testing::TestWithParam<TReplacedCase> {};

TEST_P(Replaced, OneWarningLineAndTheSameStatus)
{
    const TReplacedCase& c = GetParam();
    TFolder dir;
    const std::string path = dir / "a.png";
    // The text is the last argument, after any case options such as --hanzi.
    const TRun run = Tool(TArgs{"-o", path} + c.Arguments + TArgs{c.Text}, {}, c.CodePage);
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_TRUE(fs::exists(path));
    // Counts the standard-error lines that contain "warning" and keeps the last one. A final line
    // with no line end is counted too.
    int warnings = 0;
    std::string line;
    for (size_t start = 0, end; start < run.Err.size(); start = end + 1) {
        end = run.Err.find('\n', start);
        if (end == std::string::npos)
            end = run.Err.size();
        if (Contains(run.Err.substr(start, end - start), "warning")) {
            ++warnings;
            line = run.Err.substr(start, end - start);
        }
    }
    // An empty Warning expects zero warning lines, any other exactly one. line stays empty in the
    // first case, so it also equals Warning.
    EXPECT_EQ(warnings, *c.Warning != '\0' ? 1 : 0) << run.Err;
    EXPECT_EQ(line, c.Warning) << run.Err;
    // The symbol as the library makes it: the replacement stands.
    if (c.CodePage == "932" && c.Text == "Héllo") {
        // Only the Héllo case under 932 is decoded: the replacement in the symbol must be a
        // literal "?".
        EXPECT_EQ(Zbar(path), "H?llo");
    }
}

// HanziSwitchOn shows that --hanzi judges the text by code page 936 instead of the one the
// environment names.
INSTANTIATE_TEST_SUITE_P(
    Cases, Replaced,
    ::testing::Values(
        TReplacedCase{"Latin",
                      {},
                      "Héllo",
                      "932",
                      "tarnwick: warning: code page 932 lacks 1 character of the text: the symbol holds \"?\" or a "
                      "look-alike instead"},
        TReplacedCase{"Hanzi",
                      {},
                      "Grüße € 你好",
                      "1252",
                      "tarnwick: warning: code page 1252 lacks 2 characters of the text: the symbol holds \"?\" or a "
                      "look-alike instead; --hanzi keeps 2 of them"},
        TReplacedCase{"BestFit",
                      {},
                      "Ā",
                      "1252",
                      "tarnwick: warning: code page 1252 lacks 1 character of the text: the symbol holds \"?\" or a "
                      "look-alike instead"},
        TReplacedCase{"HanziSwitchOn",
                      {"--hanzi"},
                      "Grüße 你好",
                      "1252",
                      "tarnwick: warning: code page 936 lacks 1 character of the text: the symbol holds \"?\" or a "
                      "look-alike instead"},
        TReplacedCase{"NoneUnder1252", {}, "Grüße €", "1252", ""}, TReplacedCase{"NoneUnder936", {}, "你好", "936", ""},
        TReplacedCase{"NoneUnderUtf8", {}, "Grüße € 你好", "65001", ""}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// Files are replaced whole or not at all.

TEST(Files, FailureLeavesAnExistingFileWhole)
{
    // A failed run must leave an earlier good file untouched, whether the failure is in the text,
    // in the options or in where the file goes.
    TFolder dir;
    const std::string path = dir / "keep.bmp";
    ASSERT_EQ(Tool({"-o", path, "first"}).Exit, 0);
    const std::string first = ReadAll(path);
    ASSERT_FALSE(first.empty());
    // Exit 1, a text too long for any version.
    EXPECT_EQ(Tool({"-o", path, kTooLongForL}).Exit, 1);
    EXPECT_TRUE(ReadAll(path) == first);
    // Exit 2, a refused option. The existing file must be exactly as before.
    EXPECT_EQ(Tool({"-o", path, "--dpi", "0", "x"}).Exit, 2);
    EXPECT_TRUE(ReadAll(path) == first);
    // A directory where the file should go: nothing is written at all.
    const std::string blocked = dir / "blocked.bmp";
    // A directory takes the file's name, so the final file cannot be placed there.
    ASSERT_TRUE(fs::create_directory(dir.Path / "blocked.bmp"));
    const TRun run = Tool({"-o", blocked, "x"});
    EXPECT_EQ(run.Exit, 4);
    EXPECT_TRUE(Contains(run.Err, "cannot write")) << run.Err;
    // The directory is still there and still a directory after the failed write.
    EXPECT_TRUE(fs::is_directory(blocked));
    // Only the file itself is in the directory: no temporary left behind.
    EXPECT_EQ(dir.Names(), TArgs({"blocked.bmp", "keep.bmp"}));
}

// A large version-20 PNG is followed by a short one. Byte equality with a fresh PNG shows that no
// tail of the longer file is left.
TEST(Files, ReplacesALongerFileCompletely)
{
    TFolder dir;
    const std::string path = dir / "replace.png";
    ASSERT_EQ(Tool({"-o", path, "--symversion", "20", "long"}).Exit, 0);
    ASSERT_EQ(Tool({"-o", path, "short"}).Exit, 0);
    // The expected bytes use the tool's defaults: options 0, module 6, black, a 96-dpi screen,
    // written at 300 dpi.
    EXPECT_TRUE(ReadAll(path) == Bytes(WritePng({u"short", 0, 6, 0, 96}, 300, true, nullptr).value_or(TBytes())));
}

// A write cut short (here by a file-size limit of 512 bytes, its signal
// ignored): the tool says why, a new file is not left behind, and an
// existing one stays as it was, with no temporary beside it.
TEST(Files, WriteCutShortLeavesNothingOrTheOldFile)
{
    // Runs once with no file at the path and once with a file already there.
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "existing file" : "new file");
        TFolder dir;
        const std::string path = dir / "cut.png";
        std::string old;
        if (existing) {
            ASSERT_EQ(Tool({"-o", path, "old"}).Exit, 0);
            old = ReadAll(path);
        }
        // The shell sets SIGXFSZ to be ignored, so that going over the limit makes write fail with
        // EFBIG instead of killing the tool. An ignored signal stays ignored across exec. In sh,
        // ulimit -f counts 512-byte blocks, and exec "$0" "$@" replaces the shell with the tool
        // and its arguments.
        const TRun run = Spawn("sh",
                               {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"", TARNWICK_TOOL, "-o", path,
                                "--symversion", "10", "larger than 512 bytes"},
                               {}, true);
        // Exit 4, as for any file that cannot be written.
        EXPECT_EQ(run.Exit, 4);
        // The message must carry the path and the system's text for EFBIG.
        EXPECT_TRUE(Contains(run.Err, "cannot write " + path + ": " + std::strerror(EFBIG))) << run.Err;
        // For a new file, the folder must be empty. For an existing one, only that file may
        // remain.
        EXPECT_EQ(dir.Names(), existing ? TArgs({"cut.png"}) : TArgs());
        if (existing) {
            EXPECT_TRUE(ReadAll(path) == old);
        }
    }
}

TEST(Files, UnwritableDirectoryLeavesTheFile)
{
    // A root process can write into a directory whose permissions forbid it, so the case cannot
    // fail as intended.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only directories";
    TFolder dir;
    const std::string path = dir / "ro.bmp";
    ASSERT_EQ(Tool({"-o", path, "first"}).Exit, 0);
    const std::string first = ReadAll(path);
    // Owner read and execute only: the file can still be read, but no entry in the folder can be
    // created or replaced.
    fs::permissions(dir.Path, fs::perms::owner_read | fs::perms::owner_exec);
    const TRun run = Tool({"-o", path, "second"});
    // Permissions are restored right after the run, before any check, so the folder is writable
    // again whatever the checks find.
    fs::permissions(dir.Path, fs::perms::owner_all);
    EXPECT_EQ(run.Exit, 4);
    EXPECT_TRUE(ReadAll(path) == first);
}

// ---------------------------------------------------------------------------
// --content: the kinds' fields as options, the text each makes read back by
// zbar as exact bytes, refusals naming the option, the password kept out of
// every message, and CSV batches whose columns are the fields.

// The symbol's bytes exactly as zbar reads them: no character set guessed,
// no line end added.
// --size: the largest whole-pixel module that keeps the symbol within the
// length asked, at the resolution; the file and the report line agree, in
// every format, and the margin comes on top.
TEST(PrintReady, SizeMarginAndFormatsAgree)
{
    TFolder dir;
    struct TCase {
        const char* Why;
        TArgs Arguments;
        // The expected pixels per module for a 21-module symbol.
        int ModulePixels;  // 21 modules
        // The margin in pixels on each side. The case with "--margin 4" at 28 pixels a module
        // gives 112.
        int Margin;        // pixels
        const char* Says;
    };
    // In the second case, 600 pixels / 21 is 28.57, so modules are 28 pixels; 588 pixels at 600
    // dpi are 24.9 mm. With no --size, 19 pixels a module gives 399 pixels, or 33.8 mm at 300 dpi.
    const TCase cases[] = {
        // 30 mm at 300 dpi is 354.3 pixels: 16 a module, 28.4 mm.
        {"30 mm at 300 dpi", {"--size", "30mm"}, 16, 8, "28.4 x 28.4 mm at 300 dpi"},
        {"an inch at 600 dpi, 4-module margin",
         {"--size", "1in", "--dpi", "600", "--margin", "4"},
         28,
         112,
         "24.9 x 24.9 mm at 600 dpi"},
        {"no margin", {"--margin", "0"}, 19, 0, "33.8 x 33.8 mm"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // The expected width: for example 21 × 16 + 2 × 8 = 352 pixels.
        const int side = 21 * c.ModulePixels + 2 * c.Margin;
        // Only the second case has "--dpi" at index 2, so it alone is measured at 600 dpi.
        const int dpi = c.Arguments.size() > 2 && c.Arguments[2] == "--dpi" ? 600 : 300;
        // Each format is written, drawn at the resolution where it is not already a bitmap, and
        // then measured.
        for (const char* format : {"png", "pdf", "eps", "svg"}) {
            SCOPED_TRACE(format);
            const std::string path = (dir.Path / (std::string("s.") + format)).string();
            const TRun run = Tool(c.Arguments + TArgs{"-o", path, "sized"});
            ASSERT_EQ(run.Exit, 0) << run.Err;
            EXPECT_TRUE(Contains(run.Err, c.Says)) << run.Err;
            // The drawn page is written to one shared file and overwritten by each vector format
            // in turn.
            const std::string png = (dir.Path / "drawn.png").string();
            const std::string r = std::to_string(dpi);
            // PDF is drawn by pdftoppm, EPS by Ghostscript cropped to its bounding box, and SVG by
            // rsvg-convert, all at the case's resolution.
            if (std::string(format) == "png")
                EXPECT_EQ(Program("identify", {"-format", "%w", path}), std::to_string(side));
            else if (std::string(format) == "pdf")
                Program("pdftoppm", {"-r", r, "-png", "-singlefile", path, (dir.Path / "drawn").string()});
            else if (std::string(format) == "eps")
                Program("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=pnggray", "-r" + r,
                               "-sOutputFile=" + png, path});
            else
                Program("rsvg-convert", {"--dpi-x", r, "--dpi-y", r, "-o", png, path});
            // A PNG is measured as written. The others are measured through their drawing.
            const std::string drawn = std::string(format) == "png" ? path : png;
            // The "0" prefix turns an empty result from a failed identify into 0 instead of an
            // exception from stoi.
            const int width = std::stoi("0" + Program("identify", {"-format", "%w", drawn}));
            // One pixel of slack allows for rounding in the renderers.
            EXPECT_NEAR(width, side, 1);
            EXPECT_EQ(Zbar(drawn), "sized");
        }
    }
}

// A sheet of labels: each copy centred in its cell of the grid, measured on
// the page as poppler draws it; the page the size asked for.
TEST(PrintReady, SheetPutsACopyInEveryCell)
{
    TFolder dir;
    const std::string pdf = (dir.Path / "sheet.pdf").string();
    const TRun run = Tool({"--sheet", "A4", "--grid", "3x8", "--page-margin", "10mm", "--gap", "2mm", "--size", "20mm",
                           "--margin", "2", "-o", pdf, "LBL-0001"});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    // 3 columns × 8 rows gives 24 copies. A4 is reported as 210.0 × 297.0 mm.
    EXPECT_TRUE(Contains(run.Err, "24 on a 210.0 x 297.0 mm page")) << run.Err;
    // A4 in PostScript points, 72 to the inch, as pdfinfo reports it.
    EXPECT_TRUE(Contains(Program("pdfinfo", {pdf}), "595.276 x 841.89 pts (A4)"));
    // Drawn at 300 dpi in grey to a single PGM, page.pgm.
    Program("pdftoppm", {"-r", "300", "-gray", "-singlefile", pdf, (dir.Path / "page").string()});
    const std::string page = (dir.Path / "page.pgm").string();
    // Cells of (210 - 2 x 10 - 2 x 2) / 3 by (297 - 2 x 10 - 7 x 2) / 8 millimetres, in pixels at 300 dpi.
    const auto pixels = [](double Millimetres) { return Millimetres * 300 / 25.4; };
    // 62 mm wide and 32.875 mm high: 10 mm page margins on both sides, 2 mm gaps between the 3
    // columns and between the 8 rows.
    const double cellWidth = (210.0 - 20 - 4) / 3, cellHeight = (297.0 - 20 - 14) / 8;
    // Four cells, among them the first, the last column of the first row, one in the middle and
    // the last row.
    for (const auto& [column, row] : {std::pair{0, 0}, std::pair{2, 0}, std::pair{1, 4}, std::pair{2, 7}}) {
        SCOPED_TRACE(testing::Message() << "cell " << column << ", " << row);
        // A cell's corner is the page margin plus its index times the cell size and the gap.
        // Column 2 starts at 10 + 2 × 64 = 138 mm.
        const double left = pixels(10 + column * (cellWidth + 2)), top = pixels(10 + row * (cellHeight + 2));
        const std::string crop = std::to_string(static_cast<int>(pixels(cellWidth))) + "x" +
                                 std::to_string(static_cast<int>(pixels(cellHeight))) + "+" +
                                 std::to_string(static_cast<int>(left)) + "+" + std::to_string(static_cast<int>(top));
        // The dark modules' bounding box within the cell: "WxH+X+Y".
        const std::string box = Program("convert", {page, "-crop", crop, "+repage", "-format", "%@", "info:"});
        int w = 0, h = 0, x = 0, y = 0;
        // sscanf must fill all four numbers, otherwise box is not in the "WxH+X+Y" form and the
        // checks below would use zeros.
        ASSERT_EQ(std::sscanf(box.c_str(), "%dx%d+%d+%d", &w, &h, &x, &y), 4) << box;
        // 20 mm at 300 dpi: 11 pixels a module, 231 for the 21 modules.
        EXPECT_NEAR(w, 231, 2);
        // The box's centre must lie within 2 pixels of the cell's centre, in both axes.
        EXPECT_NEAR(x + w / 2.0, pixels(cellWidth) / 2, 2);
        EXPECT_NEAR(y + h / 2.0, pixels(cellHeight) / 2, 2);
    }
}

// A batch onto a sheet: a row's symbol a cell in the rows' order, page after
// page, read back from poppler's pages by zbar; a row that makes no symbol is
// told and leaves no gap.
TEST(PrintReady, BatchSheetPutsARowInEachCell)
{
    TFolder dir;
    std::string rows = "label\n";
    // Row 3 is 3000 characters, too long for any symbol, so that row fails and the others go on.
    for (int i = 1; i <= 31; ++i)
        rows += (i == 3 ? std::string(3000, 'q') : "row " + std::to_string(i)) + "\n";
    WriteAll((dir.Path / "rows.csv").string(), rows);
    const std::string pdf = (dir.Path / "labels.pdf").string();
    const TRun run = Tool({"--batch", (dir.Path / "rows.csv").string(), "--column", "label", "--sheet", "A4", "--grid",
                           "3x8", "--size", "20mm", "-o", pdf});
    // Exit 1 because one row's text did not fit, even though 30 were written.
    EXPECT_EQ(run.Exit, 1) << run.Err;
    EXPECT_TRUE(Contains(run.Err, "row 3: the text does not fit")) << run.Err;
    EXPECT_TRUE(Contains(run.Err, "30 written, 1 failed")) << run.Err;
    // 30 symbols on 3 × 8 = 24 cells a page: 24 on the first page, 6 on the second.
    EXPECT_TRUE(Contains(run.Out, "30 symbols on 2 pages of 210.0 x 297.0 mm")) << run.Out;
    // qpdf's structural check: the file must be a valid PDF as well as readable by poppler.
    EXPECT_TRUE(Contains(Program("qpdf", {"--check", pdf}), "No syntax or stream encoding errors"));
    EXPECT_TRUE(Contains(Program("pdfinfo", {pdf}), "Pages:           2"));
    // pdftoppm names the pages page-1.pgm and page-2.pgm, which the cell lambda opens.
    Program("pdftoppm", {"-r", "150", "-gray", pdf, (dir.Path / "page").string()});
    // Cells of 70 by 37.125 millimetres, in pixels at 150 dpi.
    const auto cell = [&](int Page, int Column, int Row) {
        // With no page margin or gap, cells are 70 × 37.125 mm. At 150 dpi that is 413.4 × 219.2
        // pixels, cropped as 413 × 219 at multiples of those sizes.
        const std::string crop = "413x219+" + std::to_string(Column * 413) + "+" + std::to_string(Row * 219);
        // One crop file per page, overwritten by each cell read from that page.
        const std::string image = (dir.Path / ("cell" + std::to_string(Page) + ".pgm")).string();
        Program("convert",
                {(dir.Path / ("page-" + std::to_string(Page) + ".pgm")).string(), "-crop", crop, "+repage", image});
        return Zbar(image);
    };
    EXPECT_EQ(cell(1, 0, 0), "row 1");
    EXPECT_EQ(cell(1, 1, 0), "row 2");
    EXPECT_EQ(cell(1, 2, 0), "row 4");  // row 3 failed: row 4 takes its cell
    // Cell 24 of the first page holds row 25, because the failed row 3 takes no cell.
    EXPECT_EQ(cell(1, 2, 7), "row 25");
    EXPECT_EQ(cell(2, 0, 0), "row 26");
    // Page two's sixth cell, column 2 of its second row, holds the last row, 31.
    EXPECT_EQ(cell(2, 2, 1), "row 31");
}

// Colours are warned of, never refused; a BMP cannot be transparent.
TEST(PrintReady, ColoursWarnedOf)
{
    // Each case must exit with 0. Only the warning text differs, or its absence.
    TFolder dir;
    struct TCase {
        TArgs Arguments;
        const char* Warning;  // empty: none
    };
    // Yellow on white is about 1.07:1, so it is reported as 1.0:1. With --background none no
    // contrast warning is expected, even for yellow.
    const TCase cases[] = {
        {{"--color", "1e3a5f", "--background", "fff4b0"}, ""},
        {{"--color", "ffff00"}, "the contrast of the modules to the background is 1.0:1, below 3:1"},
        // 2.995:1 is below 3:1 and must not read as 3.0.
        {{"--color", "959595"}, "the contrast of the modules to the background is 2.9:1, below 3:1"},
        {{"--color", "ffffff", "--background", "000000"}, "the modules are lighter than the background"},
        {{"--background", "none", "-o", "DIR/a.bmp"}, "a BMP cannot be transparent"},
        {{"--background", "none", "--color", "ffff00"}, ""},
    };
    for (const TCase& c : cases) {
        TArgs arguments;
        for (const std::string& a : c.Arguments)
            arguments.push_back(ReplaceDir(a, dir));
        // A case without its own -o writes a.png, so the background and contrast checks apply to a
        // PNG.
        if (std::find(arguments.begin(), arguments.end(), "-o") == arguments.end())
            arguments = arguments + TArgs{"-o", (dir.Path / "a.png").string()};
        const TRun run = Tool(arguments + TArgs{"colours"});
        EXPECT_EQ(run.Exit, 0) << run.Err;
        // No line at all may contain "warning" when the case expects none.
        if (*c.Warning == 0)
            EXPECT_FALSE(Contains(run.Err, "warning")) << run.Err;
        else
            EXPECT_TRUE(Contains(run.Err, std::string("tarnwick: warning: ") + c.Warning)) << run.Err;
    }
}

// The terminal's quiet zone follows --margin: no blank line above the symbol without one.
TEST(PrintReady, TerminalMargin)
{
    // With no quiet zone, the first character is the corner of the top-left finder, dark in both
    // half rows.
    const TRun none = Tool({"--margin", "0", "edge"});
    ASSERT_EQ(none.Exit, 0);
    // U+2588 takes three bytes in UTF-8, so the first three bytes hold that one character.
    EXPECT_EQ(none.Out.substr(0, 3), "\u2588");  // the finder pattern's corner, dark in both half rows
    const TRun wide = Tool({"--margin", "6", "edge"});
    // Version 1 has 21 modules, and 6 quiet modules on each side give 33 columns. The first line
    // is quiet zone only, so 33 spaces come before its line end.
    EXPECT_EQ(wide.Out.find('\n'), static_cast<size_t>(21 + 12));  // 33 blank columns, then the line end
}

// "-Sbinary" keeps zbar from converting the character set, and the full output is returned without
// trimming, unlike Program.
std::string ZbarBytes(const std::string& Path)
{
    const TRun run = Spawn("zbarimg", {"--nodbus", "-q", "--raw", "-Sbinary", Path}, {}, true);
    EXPECT_EQ(run.Exit, 0) << "zbarimg " << Path << ": " << run.Err;
    return run.Out;
}

struct TContentCase {
    const char* Name;
    TArgs Arguments;   // --content and its fields, besides -o
    // Written out from each format's own rules: vCard, MECARD, mailto, iCalendar, geo, and the
    // Wi-Fi format.
    std::string Text;  // what the symbol holds, from the format's own description
};

// Each case builds content from the field options and compares zbar's exact bytes with the
// expected text.
class ContentFromOptions : public ::testing::TestWithParam<TContentCase> {};

TEST_P(ContentFromOptions, MakesTheFormatsExactText)
{
    const TContentCase& c = GetParam();
    TFolder dir;
    const std::string path = dir / "c.png";
    const TRun run = Tool(TArgs{"-o", path} + c.Arguments);
    ASSERT_EQ(run.Exit, 0) << run.Err;
    // Standard error starting with "version " means no warning came before the summary line.
    EXPECT_TRUE(run.Err.starts_with("version ")) << run.Err;  // no warning under UTF-8
    EXPECT_EQ(ZbarBytes(path), c.Text);
}

// Every vCard in these tests starts with these two lines, with CR LF line ends.
const std::string kVcardLines = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
// The fixed start of every event: calendar and event openings, the product line, and the UID and
// DTSTAMP given by kEventStamp.
const std::string kEventLines = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tasselgrid//Tasselgrid//EN\r\n"
                                "BEGIN:VEVENT\r\nUID:e1@example.org\r\nDTSTAMP:20260101T000000Z\r\n";
// UID and DTSTAMP are passed in, so the event text is the same on every run and can be compared
// byte for byte.
const TArgs kEventStamp = {"--uid", "e1@example.org", "--dtstamp", "20260101T000000Z"};

// In EventAllDay the end is given as the last day and written one day later. A start and end with
// times come out as UTC, with the Z suffix.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ContentFromOptions,
    ::testing::Values(
        // Wi-Fi: \ ; , : " escaped with a backslash; a name that reads as
        // hexadecimal quoted; T:nopass for an open network; H:true hidden.
        TContentCase{"WifiEscapes",
                     {"--content", "wifi", "--ssid", "Café;Bar", "--password", "p:ss\\wo,rd\""},
                     "WIFI:T:WPA;S:Café\\;Bar;P:p\\:ss\\\\wo\\,rd\\\";;"},
        TContentCase{
            "WifiHexNameWepHidden",
            {"--content", "wifi", "--ssid", "ABCD1234", "--security", "wep", "--password", "ABCDEF1234", "--hidden"},
            "WIFI:T:WEP;S:\"ABCD1234\";P:ABCDEF1234;H:true;;"},
        TContentCase{
            "WifiOpen", {"--content", "wifi", "--ssid", "Open", "--security", "none"}, "WIFI:T:nopass;S:Open;;"},
        TContentCase{
            "Link", {"--content", "link", "--url", "https://example.org/a?b=c&d=e"}, "https://example.org/a?b=c&d=e"},
        // vCard 3.0: ; , and line breaks escaped, CR LF line ends, a phone's
        // spaces dropped.
        TContentCase{"Contact",
                     {"--content", "contact", "--family", "Doe; Jr", "--given", "Jane, Q", "--org", "ACME", "--mobile",
                      "+1 555 0100", "--email", "jane@example.org", "--note", "two\nlines"},
                     kVcardLines +
                         "N:Doe\\; Jr;Jane\\, Q;;;\r\nFN:Jane\\, Q Doe\\; Jr\r\nORG:ACME\r\nTEL;TYPE=CELL:+15550100\r\n"
                         "EMAIL;TYPE=INTERNET:jane@example.org\r\nNOTE:two\\nlines\r\nEND:VCARD\r\n"},
        TContentCase{
            "ContactMecard",
            {"--content", "contact", "--form", "mecard", "--family", "Doe", "--given", "Jane", "--mobile", "+15550100"},
            "MECARD:N:Doe,Jane;TEL:+15550100;;"},
        // RFC 6068: "+" is literal in the format, so it is sent as %2B; a
        // space is %20; a line break %0D%0A.
        TContentCase{"Email",
                     {"--content", "email", "--to", "a@example.org", "--cc", "b@example.org", "--subject", "1+1 is 2",
                      "--body", "line1\nline2"},
                     "mailto:a@example.org?cc=b@example.org&subject=1%2B1%20is%202&body=line1%0D%0Aline2"},
        TContentCase{"Phone", {"--content", "phone", "--number", "+1 (555) 123-4567"}, "tel:+1(555)123-4567"},
        TContentCase{"Sms",
                     {"--content", "sms", "--number", "+15551234567", "--message", "Hi: there"},
                     "SMSTO:+15551234567:Hi: there"},
        TContentCase{"Place",
                     {"--content", "place", "--lat", "48.2010", "--lon", "16.3695", "--alt", "183"},
                     "geo:48.2010,16.3695,183"},
        TContentCase{"PlaceNegative",
                     {"--content", "place", "--lat", "-33.8568", "--lon", "-151.2153"},
                     "geo:-33.8568,-151.2153"},
        // iCalendar: TEXT escapes ; and , only; UTC times; an all-day
        // event's end is the day after its last day.
        TContentCase{"Event",
                     TArgs{"--content", "event", "--summary", "Launch; v2, final", "--start", "2026-05-01 09:30",
                           "--end", "2026-05-01 11:00", "--location", "Room 1"} +
                         kEventStamp,
                     kEventLines +
                         "DTSTART:20260501T093000Z\r\nDTEND:20260501T110000Z\r\nSUMMARY:Launch\\; v2\\, final\r\n"
                         "LOCATION:Room 1\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"},
        TContentCase{"EventAllDay",
                     TArgs{"--content", "event", "--summary", "Holiday", "--start", "2026-05-01", "--end", "2026-05-02",
                           "--all-day"} +
                         kEventStamp,
                     kEventLines + "DTSTART;VALUE=DATE:20260501\r\nDTEND;VALUE=DATE:20260503\r\nSUMMARY:Holiday\r\n"
                                   "END:VEVENT\r\nEND:VCALENDAR\r\n"},
        TContentCase{"Text", {"--content", "text", "--text", "two\nlines"}, "two\nlines"},
        // Options spelt --name=value, in any order around --content.
        TContentCase{"EqualsAndOrder",
                     {"--ssid=Home", "--password=correct horse", "--content=wifi"},
                     "WIFI:T:WPA;S:Home;P:correct horse;;"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Refused: a message that names the option and the rule, exit status 2, and
// nothing written (the checks of the exit-status table).
INSTANTIATE_TEST_SUITE_P(
    Content, ExitStatus,
    ::testing::Values(
        TExitCase{"WpaTooShort",
                  {"--content", "wifi", "--ssid", "x", "--password", "short7", "-o", "DIR/a.png"},
                  {},
                  2,
                  "tarnwick: --password: a WPA password is 8 to 63 printable ASCII characters or 64 hexadecimal "
                  "digits.\n"},
        TExitCase{"NoSsid", {"--content", "wifi", "-o", "DIR/a.png"}, {}, 2, "tarnwick: --ssid must not be empty.\n"},
        TExitCase{"UnknownSecurity",
                  {"--content", "wifi", "--ssid", "x", "--security", "wpa3", "-o", "DIR/a.png"},
                  {},
                  2,
                  "--security must be one of: wpa, sae, wep, none."},
        TExitCase{"LinkWithoutScheme",
                  {"--content", "link", "--url", "example.org/a", "-o", "DIR/a.png"},
                  {},
                  2,
                  "--url has no scheme such as https://. Did you mean https://example.org/a?"},
        TExitCase{"LatitudeRange",
                  {"--content", "place", "--lat", "91", "--lon", "0", "-o", "DIR/a.png"},
                  {},
                  2,
                  "--lat must lie within -90"},
        TExitCase{"EventEnd",
                  {"--content", "event", "--start", "2026-05-02 10:00", "--end", "2026-05-01 10:00", "-o", "DIR/a.png"},
                  {},
                  2,
                  "--end is before the start."},
        TExitCase{"EmailAddress",
                  {"--content", "email", "--to", "nobody", "-o", "DIR/a.png"},
                  {},
                  2,
                  "--to: \u201Cnobody\u201D is not an e-mail address."},
        TExitCase{"FieldOfAnotherKind",
                  {"--content", "contact", "--family", "Doe", "--ssid", "x", "-o", "DIR/a.png"},
                  {},
                  2,
                  "--ssid is not a field of --content contact"},
        TExitCase{"FieldWithoutContent", {"--ssid", "x", "t"}, {}, 2, "--ssid is a field of a content kind"},
        TExitCase{"UnknownKind", {"--content", "vcard", "-o", "DIR/a.png"}, {}, 2, "--content takes one of text, link"},
        TExitCase{"TextAsWell", {"--content", "phone", "--number", "1", "t"}, {}, 2, "give no TEXT as well"},
        TExitCase{"FieldTwice", {"--content", "email", "--to", "a@b.c", "--to", "d@e.f"}, {}, 2, "--to is given twice"},
        TExitCase{
            "SwitchWithValue", {"--content", "wifi", "--ssid", "x", "--hidden=1"}, {}, 2, "--hidden takes no value"},
        TExitCase{"FieldWithoutValue", {"--content", "wifi", "--ssid"}, {}, 2, "--ssid needs a value"},
        TExitCase{"PasswordTwice",
                  {"--content", "wifi", "--ssid", "x", "--password", "abcdefgh", "--password-file", "DIR/p"},
                  {},
                  2,
                  "--password and --password-file both give the password"},
        TExitCase{"PasswordFileOfAnotherKind",
                  {"--content", "link", "--url", "https://a.b", "--password-file", "DIR/p"},
                  {},
                  2,
                  "--password-file is for the password of --content wifi"},
        TExitCase{"PasswordFileMissing",
                  {"--content", "wifi", "--ssid", "x", "--password-file", "DIR/missing", "-o", "DIR/a.png"},
                  {},
                  4,
                  "--password-file: cannot read"},
        TExitCase{"ColumnWithContent",
                  {"--content", "contact", "--batch", "DIR/c.csv", "--column", "text", "-o", "DIR/{n}.png"},
                  {},
                  2,
                  "with --content the columns are named after the fields"},
        TExitCase{"BothOnStandardInput",
                  {"--content", "wifi", "--batch", "-", "--password-file", "-", "-o", "DIR/{n}.png"},
                  {},
                  2,
                  "would all read standard input"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The password comes from a file's first line or standard input, and
// appears in no message, whether the symbol is made or the password refused.
TEST(Content, PasswordFileKeepsThePasswordOutOfEveryMessage)
{
    // The password contains ':' and ';', which the Wi-Fi format escapes, so escaped is what the
    // symbol holds.
    const std::string password = "s3cret:pass;word";
    const std::string escaped = "s3cret\\:pass\\;word";
    TFolder dir;
    // The first line ends in CR LF, and both are removed. The second line must not become part of
    // the password.
    WriteAll(dir / "pass", password + "\r\nsecond line, not the password\n");
    struct TWay {
        std::string File;
        std::string Input;
    };
    // The password is read from a file and then from standard input, named "-".
    for (const TWay& way : {TWay{dir / "pass", {}}, TWay{"-", password + "\n"}}) {
        const std::string path = dir / "w.png";
        // --verify is included, so reading the symbol back is also a path where the password could
        // show up in a message.
        TRun run = Tool({"--content", "wifi", "--ssid", "Home", "--password-file", way.File, "-o", path, "--verify"},
                        way.Input);
        ASSERT_EQ(run.Exit, 0) << run.Err;
        EXPECT_EQ(ZbarBytes(path), "WIFI:T:WPA;S:Home;P:" + escaped + ";;") << way.File;
        EXPECT_FALSE(Contains(run.Err + run.Out, "s3cret")) << run.Err;
        // A file that does not read back as the text: where it differs is not shown.
        run = Tool({"--check", path, "--content", "wifi", "--ssid", "Home", "--password-file", dir / "pass",
                    "--security", "sae"});
        EXPECT_EQ(run.Exit, 3) << run.Err;
        EXPECT_FALSE(Contains(run.Err + run.Out, "s3cret")) << run.Err;
    }
    // Refused: named as the option it came from, the value never shown.
    WriteAll(dir / "short", "s3cr\n");
    const TRun run =
        Tool({"--content", "wifi", "--ssid", "Home", "--password-file", dir / "short", "-o", dir / "refused.png"});
    EXPECT_EQ(run.Exit, 2);
    // The refusal names --password-file, the option the value came from, not --password.
    EXPECT_TRUE(Contains(run.Err, "tarnwick: --password-file: a WPA password is 8 to 63")) << run.Err;
    EXPECT_FALSE(Contains(run.Err + run.Out, "s3cr")) << run.Err;
    // A refused password leaves no file.
    EXPECT_FALSE(fs::exists(dir / "refused.png"));
}

// --content alone lists the kinds; with a kind and no field, that kind's
// fields, their options, choices and meaning; both on standard output, exit 0.
TEST(Content, ListsKindsAndFields)
{
    const TRun kinds = Tool({"--content"});
    EXPECT_EQ(kinds.Exit, 0) << kinds.Err;
    // Each kind must begin a line indented by two spaces and be followed by a space, as in a list
    // of names with descriptions.
    for (const char* kind : {"text", "link", "wifi", "contact", "email", "phone", "sms", "place", "event"})
        EXPECT_TRUE(Contains(kinds.Out, "\n  " + std::string(kind) + " ")) << kind;
    const TRun wifi = Tool({"--content", "wifi"});
    EXPECT_EQ(wifi.Exit, 0) << wifi.Err;
    // Listing the fields writes nothing to standard error.
    EXPECT_TRUE(wifi.Err.empty()) << wifi.Err;
    for (const char* line :
         {"  --ssid VALUE        Network name (SSID)\n", "  --security wpa|sae|wep|none\n",
          "    sae   WPA3 only (SAE)\n", "    none  None (open network)\n", "  --hidden            Hidden network\n"})
        EXPECT_TRUE(Contains(wifi.Out, line)) << line << wifi.Out;
    // The contact kind's --family option must not be listed for wifi.
    EXPECT_FALSE(Contains(wifi.Out, "--family")) << wifi.Out;
}

// Outside UTF-8, non-ASCII fields get the warning that phones will read them
// wrongly; the file is made all the same. A WPA3-only network gets its note.
struct TContentWarningCase {
    const char* Name;
    TArgs Arguments;
    std::string CodePage;
    // Everything on standard error before "version " must equal this. Empty means the summary line
    // comes first.
    std::string Warning;  // the warning lines; empty: none
};

// Each case must exit with 0 and make the file. Only the lines before the summary differ.
class ContentWarning : public ::testing::TestWithParam<TContentWarningCase> {};

TEST_P(ContentWarning, IsToldAndTheFileMade)
{
    const TContentWarningCase& c = GetParam();
    TFolder dir;
    const TRun run = Tool(TArgs{"-o", dir / "w.png"} + c.Arguments, {}, c.CodePage);
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_TRUE(fs::exists(dir / "w.png"));
    // If "version " is missing, find gives npos and the whole of standard error is compared.
    EXPECT_EQ(run.Err.substr(0, run.Err.find("version ")), c.Warning);
}

// A template with '%' where the code page goes, filled in by NotUtf8.
const std::string kNotUtf8 = "tarnwick: warning: The symbol will hold the non-ASCII characters in code page %, and "
                             "most phones will read them wrongly.\n";

// Replaces the single '%' with CodePage, so NotUtf8("1252") names code page 1252.
std::string NotUtf8(const std::string& CodePage)
{
    return kNotUtf8.substr(0, kNotUtf8.find('%')) + CodePage + kNotUtf8.substr(kNotUtf8.find('%') + 1);
}

// With --hanzi the warning names 936 even under 65001, because the symbol then holds GBK. A plain
// text kind is not warned at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentWarning,
    ::testing::Values(
        TContentWarningCase{
            "NonAsciiUnder1252", {"--content", "contact", "--family", "Müller"}, "1252", NotUtf8("1252")},
        TContentWarningCase{
            "HanziSwitchHoldsGbk", {"--hanzi", "--content", "contact", "--family", "王"}, "65001", NotUtf8("936")},
        TContentWarningCase{"AsciiUnder1252", {"--content", "contact", "--family", "Miller"}, "1252", ""},
        TContentWarningCase{"NonAsciiUnderUtf8", {"--content", "contact", "--family", "Müller"}, "65001", ""},
        TContentWarningCase{"PlainTextIsNotWarned", {"--content", "text", "--text", "Müller"}, "1252", ""},
        TContentWarningCase{"Wpa3Only",
                            {"--content", "wifi", "--ssid", "x", "--security", "sae", "--password", "abcdefgh"},
                            "65001",
                            "tarnwick: warning: Older phones do not read WPA3-only networks.\n"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

using tarnwick::test::Json;

// A list of contacts becomes a folder of contact codes: each file holds the
// row's vCard, exactly and as python3-vobject reads it field by field; a
// refused row is told under its number and the others are made.
TEST(Content, ContactsCsvBecomesAFolderOfCards)
{
    TFolder dir;
    // The CSV opens with a UTF-8 byte order mark and uses CR LF line ends. Its quoted cells hold a
    // comma and a doubled quote.
    WriteAll(dir / "contacts.csv", "\xEF\xBB\xBF"
                                   "id,family,given,org,email,extra\r\n"
                                   "c1,Müller,\"Anna, Maria\",\"Say \"\"hi\"\" Ltd\",anna@example.org,x\r\n"
                                   "c2,Doe,,,not-an-address,y\r\n"
                                   "c3,Li,Wei,,,z\r\n");
    // --org fills only empty org cells, and the "id" column names each file.
    const TRun run = Tool({"--content", "contact", "--batch", dir / "contacts.csv", "--name-column", "id", "--org",
                           "Default Org", "-o", dir / "cards/{name}.png"});
    // Exit 2 because one row was refused, even though two cards were written.
    EXPECT_EQ(run.Exit, 2) << run.Err;
    EXPECT_TRUE(Contains(run.Err, "tarnwick: row 2: column 'email': \u201Cnot-an-address\u201D is not an e-mail "
                                  "address.\n"))
        << run.Err;
    // The "extra" column matches no contact field: it gets a warning and is ignored, without
    // stopping the batch.
    EXPECT_TRUE(Contains(run.Err, "the header's column 'extra' names no field of the content and is left out"))
        << run.Err;
    EXPECT_TRUE(Contains(run.Err, "tarnwick: 2 written, 1 failed")) << run.Err;
    // Only the cards folder and the CSV are present: no temporary files are left next to them.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"cards", "contacts.csv"}));

    struct TCard {
        std::string File;
        std::string Values;  // JSON, as the outside reader compares them
        std::string Text;
    };
    // The empty org cell takes --org's value.
    const TCard cards[] = {
        {"c1.png",
         R"({"family": "Müller", "given": "Anna, Maria", "org": "Say \"hi\" Ltd", "email": "anna@example.org"})",
         kVcardLines + "N:Müller;Anna\\, Maria;;;\r\nFN:Anna\\, Maria Müller\r\nORG:Say \"hi\" Ltd\r\n"
                       "EMAIL;TYPE=INTERNET:anna@example.org\r\nEND:VCARD\r\n"},
        {"c3.png", R"({"family": "Li", "given": "Wei", "org": "Default Org"})",
         kVcardLines + "N:Li;Wei;;;\r\nFN:Wei Li\r\nORG:Default Org\r\nEND:VCARD\r\n"},
    };
    // The refused row 2 leaves no file.
    EXPECT_FALSE(fs::exists(dir / "cards/c2.png"));
    std::string lines;
    for (const TCard& card : cards) {
        const std::string text = ZbarBytes(dir / ("cards/" + card.File));
        EXPECT_EQ(text, card.Text) << card.File;
        // One JSON line per card: the file as "why", the kind, the field values expected, and the
        // text zbar read. Json quotes and escapes each string.
        lines += "{\"why\": " + Json(card.File) + ", \"kind\": \"contact\", \"values\": " + card.Values +
                 ", \"text\": " + Json(text) + "}\n";
    }
    WriteAll(dir / "read.jsonl", lines);
    // The outside reader is a Python script given the JSON lines file. It must print "ok" once per
    // card.
    const TRun read = Spawn(SYSTEM_PYTHON3, {READERS_SCRIPT, dir / "read.jsonl"}, {}, false);
    EXPECT_EQ(read.Exit, 0) << read.Err;
    EXPECT_EQ(read.Out, "ok\nok\n") << read.Err;
}

// A header that names no field of the kind stops the batch before anything
// is written.
TEST(Content, BatchHeaderWithoutFieldsIsRefused)
{
    TFolder dir;
    // Neither "name" nor "text" is a Wi-Fi field, so the header gives no field at all.
    WriteAll(dir / "rows.csv", "name,text\nx,hello\n");
    const TRun run =
        Tool({"--content", "wifi", "--batch", dir / "rows.csv", "--password", "abcdefgh", "-o", dir / "out/{n}.png"});
    EXPECT_EQ(run.Exit, 2) << run.Err;
    EXPECT_TRUE(Contains(run.Err, "the header row names no field of the content")) << run.Err;
    // Even a refused batch must not show the password given on the command line.
    EXPECT_FALSE(Contains(run.Err, "abcdefgh")) << run.Err;
    // The out folder is not created: only the CSV is there.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"rows.csv"});
}

}  // namespace

// Test entry point. SIGPIPE is ignored so that a write to a tool that has stopped reading fails
// with EPIPE, which Spawn handles. Spawn resets the signal to its default in each child.
int main(int argc, char** argv)
{
    // A tool that stops reading its input must not kill the test.
    std::signal(SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest(&argc, argv);
    // Returns non-zero when any test failed.
    return RUN_ALL_TESTS();
}
