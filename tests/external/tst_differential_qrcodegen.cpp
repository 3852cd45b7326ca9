// Bit-exact comparison with nayuki's qrcodegen. Both encoders get the same
// segment list (ours, rebuilt as qrcodegen segments), level, version and a
// fixed mask, and must produce the same modules. Masks are always fixed: our
// automatic mask choice scores masks differently on purpose, so the symbols
// it picks need not be the ones qrcodegen picks.
#include <gtest/gtest.h>

#include <qrcodegen/qrcodegen.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick.h"
#include "encoder/QRCode.h"
#include "encoder/Tables.h"
#include "tests/support/SplitMix64.h"

namespace tarnwick {
namespace {

using qrcodegen::QrCode;
using qrcodegen::QrSegment;

constexpr int kUtf8 = 65001;
constexpr int kShiftJis = 932;
constexpr int kLatin1 = 1252;

constexpr char kAlphanumericSet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

// --- One case: what goes in, and how the two encoders are set against each other ---

struct Input {
    std::string Text;
    int CodePage = kUtf8;
    int Level = 0;        // 0 L .. 3 H
    int MaskItem = 1;     // 1..8, pattern MaskItem - 1
    int VersionItem = 0;  // 0 automatic, else the smallest version allowed
};

enum class VersionRule {
    Pinned,  // qrcodegen gets exactly our version
    Chosen,  // qrcodegen chooses from our smallest allowed version up to 40
};

std::string Hex(std::string_view Bytes)
{
    std::string out;
    out.reserve(Bytes.size() * 2);
    for (const char c : Bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned>(static_cast<uint8_t>(c)));
        out += pair;
    }
    return out;
}

std::string Describe(const Input& In)
{
    return "level=" + std::to_string(In.Level) + " maskItem=" + std::to_string(In.MaskItem) +
           " versionItem=" + std::to_string(In.VersionItem) + " codePage=" + std::to_string(In.CodePage) +
           " bytes=" + std::to_string(In.Text.size()) + " text(hex)=" + Hex(In.Text);
}

std::string ModeLetters(const std::vector<TQRCode::Segment>& Segments)
{
    std::string letters;
    for (const auto& s : Segments)
        letters += s.Mode < 5 ? "NABKH"[s.Mode] : '?';
    return letters;
}

// Our segments as qrcodegen segments over the same bytes. Returns an empty
// string on success, else why the segment list cannot be taken over as is
// (which is itself a fault of ours: a segment holding bytes its mode cannot).
std::string RebuildSegments(const TQRCode& Code, std::vector<QrSegment>& Out)
{
    const std::string& text = Code.Text();
    size_t pos = 0;
    for (const auto& seg : Code.Segments()) {
        if (seg.Length <= 0 || pos + static_cast<size_t>(seg.Length) > text.size())
            return "segment length " + std::to_string(seg.Length) + " at byte " + std::to_string(pos) +
                   " runs outside the text of " + std::to_string(text.size()) + " bytes";
        const std::string part = text.substr(pos, static_cast<size_t>(seg.Length));
        switch (seg.Mode) {
        case ModeNumeric:
            if (!QrSegment::isNumeric(part.c_str()))
                return "numeric segment at byte " + std::to_string(pos) + " holds " + Hex(part);
            Out.push_back(QrSegment::makeNumeric(part.c_str()));
            break;
        case ModeAlphanumeric:
            if (!QrSegment::isAlphanumeric(part.c_str()))
                return "alphanumeric segment at byte " + std::to_string(pos) + " holds " + Hex(part);
            Out.push_back(QrSegment::makeAlphanumeric(part.c_str()));
            break;
        case ModeByte:
            Out.push_back(QrSegment::makeBytes(std::vector<uint8_t>(part.begin(), part.end())));
            break;
        case ModeKanji: {
            if (part.size() % 2 != 0)
                return "Kanji segment at byte " + std::to_string(pos) + " has odd length";
            std::vector<bool> bits;
            for (size_t j = 0; j < part.size(); j += 2) {
                const auto lead = static_cast<uint8_t>(part[j]);
                const auto trail = static_cast<uint8_t>(part[j + 1]);
                const int word = lead << 8 | trail;
                const int d = word - (word < 0xE040 ? 0x8140 : 0xC140);
                const int value = (d >> 8) * 0xC0 + (d & 0xFF);
                if (d < 0 || value < 0 || value > 0x1FFF)
                    return "Kanji segment at byte " + std::to_string(pos + j) + " holds " + Hex(part.substr(j, 2)) +
                           ", outside the 13-bit range";
                for (int b = 12; b >= 0; --b)
                    bits.push_back(((value >> b) & 1) != 0);
            }
            Out.emplace_back(QrSegment::Mode::KANJI, static_cast<int>(part.size() / 2), std::move(bits));
            break;
        }
        default:
            return "segment mode " + std::to_string(seg.Mode) + " has no qrcodegen counterpart";
        }
        pos += static_cast<size_t>(seg.Length);
    }
    if (pos != text.size())
        return "segments cover " + std::to_string(pos) + " of " + std::to_string(text.size()) + " bytes";
    return {};
}

struct Result {
    bool Ok = true;
    std::string Failure;
    int64_t Modules = 0;  // modules found equal
    int Version = 0;      // ours; 0 when nothing was encoded
    std::vector<TQRCode::Segment> Segments;
};

Result Compare(const Input& In, VersionRule Rule)
{
    Result r;
    auto fail = [&](const std::string& why) {
        r.Ok = false;
        r.Failure = why + "\n  case: " + Describe(In);
        return r;
    };
    const uint32_t options = QRPackOptions(static_cast<uint32_t>(In.Level), static_cast<uint32_t>(In.MaskItem),
                                           static_cast<uint32_t>(In.VersionItem), QR_ROTATE_NONE, 0);
    const TQRCode ours(In.Text, options, In.CodePage);
    r.Segments = ours.Segments();
    const auto ecl = static_cast<QrCode::Ecc>(In.Level);
    const int minVersion = In.VersionItem == 0 ? 1 : In.VersionItem;

    std::vector<QrSegment> segs;
    if (!ours.Encoded()) {
        // Nothing fits: with the same segments qrcodegen must refuse as well.
        if (Rule == VersionRule::Pinned)
            return fail("ours did not encode");
        if (r.Segments.empty() && In.Text.size() > static_cast<size_t>(kMaxTextBytes)) {
            // Refused before segmenting: even the densest single segment
            // that the bytes allow must overflow version 40.
            if (QrSegment::isNumeric(In.Text.c_str()) && In.Text.find('\0') == std::string::npos)
                segs.push_back(QrSegment::makeNumeric(In.Text.c_str()));
            else if (QrSegment::isAlphanumeric(In.Text.c_str()) && In.Text.find('\0') == std::string::npos)
                segs.push_back(QrSegment::makeAlphanumeric(In.Text.c_str()));
            else
                segs.push_back(QrSegment::makeBytes(std::vector<uint8_t>(In.Text.begin(), In.Text.end())));
        } else {
            const std::string why = RebuildSegments(ours, segs);
            if (!why.empty())
                return fail("segments of ours not usable: " + why);
        }
        try {
            const QrCode theirs = QrCode::encodeSegments(segs, ecl, minVersion, 40, In.MaskItem - 1, false);
            return fail("ours found no version, qrcodegen chose version " + std::to_string(theirs.getVersion()));
        } catch (const qrcodegen::data_too_long&) {
            return r;
        }
    }
    r.Version = ours.Version();
    if (ours.Mask() != In.MaskItem - 1)
        return fail("ours used mask " + std::to_string(ours.Mask()));
    if (ours.Level() != In.Level)
        return fail("ours used level " + std::to_string(ours.Level()));
    if (ours.Version() < minVersion || ours.Size() != 4 * ours.Version() + 17)
        return fail("ours gave version " + std::to_string(ours.Version()) + " size " + std::to_string(ours.Size()));
    const std::string why = RebuildSegments(ours, segs);
    if (!why.empty())
        return fail("segments of ours not usable: " + why);

    const int lo = Rule == VersionRule::Pinned ? ours.Version() : minVersion;
    const int hi = Rule == VersionRule::Pinned ? ours.Version() : 40;
    try {
        const QrCode theirs = QrCode::encodeSegments(segs, ecl, lo, hi, In.MaskItem - 1, false);
        if (theirs.getVersion() != ours.Version()) {
            // Our segments are made for the count widths of our version's
            // group; a smaller version in a lower group means they fit there
            // although our own segments for that group did not.
            const bool lowerGroup = VersionGroup(theirs.getVersion()) < VersionGroup(ours.Version());
            return fail("version: ours " + std::to_string(ours.Version()) + ", qrcodegen " +
                        std::to_string(theirs.getVersion()) + " with our " + std::to_string(r.Segments.size()) +
                        " segments " + ModeLetters(r.Segments) +
                        (lowerGroup ? " (they fit a version of a lower group, where ours chose other segments)"
                                    : " (same group: capacity rule differs)"));
        }
        if (theirs.getMask() != ours.Mask() || theirs.getSize() != ours.Size())
            return fail("qrcodegen mask " + std::to_string(theirs.getMask()) + " size " +
                        std::to_string(theirs.getSize()));
        const int n = ours.Size();
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const int mine = ours.Matrix()[x].Get(y);
                const int theirModule = theirs.getModule(x, y) ? 1 : 0;
                if (mine != theirModule)
                    return fail("first differing module at column " + std::to_string(x) + ", row " + std::to_string(y) +
                                ": ours " + std::to_string(mine) + ", qrcodegen " + std::to_string(theirModule) +
                                " (version " + std::to_string(n / 4 - 4) + ", segments " + ModeLetters(r.Segments) +
                                ")");
                ++r.Modules;
            }
        }
    } catch (const std::exception& e) {
        return fail(std::string("qrcodegen refused our segments at version ") + std::to_string(lo) + ".." +
                    std::to_string(hi) + ": " + e.what());
    }
    return r;
}

// Counts cases and reports only the first few failures in full, so one
// systematic fault does not bury the log.
struct Tally {
    int Cases = 0;
    int Failed = 0;
    int64_t Modules = 0;
    void Add(const Result& R)
    {
        ++Cases;
        Modules += R.Modules;
        if (!R.Ok && ++Failed <= 5)
            ADD_FAILURE() << R.Failure;
    }
    void Finish(const char* What) const
    {
        std::printf("[ %s ] %d cases, %d failed, %lld modules equal\n", What, Cases, Failed,
                    static_cast<long long>(Modules));
        EXPECT_EQ(Failed, 0) << What;
    }
};

// --- Hand-picked cases ---

std::string Digits(int Count)
{
    std::string s;
    for (int i = 0; i < Count; ++i)
        s += static_cast<char>('0' + (i * 7 + 3) % 10);
    return s;
}

std::string Alnum(int Count)
{
    std::string s;
    for (int i = 0; i < Count; ++i)
        s += kAlphanumericSet[10 + (i * 11 + 5) % 35];  // no digits: one segment
    return s;
}

std::string Lower(int Count)
{
    std::string s;
    for (int i = 0; i < Count; ++i)
        s += static_cast<char>('a' + i % 26);
    return s;
}

// Shift JIS double-byte characters, walking both lead ranges.
std::string Kanji(int Count)
{
    std::string s;
    for (int i = 0; i < Count; ++i) {
        const int k = i * 37 % 43;
        const int lead = k < 31 ? 0x81 + k : 0xE0 + (k - 31);
        int trail = 0x40 + i * 13 % (lead == 0xEB ? 0x7F : 0xBC);
        if (trail >= 0x7F)
            ++trail;
        s += static_cast<char>(lead);
        s += static_cast<char>(trail);
    }
    return s;
}

struct HandCase {
    std::string Text;
    int CodePage;
    int Level;
    int MaskItem;
    int VersionItem;
    int ExpectVersion;  // 0 when nothing fits
    const char* Modes;  // our segment modes, one letter each; nullptr: not checked
    const char* Why;
};

std::vector<HandCase> HandCases()
{
    using namespace std::string_literals;
    return {
        // text, code page, level, mask item, version item, expected version, modes, why
        {"01234567", kUtf8, 1, 3, 0, 1, "N", "the classic 1-M numeric example"},
        {"1", kUtf8, 0, 1, 0, 1, "N", "numeric tail of one digit (4 bits)"},
        {"12", kUtf8, 0, 2, 0, 1, "N", "numeric tail of two digits (7 bits)"},
        {"123", kUtf8, 0, 3, 0, 1, "N", "numeric group of three, no tail"},
        {"A", kUtf8, 2, 4, 0, 1, "A", "alphanumeric tail of one character (6 bits)"},
        {"HELLO WORLD", kUtf8, 2, 5, 0, 1, "A", "alphanumeric pairs with space"},
        {"$%*+-./: ", kUtf8, 3, 6, 0, 1, "A", "the alphanumeric punctuation, highest values"},
        {Digits(41), kUtf8, 0, 7, 0, 1, "N", "41 digits fill 1-L exactly"},
        {Digits(42), kUtf8, 0, 8, 0, 2, "N", "one digit more than 1-L holds"},
        {Digits(17), kUtf8, 3, 1, 0, 1, "N", "17 digits fill 1-H"},
        {Digits(18), kUtf8, 3, 2, 0, 2, "N", "one digit over 1-H"},
        {Alnum(25), kUtf8, 0, 3, 0, 1, "A", "25 alphanumerics fill 1-L"},
        {Alnum(26), kUtf8, 0, 4, 0, 2, "A", "one over 1-L"},
        {Alnum(16), kUtf8, 2, 5, 0, 1, "A", "16 alphanumerics fill 1-Q"},
        {Lower(17), kUtf8, 0, 6, 0, 1, "B", "17 bytes fill 1-L"},
        {Lower(18), kUtf8, 0, 7, 0, 2, "B", "one byte over 1-L"},
        {Lower(14), kUtf8, 1, 8, 0, 1, "B", "14 bytes fill 1-M"},
        {Kanji(10), kShiftJis, 0, 1, 0, 1, "K", "10 Kanji fill 1-L"},
        {Kanji(11), kShiftJis, 0, 2, 0, 2, "K", "one Kanji over 1-L"},
        {Kanji(4), kShiftJis, 3, 3, 0, 1, "K", "4 Kanji fill 1-H"},
        {Lower(230), kUtf8, 0, 4, 0, 9, "B", "230 bytes fill 9-L with an 8-bit count"},
        {Lower(231), kUtf8, 0, 5, 0, 10, "B", "one more byte needs version 10 and a 16-bit count"},
        {Digits(7089), kUtf8, 0, 6, 0, 40, "N", "most digits any symbol holds (40-L)"},
        {Digits(7090), kUtf8, 0, 7, 0, 0, nullptr, "one digit too many for any symbol"},
        {Alnum(4296), kUtf8, 0, 8, 0, 40, "A", "most alphanumerics, 40-L"},
        {Lower(2953), kUtf8, 0, 1, 0, 40, "B", "most bytes, 40-L"},
        {Kanji(1817), kShiftJis, 0, 2, 0, 40, "K", "most Kanji, 40-L"},
        {Digits(3057), kUtf8, 3, 3, 0, 40, "N", "most digits at H, 40-H"},
        {Lower(1273), kUtf8, 3, 4, 0, 40, "B", "most bytes at H, 40-H"},
        {"A", kUtf8, 3, 8, 40, 40, "A", "one character in the largest symbol: nearly all pad codewords"},
        {"A", kUtf8, 0, 5, 7, 7, "A", "smallest version with version information"},
        {Lower(100), kUtf8, 1, 6, 2, 6, "B", "smallest allowed version too small: the text decides"},
        {Lower(300), kUtf8, 0, 3, 27, 27, "B", "first version with the longest count fields"},
        {"\x81\x40"s, kShiftJis, 0, 1, 0, 1, "K", "Kanji value 0"},
        {"\x9F\xFC"s, kShiftJis, 0, 2, 0, 1, "K", "last character of the first lead range"},
        {"\xE0\x40"s, kShiftJis, 0, 3, 0, 1, "K", "first character of the second lead range"},
        {"\xEB\xBF"s, kShiftJis, 0, 4, 0, 1, "K", "Kanji value 0x1FFF, the 13-bit maximum"},
        {"\xEB\xC0"s, kShiftJis, 0, 5, 0, 1, "B", "beyond 13 bits: must stay bytes"},
        {"\x81\x40"s, kUtf8, 0, 6, 0, 1, "B", "Shift JIS pair outside code page 932 is bytes"},
        {"\x81\x20"s, kShiftJis, 0, 7, 0, 1, "B", "lead byte without a trail byte"},
        {Kanji(3) + "\x88"s, kShiftJis, 0, 8, 0, 1, nullptr, "lone lead byte at the end"},
        {"\x00\x01\xFF"s, kLatin1, 2, 1, 0, 1, "B", "NUL and 0xFF bytes"},
        {Kanji(6) + Digits(14) + Kanji(6), kShiftJis, 1, 2, 0, 3, "KNK", "digits between Kanji runs"},
        {Digits(40) + Alnum(30) + Lower(20) + Kanji(12), kShiftJis, 0, 3, 0, 5, "NABK", "one long run of each mode"},
        {Alnum(20) + Digits(30) + Alnum(20), kUtf8, 2, 4, 0, 4, "ANA", "long digit run inside alphanumerics"},
        {"a1B2c3D4e5F6g7H8", kUtf8, 0, 5, 0, 1, "B", "alternating classes fold into one byte segment"},
        {"https://EXAMPLE.COM/" + Digits(60), kUtf8, 1, 6, 0, 4, nullptr, "URL head then digits"},
    };
}

// Texts whose best segments merge a short run into its neighbours on both
// sides. Each order is given twice, once at a capacity that only the fully
// merged segment list meets.
std::vector<HandCase> MergeCases()
{
    using namespace std::string_literals;
    return {
        // text, code page, level, mask item, version item, expected version, modes, why
        // Letters, digits, Kanji: the merges run left to right, so all of it
        // becomes one byte segment of 271 bytes, 2188 bits, within 10-L (2192).
        {Lower(267) + "68" + "\x88\x9F", kShiftJis, 0, 1, 0, 10, "B", "letters, digits, Kanji at the 10-L capacity"},
        {Lower(1363) + "68" + "\x88\x9F", kShiftJis, 0, 2, 0, 26, "B", "letters, digits, Kanji at the 26-L capacity"},
        // Kanji, digits, letters: the same bytes reversed. The merge passes
        // only ever compare a pair with the segment before it by its header,
        // so once the digits have joined the letters the Kanji in front stays
        // apart: 2199 bits, one version more than a single byte segment.
        {"\x88\x9F"
         "68" +
             Lower(267),
         kShiftJis, 0, 3, 0, 11, "KB",
         "Kanji, digits, letters: a pass does not look back (qrcodegen takes our segments as they are: only the "
         "expected version shows it)"},
    };
}

void RunTable(const std::vector<HandCase>& Cases, const char* Name)
{
    Tally tally;
    for (const HandCase& hc : Cases) {
        SCOPED_TRACE(hc.Why);
        const Input in{hc.Text, hc.CodePage, hc.Level, hc.MaskItem, hc.VersionItem};
        const Result r = Compare(in, VersionRule::Chosen);
        tally.Add(r);
        EXPECT_EQ(r.Version, hc.ExpectVersion) << hc.Why;
        if (hc.Modes != nullptr) {
            EXPECT_EQ(ModeLetters(r.Segments), hc.Modes) << hc.Why;
        }
    }
    tally.Finish(Name);
}

TEST(qrcodegenDifferential, HandPickedCases) { RunTable(HandCases(), "hand-picked"); }

// The automatic version is only as small as the segments allow.
TEST(qrcodegenDifferential, MergesRunLeftToRightWithoutLookingBack) { RunTable(MergeCases(), "merge"); }

// --- Random cases ---

using Rng = tarnwick::test::SplitMix64;

enum Style { StyleNumeric, StyleAlnum, StyleBytes, StyleKanji, StyleMixedShiftJis, StyleMixedUtf8, StyleCount };
constexpr const char* kStyleNames[StyleCount] = {"numeric", "alnum", "bytes", "kanji", "mixed932", "mixedUtf8"};

enum CharClass { ClassDigit, ClassAlnum, ClassByte, ClassKanji };

// Bytes that are neither digits, alphanumerics nor Shift JIS lead bytes, so
// a run of them stays one class whatever follows.
const std::vector<uint8_t>& PlainBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> v;
        for (int b = 0; b < 256; ++b) {
            const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEB);
            if (!lead && !TQRCode::IsAlphanumeric(static_cast<uint8_t>(b)))
                v.push_back(static_cast<uint8_t>(b));
        }
        return v;
    }();
    return bytes;
}

void AppendChar(Rng& R, CharClass C, bool AnyByte, std::string& Out)
{
    switch (C) {
    case ClassDigit:
        Out += static_cast<char>('0' + R.Below(10));
        break;
    case ClassAlnum:
        Out += kAlphanumericSet[R.Below(45)];
        break;
    case ClassByte: {
        const auto& plain = PlainBytes();
        if (AnyByte)
            Out += static_cast<char>(R.Below(256));
        else
            Out += static_cast<char>(plain[static_cast<size_t>(R.Below(static_cast<int>(plain.size())))]);
        break;
    }
    case ClassKanji: {
        const int k = R.Below(43);
        const int lead = k < 31 ? 0x81 + k : 0xE0 + (k - 31);
        // 0xEB stops at 0xBF: above it the value needs 14 bits.
        int trail = 0x40 + R.Below(lead == 0xEB ? 0x7F : 0xBC);
        if (trail >= 0x7F)
            ++trail;
        Out += static_cast<char>(lead);
        Out += static_cast<char>(trail);
        break;
    }
    }
}

// The least a byte of each class costs, in sixths of a bit, headers aside.
constexpr int kMinCost6[] = {20, 33, 48, 39};

// A text of Style too long for Version at Level by the cheapest count, so
// that some prefix of it ends exactly at that version's capacity.
std::string MakeLongText(Rng& R, Style S, int Version, int Level)
{
    const int64_t needed = int64_t{VersionTable[Version].DataCodewords[Level]} * 8 * 6 + 6 * 64;
    const int maxRun = std::array{2, 6, 20, 80}[static_cast<size_t>(R.Below(4))];
    std::string text;
    int64_t cost = 0;
    while (cost <= needed) {
        CharClass c;
        switch (S) {
        case StyleNumeric:
            c = ClassDigit;
            break;
        case StyleAlnum:
            c = ClassAlnum;
            break;
        case StyleBytes:
            c = ClassByte;
            break;
        case StyleKanji:
            c = ClassKanji;
            break;
        case StyleMixedShiftJis:
            c = static_cast<CharClass>(R.Below(4));
            break;
        default:
            c = static_cast<CharClass>(R.Below(3));
            break;
        }
        const bool mixed = S == StyleMixedShiftJis || S == StyleMixedUtf8;
        const int run = mixed ? 1 + R.Below(maxRun) : 1 << 20;
        for (int i = 0; i < run && cost <= needed; ++i) {
            const size_t before = text.size();
            AppendChar(R, c, S == StyleBytes, text);
            cost += kMinCost6[c] * static_cast<int64_t>(text.size() - before);
        }
    }
    return text;
}

int CodePageOf(Style S)
{
    if (S == StyleKanji || S == StyleMixedShiftJis)
        return kShiftJis;
    return S == StyleBytes ? kLatin1 : kUtf8;
}

// One look at a prefix: does our encoder fit it into Version or smaller, and
// how many bits its segments take at Version's count widths (-1: unknown).
struct Probe {
    bool Fits = false;
    int64_t Bits = -1;
};

Probe ProbePrefix(const std::string& Text, size_t Length, int CodePage, int Version, int Level)
{
    const TQRCode code(std::string_view(Text).substr(0, Length),
                       QRPackOptions(static_cast<uint32_t>(Level), 1, 0, QR_ROTATE_NONE, 0), CodePage);
    Probe p;
    p.Fits = code.Encoded() && code.Version() <= Version;
    const auto segments = code.Segments();
    if (!segments.empty()) {
        p.Bits = 0;
        for (const auto& s : segments)
            p.Bits += TQRCode::SegmentBits(s.Mode, s.Length, VersionGroup(Version));
    }
    return p;
}

// The longest prefix that our encoder fits into Version or smaller; the next
// longer prefix does not fit there. Bits grow almost linearly with the
// length, so interpolating on them needs far fewer encodings than halving;
// a step that gains little is followed by one halving step.
size_t BrimLength(const std::string& Text, int CodePage, int Version, int Level)
{
    const int64_t capacity = int64_t{VersionTable[Version].DataCodewords[Level]} * 8;
    const Probe top = ProbePrefix(Text, Text.size(), CodePage, Version, Level);
    if (top.Fits)
        return Text.size();
    size_t lo = 0;  // fits (the empty prefix, never encoded)
    size_t hi = Text.size();
    int64_t loBits = 0;
    int64_t hiBits = top.Bits;
    bool halve = false;
    while (hi - lo > 1) {
        size_t mid = lo + (hi - lo) / 2;
        if (!halve && hiBits > loBits) {
            const int64_t step = (capacity - loBits) * static_cast<int64_t>(hi - lo) / (hiBits - loBits);
            mid = lo + static_cast<size_t>(std::clamp<int64_t>(step, 1, static_cast<int64_t>(hi - lo) - 1));
        }
        const size_t before = hi - lo;
        const Probe p = ProbePrefix(Text, mid, CodePage, Version, Level);
        if (p.Fits) {
            lo = mid;
            loBits = p.Bits;
        } else {
            hi = mid;
            hiBits = p.Bits;
        }
        halve = !halve && 2 * (hi - lo) > before;
    }
    return std::max<size_t>(lo, 1);  // one byte fits every version
}

struct RandomCase {
    int Index = 0;
    Style S = StyleNumeric;
    int Level = 0;
    int MaskItem = 1;
    int Version = 1;
    std::string Text;   // the brim-full prefix and, where the text has it, one byte more
    size_t Brim = 0;    // longest prefix that fits Version
    size_t Length = 0;  // prefix for the matrix comparison
};

std::string Describe(const RandomCase& C)
{
    return "random case " + std::to_string(C.Index) + " (" + kStyleNames[C.S] + ", target version " +
           std::to_string(C.Version) + ", brim " + std::to_string(C.Brim) + ")";
}

// Every level x version x mask once. Four texts per level and version, each
// used twice: brim-full with mask k, and as a random shorter prefix that
// leaves pad codewords with mask k + 4.
const std::vector<RandomCase>& RandomCases()
{
    static const std::vector<RandomCase> cases = [] {
        std::vector<RandomCase> out;
        Rng rng(0x7A3B11C05EED2024ull);
        int index = 0;
        for (int level = 0; level < 4; ++level) {
            for (int version = 1; version <= kMaxVersion; ++version) {
                for (int k = 0; k < 4; ++k) {
                    RandomCase c;
                    c.S = static_cast<Style>((level * kMaxVersion + version * 4 + k) % StyleCount);
                    c.Level = level;
                    c.Version = version;
                    std::string text = MakeLongText(rng, c.S, version, level);
                    c.Brim = BrimLength(text, CodePageOf(c.S), version, level);
                    text.resize(std::min(text.size(), c.Brim + 1));
                    c.Text = std::move(text);
                    for (const int mask : {k, k + 4}) {
                        c.Index = index++;
                        c.MaskItem = mask + 1;
                        c.Length = mask < 4 ? c.Brim : 1 + static_cast<size_t>(rng.Below(static_cast<int>(c.Brim)));
                        out.push_back(c);
                    }
                }
            }
        }
        return out;
    }();
    return cases;
}

// Our version item fixed, qrcodegen pinned to the version we used: every
// module must agree. Also checks that the sweep really covers what it claims.
TEST(qrcodegenDifferential, FixedVersionsAllLevelsAllMasks)
{
    Tally tally;
    std::set<std::pair<int, int>> levelVersion;
    std::set<std::pair<int, int>> levelMask;
    std::array<int, 5> modeSegments{};
    size_t mostSegments = 0;
    for (const RandomCase& c : RandomCases()) {
        const Input in{c.Text.substr(0, c.Length), CodePageOf(c.S), c.Level, c.MaskItem, c.Version};
        Result r = Compare(in, VersionRule::Pinned);
        if (!r.Ok)
            r.Failure += "\n  " + Describe(c);
        tally.Add(r);
        if (r.Ok && r.Version == c.Version)
            levelVersion.insert({c.Level, c.Version});
        levelMask.insert({c.Level, c.MaskItem});
        for (const auto& s : r.Segments)
            ++modeSegments[s.Mode < 5 ? s.Mode : 4];
        mostSegments = std::max(mostSegments, r.Segments.size());
    }
    tally.Finish("fixed version");
    EXPECT_EQ(levelVersion.size(), 4u * kMaxVersion) << "not every level and version was compared";
    EXPECT_EQ(levelMask.size(), 32u);
    for (int mode = 0; mode < 4; ++mode)
        EXPECT_GT(modeSegments[static_cast<size_t>(mode)], 20) << "too few segments of mode " << mode;
    EXPECT_GE(mostSegments, 5u) << "no text split into several segments";
    std::printf("[ fixed version ] segments: %d numeric, %d alphanumeric, %d byte, %d Kanji;"
                " at most %zu in one text\n",
                modeSegments[0], modeSegments[1], modeSegments[2], modeSegments[3], mostSegments);
}

// Automatic version on our side, qrcodegen choosing from version 1: both take
// the smallest version that holds the bit stream. Tried at the brim and one
// byte past it, where the choice flips. A third group gives the version item
// as the smallest allowed and qrcodegen the same lower bound.
TEST(qrcodegenDifferential, ChosenVersionMatches)
{
    Tally tally;
    int flips = 0;
    for (const RandomCase& c : RandomCases()) {
        if (c.MaskItem > 3)
            continue;
        const int versionItem = c.MaskItem == 3 ? c.Version : 0;
        int versions[2] = {0, 0};
        for (size_t extra = 0; extra < 2; ++extra) {
            if (c.Brim + extra > c.Text.size())
                continue;
            const Input in{c.Text.substr(0, c.Brim + extra), CodePageOf(c.S), c.Level, c.MaskItem, versionItem};
            Result r = Compare(in, VersionRule::Chosen);
            if (!r.Ok)
                r.Failure += "\n  " + Describe(c);
            tally.Add(r);
            versions[extra] = r.Version == 0 ? 41 : r.Version;
        }
        if (versions[0] != 0 && versions[1] > versions[0])
            ++flips;
    }
    tally.Finish("chosen version");
    // The brim search works: most pairs straddle a version boundary.
    EXPECT_GT(flips, 400);
    std::printf("[ chosen version ] %d brim pairs straddle a version boundary\n", flips);
}

}  // namespace
}  // namespace tarnwick
