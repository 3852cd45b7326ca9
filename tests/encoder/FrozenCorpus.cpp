/*
 * Builds the frozen corpus from seeds. RandomCase seeds a SplitMix64 from each index and draws a
 * text kind, code page, options, module size, bounds and flags. FixedCases adds hand-picked
 * boundary cases numbered after the random ones. EncoderLine and DrawLine turn one case into a
 * line of sizes and 48-bit FNV-1a hashes: EncoderLine reads TQRCode directly, and DrawLine makes
 * one DrawQRCode call whose painting callbacks feed a PaintLog. Every value derives from the
 * index, so regenerating the cases reproduces them and a stored line can be compared with a fresh
 * one; Describe gives a readable summary for failure messages.
 */
#include "tests/encoder/FrozenCorpus.h"

#include <climits>
#include <cstdio>
#include <memory>

#include "drawing/Rectangles.h"
#include "encoder/CodePage.h"
#include "encoder/QRCode.h"
#include "tests/support/SplitMix64.h"

namespace tarnwick::corpus {

namespace {

// Random cases take indices 0 to 2999 and the fixed cases start at this number, so changing it
// renumbers every fixed case and every stored line after the random ones.
constexpr int kRandomCases = 3000;

using Random = test::SplitMix64;

// The 45 characters of QR alphanumeric mode, digits first.
constexpr char16_t kAlphanumeric[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
// Printable ASCII characters outside the alphanumeric set, so each one forces byte mode.
constexpr char16_t kPunctuation[] = u"!\"#&'()=?@[]^_`{|}~,;<>";
// Outside ASCII, for byte mode: Latin letters, the euro, Greek, Cyrillic.
constexpr char16_t kLatin[] = u"éüßñøåçÆ€ΩЖő";
// Common Kanji and kana, all in Shift JIS; some are also GB 2312, some GBK only.
constexpr char16_t kKanji[] =
    u"日本語漢字東京大学生時間会社年月人中国出見行上下手山川田名前子女男校先電車気天雨金土木水火花";
// Common simplified Chinese characters, all in GB 2312.
constexpr char16_t kHanzi[] = u"中文汉字编码测试二维码北京上海你好世界数据信息技术开发人民共和国图书馆";
// In GBK but outside GB 2312: Chinese-character mode must not take them.
constexpr char16_t kGbkOnly[] = u"丂丄丅丆丏語們";

// Between is inclusive at both ends, as the 0 to 9 digit draws below rely on.
template <size_t N>
char16_t Pick(Random& R, const char16_t (&Pool)[N])
{
    return Pool[R.Between(0, static_cast<int>(N) - 2)];  // the last unit is the terminator
}

// Each Append helper adds exactly Count units of its class; a Count of zero or less adds nothing.
void AppendDigits(Random& R, std::u16string& S, int Count)
{
    for (int i = 0; i < Count; ++i)
        S += static_cast<char16_t>(u'0' + R.Between(0, 9));
}

void AppendCapitals(Random& R, std::u16string& S, int Count)
{
    for (int i = 0; i < Count; ++i)
        S += static_cast<char16_t>(u'A' + R.Between(0, 25));
}

void AppendAlphanumeric(Random& R, std::u16string& S, int Count)
{
    // About 30 percent are plain digits and the rest any alphanumeric character, which may also be
    // a digit, so short digit runs form inside alphanumeric text.
    for (int i = 0; i < Count; ++i)
        S += R.Percent(30) ? static_cast<char16_t>(u'0' + R.Between(0, 9)) : Pick(R, kAlphanumeric);
}

void AppendLower(Random& R, std::u16string& S, int Count)
{
    for (int i = 0; i < Count; ++i)
        S += static_cast<char16_t>(u'a' + R.Between(0, 25));
}

// Bytes of every kind: lower case, punctuation, Latin, CJK, an emoji (a
// surrogate pair) and rarely an unpaired surrogate.
void AppendBytes(Random& R, std::u16string& S, int Count)
{
    for (int i = 0; i < Count; ++i) {
        // k picks a class by percent: 70 lower case, 10 punctuation, 10 Latin, 5 Hanzi, 3 emoji, 1
        // lone surrogate anywhere in D800 to DFFF, 1 from U+007F to U+00DF. An emoji adds two
        // units, so the text can run longer than Count.
        const int k = R.Between(0, 99);
        if (k < 70)
            S += static_cast<char16_t>(u'a' + R.Between(0, 25));
        else if (k < 80)
            S += Pick(R, kPunctuation);
        else if (k < 90)
            S += Pick(R, kLatin);
        else if (k < 95)
            S += Pick(R, kHanzi);
        else if (k < 98)
            S += u"\U0001F600";
        else if (k < 99)
            S += static_cast<char16_t>(0xD800 + R.Between(0, 0x7FF));  // unpaired
        else
            S += static_cast<char16_t>(0x7F + R.Between(0, 0x60));  // control and Latin-1
    }
}

// Kana and Kanji, with full-width and half-width forms now and then.
void AppendKanji(Random& R, std::u16string& S, int Count)
{
    for (int i = 0; i < Count; ++i) {
        // By percent: 30 hiragana from U+3041, 25 katakana from U+30A1, 35 Kanji from the pool, 5
        // full-width capitals, 5 half-width katakana.
        const int k = R.Between(0, 99);
        if (k < 30)
            S += static_cast<char16_t>(0x3041 + R.Between(0, 0x52));  // hiragana
        else if (k < 55)
            S += static_cast<char16_t>(0x30A1 + R.Between(0, 0x55));  // katakana
        else if (k < 90)
            S += Pick(R, kKanji);
        else if (k < 95)
            S += static_cast<char16_t>(0xFF21 + R.Between(0, 25));  // full-width capitals
        else
            S += static_cast<char16_t>(0xFF71 + R.Between(0, 0x2C));  // half-width katakana
    }
}

void AppendHanzi(Random& R, std::u16string& S, int Count)
{
    for (int i = 0; i < Count; ++i) {
        // By percent: 75 Hanzi, 10 full-width forms U+FF01 to U+FF5E, 5 ideographic punctuation
        // U+3001 to U+3003, 7 GBK-only characters, 3 Kanji.
        const int k = R.Between(0, 99);
        if (k < 75)
            S += Pick(R, kHanzi);
        else if (k < 85)
            S += static_cast<char16_t>(0xFF01 + R.Between(0, 0x5D));  // full-width forms
        else if (k < 90)
            S += static_cast<char16_t>(0x3001 + R.Between(0, 2));  // ideographic punctuation
        else if (k < 97)
            S += Pick(R, kGbkOnly);
        else
            S += Pick(R, kKanji);
    }
}

// Runs of the classes one after another, short enough that the merge
// passes have decisions to make: digit runs around the joining thresholds,
// capital runs, words, and double-byte runs for the code page at hand.
void AppendMixed(Random& R, std::u16string& S, int Count, int CodePage, bool Hanzi)
{
    // end is fixed before the loop and len caps each run at what is left, so runs stop at end;
    // only an emoji from AppendBytes can carry the text one unit past it, which the < test still
    // ends on.
    const size_t end = S.size() + static_cast<size_t>(Count);
    while (S.size() < end) {
        const int k = R.Between(0, 99);
        const int left = static_cast<int>(end - S.size());
        // Hi is the longest run allowed; with R.Percent(20) ? 40 : 20, one digit or capital run in
        // five may reach 40, around the points where joining runs pays off.
        const auto len = [&](int Hi) { return std::min(left, R.Between(1, Hi)); };
        // The last 18 percent goes to double-byte text suited to the code page: Kanji under Shift
        // JIS without the Hanzi switch, Hanzi with the switch or under GBK, else more bytes.
        if (k < 25)
            AppendDigits(R, S, len(R.Percent(20) ? 40 : 20));
        else if (k < 45)
            AppendCapitals(R, S, len(R.Percent(20) ? 40 : 20));
        else if (k < 52)
            AppendAlphanumeric(R, S, len(8));
        else if (k < 70)
            AppendLower(R, S, len(12));
        else if (k < 76)
            S += u' ';
        else if (k < 82)
            AppendBytes(R, S, len(4));
        else if (CodePage == CodePageShiftJis && !Hanzi)
            AppendKanji(R, S, len(R.Percent(20) ? 30 : 8));
        else if (Hanzi || CodePage == CodePageGbk)
            AppendHanzi(R, S, len(R.Percent(20) ? 30 : 8));
        else
            AppendBytes(R, S, len(6));
    }
}

Case RandomCase(int Index)
{
    // The seed depends only on the index, so any case can be rebuilt on its own; Index + 1 keeps
    // case 0 from a zero seed. Adding, removing or reordering any draw below shifts every later
    // draw of that case and changes its stored lines.
    Random r(0x7A52'4E57'1C4Bull * static_cast<uint64_t>(Index + 1));
    Case c;
    c.Index = Index;

    enum { Digits, Alnum, Bytes, Kanji, Hanzi, Mixed };
    const int k = r.Between(0, 99);
    // Kinds by percent: 12 digits, 12 alphanumeric, 14 bytes, 12 Kanji, 12 Hanzi, 38 mixed.
    const int kind = k < 12 ? Digits : k < 24 ? Alnum : k < 38 ? Bytes : k < 50 ? Kanji : k < 62 ? Hanzi : Mixed;

    bool hanzi = false;
    // One draw, cp, sets both the code page and, for Hanzi and mixed text, the Hanzi switch. So
    // mixed text gets the switch only together with GBK (cp 90 to 99), and Hanzi text gets it
    // under every code page when cp is below 75.
    const int cp = r.Between(0, 99);
    if (kind == Kanji) {
        c.ProcessCodePage = cp < 80 ? CodePageShiftJis : cp < 90 ? CodePageUtf8 : CodePageGbk;
    } else if (kind == Hanzi) {
        hanzi = cp < 75;
        c.ProcessCodePage = cp < 40 ? CodePageUtf8 : cp < 55 ? CodePageShiftJis : CodePageGbk;
    } else {
        c.ProcessCodePage = cp < 60 ? CodePageUtf8 : cp < 80 ? CodePageShiftJis : CodePageGbk;
        hanzi = kind == Mixed && cp >= 90;
    }

    // Mostly short texts, as typed; some up to and beyond version 40.
    const int l = r.Between(0, 99);
    // Buckets by percent: 55 of 1 to 40, 25 of 41 to 400, 13 of 401 to 2000, 7 of 2001 to 7300.
    int length = l < 55   ? r.Between(1, 40)
                 : l < 80 ? r.Between(41, 400)
                 : l < 93 ? r.Between(401, 2000)
                          : r.Between(2001, 7300);
    // Taking the smaller of two draws caps double-byte texts at 2000 characters and skews them
    // shorter.
    if (kind == Kanji || kind == Hanzi)
        length = std::min(length, r.Between(1, 2000));  // two bytes each at least

    switch (kind) {
    case Digits:
        AppendDigits(r, c.Text, length);
        c.Kind = "digits";
        break;
    case Alnum:
        AppendAlphanumeric(r, c.Text, length);
        c.Kind = "alphanumeric";
        break;
    case Bytes:
        AppendBytes(r, c.Text, length);
        c.Kind = "bytes";
        break;
    case Kanji:
        AppendKanji(r, c.Text, length);
        c.Kind = "kanji";
        break;
    case Hanzi:
        AppendHanzi(r, c.Text, length);
        c.Kind = "hanzi";
        break;
    default:
        AppendMixed(r, c.Text, length, c.ProcessCodePage, hanzi);
        c.Kind = "mixed";
        break;
    }

    // Level and rotation are 0 to 3; mask and version are each zero half the time, else mask 1 to
    // 8 and version 1 to 40.
    uint32_t level = static_cast<uint32_t>(r.Between(0, 3));
    uint32_t mask = r.Percent(50) ? 0u : static_cast<uint32_t>(r.Between(1, 8));
    uint32_t version = r.Percent(50) ? 0u : static_cast<uint32_t>(r.Between(1, 40));
    uint32_t rotation = static_cast<uint32_t>(r.Between(0, 3));
    // Now and then a field outside its values: the call must fail.
    if (r.Percent(1))
        level = static_cast<uint32_t>(r.Between(4, 15));
    if (r.Percent(1))
        mask = static_cast<uint32_t>(r.Between(9, 15));
    if (r.Percent(1))
        version = static_cast<uint32_t>(r.Between(41, 63));
    if (r.Percent(1))
        rotation = static_cast<uint32_t>(r.Between(4, 15));
    // Rotation starts at bit 8, level at 12, mask at 16 and version at 20; even the out-of-range
    // draws keep rotation, level and mask within four bits and version within six.
    c.Options = (rotation << 8) | (level << 12) | (mask << 16) | (version << 20) | (hanzi ? QR_OPT_HANZI : 0u);
    // 0xF80000FF covers bits 0 to 7 and 27 to 31, below rotation and above version's six bits, so
    // this noise never alters a packed field.
    if (r.Percent(10))  // bits the library ignores
        c.Options |= static_cast<uint32_t>(r.Next()) & 0xF80000FFu;

    // Zero, negative and oversized module sizes are mixed in with normal ones, and 3 is listed
    // twice to weight it.
    static constexpr int32_t kSizes[] = {0, 1, 2, 3, 3, 4, 5, 8, 13, -1, -3, 1000};
    c.ModuleSize = kSizes[r.Between(0, static_cast<int>(std::size(kSizes)) - 1)];
    if (r.Percent(4)) {
        // These sizes put the product with a symbol side of 21 to 177 modules at or past the int32
        // limits.
        static constexpr int32_t kHuge[] = {INT32_MAX / 21, INT32_MAX / 57,  INT32_MAX / 177, INT32_MAX / 100,
                                            INT32_MIN / 21, INT32_MIN / 177, 1 << 24,         -(1 << 22)};
        c.ModuleSize = kHuge[r.Between(0, static_cast<int>(std::size(kHuge)) - 1)];
    }
    // Left and Top are drawn even when bounds are not passed, so the draws that follow stay the
    // same either way.
    c.HasBounds = r.Percent(85);
    c.Left = r.Between(-1000, 1000);
    c.Top = r.Between(-1000, 1000);
    // Three percent put the origin near INT32_MAX and INT32_MIN, so that adding the symbol's
    // extent reaches the limits.
    if (r.Percent(3)) {
        c.Left = INT32_MAX - r.Between(0, 2000);
        c.Top = INT32_MIN + r.Between(0, 2000);
    }
    c.HasRects = r.Percent(90);
    c.UseDC = r.Percent(12);
    // One percent drop the text: half pass a null pointer to DrawQRCode, half an empty string.
    if (r.Percent(1)) {
        c.NullText = r.Percent(50);
        c.Text.clear();
    }
    return c;
}

std::u16string Repeat(std::u16string_view Unit, int Count)
{
    std::u16string s;
    for (int i = 0; i < Count; ++i)
        s += Unit;
    return s;
}

// Character i is Pool[i*Step mod size]; when Step and the pool size share no factor, as 7 and 10
// do, every pool character comes round before any repeats.
std::u16string Sequence(std::u16string_view Pool, int Count, int Step)
{
    std::u16string s;
    for (int i = 0; i < Count; ++i)
        s += Pool[static_cast<size_t>(i * Step) % Pool.size()];
    return s;
}

// Boundaries and sizes picked by hand: capacities of version 40, texts that
// fail up front, every mask and turn on one symbol.
std::vector<Case> FixedCases(int First)
{
    std::vector<Case> cases;
    // Fixed cases keep the other Case defaults (module size 3, bounds and rectangle array passed);
    // indices follow First in order of addition, and every third case also paints through a device
    // context.
    const auto add = [&](std::u16string Text, uint32_t Options, int CodePage, const char* Kind) {
        Case c;
        c.Index = First + static_cast<int>(cases.size());
        c.ProcessCodePage = CodePage;
        c.Text = std::move(Text);
        c.Options = Options;
        c.Left = 7;
        c.Top = -3;
        c.UseDC = cases.size() % 3 == 0;
        c.Kind = Kind;
        cases.push_back(std::move(c));
    };
    // Each source is at least as long as its longest slice below: 7090 digits, 4297 capitals, 2954
    // lower case letters and 1818 double-byte characters.
    const std::u16string digits = Sequence(u"0123456789", 7100, 7);
    const std::u16string capitals = Sequence(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:", 4300, 11);
    const std::u16string lower = Sequence(u"abcdefghijklmnopqrstuvwxyz", 3000, 5);
    const std::u16string kana = Sequence(u"あいうえおかきくけこさしすせそたちつてと日本語漢字", 1900, 3);
    const std::u16string hanzi = Sequence(kHanzi, 1900, 5);
    for (uint32_t level = 0; level < 4; ++level) {
        for (const int extra : {0, 1}) {
            // Version-40 capacities in characters for levels 0 to 3; with extra 1 each text is one
            // character too long to fit.
            static constexpr int kDigits[4] = {7089, 5596, 3993, 3057};
            static constexpr int kCapitals[4] = {4296, 3391, 2420, 1852};
            static constexpr int kBytes[4] = {2953, 2331, 1663, 1273};
            static constexpr int kKanji[4] = {1817, 1435, 1024, 784};
            // The level picks the table entry; the mask is twice the level, the version is 0 and
            // the rotation equals the level.
            const uint32_t options = QRPackOptions(level, level * 2, 0, level, 0);
            add(digits.substr(0, kDigits[level] + extra), options, CodePageUtf8, "digits at capacity");
            add(capitals.substr(0, kCapitals[level] + extra), options, CodePageUtf8, "capitals at capacity");
            add(lower.substr(0, kBytes[level] + extra), options, CodePageUtf8, "bytes at capacity");
            add(kana.substr(0, kKanji[level] + extra), options, CodePageShiftJis, "kanji at capacity");
            add(hanzi.substr(0, kKanji[level] + extra), options | QR_OPT_HANZI, CodePageUtf8, "hanzi at capacity");
        }
    }
    // 4296 units, the level-0 alphanumeric capacity from kCapitals, alternating digit and capital;
    // the next case adds one unit beyond it.
    add(Repeat(u"1A", 2148), 0, CodePageUtf8, "alternating, one segment per byte");
    add(Repeat(u"1A", 2148) + u"1", 0, CodePageUtf8, "alternating, one too many");
    add(digits.substr(0, 7090), 0, CodePageUtf8, "one byte beyond the longest text");
    // Each copy of this character is three UTF-8 bytes, or two in GBK with the Hanzi switch, which
    // yields the byte counts in the labels.
    add(Repeat(u"中", 2363), 0, CodePageUtf8, "7089 UTF-8 bytes, too many for byte mode");
    add(Repeat(u"中", 2364), 0, CodePageUtf8, "7092 UTF-8 bytes, refused up front");
    add(Repeat(u"中", 3600), QR_OPT_HANZI, CodePageUtf8, "7200 GBK bytes, refused up front");
    add(u"https://www.example.com/products/item?id=1234567890", QRPackOptions(QR_LEVEL_M, 0, 0, 0, 0), CodePageUtf8,
        "the URL");
    // 36 cases at version 40: masks 0 to 8, each in all four rotations, with the level set to mask
    // mod 4.
    for (uint32_t mask = 0; mask <= 8; ++mask)
        for (uint32_t rotation = 0; rotation < 4; ++rotation)
            add(u"V40", QRPackOptions(mask % 4, mask, 40, rotation, 0), CodePageUtf8,
                "one symbol, every mask and turn");
    // One case per version 1 to 40; level and rotation both take the version mod 4.
    for (uint32_t version = 1; version <= 40; ++version)
        add(u"HELLO WORLD 0123456789 hello", QRPackOptions(version % 4, 0, version, version % 4, 0), CodePageUtf8,
            "every version, automatic mask");
    return cases;
}

// FNV-1a, 64 bits, over little-endian 32-bit values.
struct Hash {
    // The standard FNV-1a 64-bit offset basis and prime; xoring before the multiply is what makes
    // it the 1a variant.
    uint64_t Value = 0xCBF29CE484222325ull;
    void Byte(uint8_t B)
    {
        Value ^= B;
        Value *= 0x100000001B3ull;
    }
    void Word(int32_t W)
    {
        const auto u = static_cast<uint32_t>(W);
        for (int k = 0; k < 4; ++k)
            Byte(static_cast<uint8_t>(u >> (8 * k)));
    }
    // Fields go in the fixed order left, top, right, bottom, so swapping two edges changes the
    // hash.
    void Rect(const RECT& R)
    {
        Word(R.left);
        Word(R.top);
        Word(R.right);
        Word(R.bottom);
    }
};

// 48 of the 64 bits: plenty to tell outputs apart, and a smaller file.
std::string Hex48(uint64_t V)
{
    // The top 48 bits make 12 hex digits, which with the terminator fit easily in 17 bytes.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%012llx", static_cast<unsigned long long>(V >> 16));
    return buffer;
}

// Records the painting calls, in order, as one hash.
struct PaintLog {
    // Each callback feeds a tag byte first, 'c', 'f' or 'd', so the hash records the kind and
    // order of the calls as well as their colors and rectangles.
    Hash Calls;
    // The fill count is kept separately so the line shows it in plain form.
    int Fills = 0;
};

// The callbacks get the PaintLog back through the User pointer stored in TarnwickDC.
void LogCreate(void* User, COLORREF Color)
{
    auto* log = static_cast<PaintLog*>(User);
    log->Calls.Byte('c');
    log->Calls.Word(static_cast<int32_t>(Color));
}

void LogFill(void* User, const RECT* R, COLORREF Color)
{
    auto* log = static_cast<PaintLog*>(User);
    log->Calls.Byte('f');
    log->Calls.Word(static_cast<int32_t>(Color));
    log->Calls.Rect(*R);
    ++log->Fills;
}

void LogDelete(void* User, COLORREF Color)
{
    auto* log = static_cast<PaintLog*>(User);
    log->Calls.Byte('d');
    log->Calls.Word(static_cast<int32_t>(Color));
}

}  // namespace

// The random cases come first, indices 0 to 2999, then the 123 fixed ones from 3000, which fit
// within the extra 200 reserved.
std::vector<Case> MakeCases()
{
    std::vector<Case> cases;
    cases.reserve(kRandomCases + 200);
    for (int i = 0; i < kRandomCases; ++i)
        cases.push_back(RandomCase(i));
    for (Case& c : FixedCases(kRandomCases))
        cases.push_back(std::move(c));
    return cases;
}

// The Hanzi bit makes GBK the encoder's code page, whatever the process code page.
int EncoderCodePage(const Case& C) { return (C.Options & QR_OPT_HANZI) != 0 ? CodePageGbk : C.ProcessCodePage; }

std::string EncoderLine(const Case& C)
{
    const int codePage = EncoderCodePage(C);
    const std::string bytes = ConvertText(C.Text, codePage);
    const auto code = std::make_unique<TQRCode>(bytes, C.Options, codePage);

    Hash text;
    for (const char b : code->Text())
        text.Byte(static_cast<uint8_t>(b));
    // Each segment feeds its mode byte and length word, so splitting the same text differently
    // changes this hash even when the symbol is the same.
    const std::vector<TQRCode::Segment> segments = code->Segments();
    Hash segs;
    for (const auto& s : segments) {
        segs.Byte(s.Mode);
        segs.Word(s.Length);
    }
    std::string line = "E " + std::to_string(C.Index) + " t" + std::to_string(code->Text().size()) + ":" +
                       Hex48(text.Value) + " s" + std::to_string(segments.size()) + ":" + Hex48(segs.Value);
    // A text that fails to encode still records its text and segment hashes, then ends with "-".
    if (!code->Encoded())
        return line + " -";

    Hash modules;
    const int n = code->Size();
    // Columns form the outer loop and rows the inner, so swapping the loops would change every
    // stored module hash.
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y)
            modules.Byte(code->Matrix()[x].Get(y));
    // Origin 0,0 and module size 1 give rectangles in module units, whatever the case's own module
    // size and bounds.
    const std::vector<RECT> list = RectList(*code, 0, 0, 1);
    const auto count = static_cast<int>(list.size());
    Hash rects;
    for (const RECT& r : list)
        rects.Rect(r);
    line += " v" + std::to_string(code->Version()) + " m" + std::to_string(code->Mask()) + " x" + Hex48(modules.Value) +
            " r" + std::to_string(count) + ":" + Hex48(rects.Value);
    return line;
}

std::string DrawLine(const Case& C)
{
    // A marker record past the end shows writes beyond the count.
    std::vector<RECT> array(C.HasRects ? QR_MAX_RECTS_ANY + 1 : 0, RECT{-9, -9, -9, -9});
    // Right and bottom start at -7, so the line shows whether the call wrote them.
    RECT bounds{C.Left, C.Top, -7, -7};
    PaintLog log;
    TarnwickDC dc{&log, LogCreate, LogFill, LogDelete};
    // The color is fixed, so the painting hash moves only with the call's own behavior.
    const uint32_t result =
        DrawQRCode(C.UseDC ? &dc : nullptr, C.NullText ? nullptr : C.Text.c_str(), C.HasBounds ? &bounds : nullptr,
                   C.HasRects ? array.data() : nullptr, C.ModuleSize, 0x00123456u, C.Options);
    char word[9];
    std::snprintf(word, sizeof word, "%08x", result);
    std::string line = "D " + std::to_string(C.Index) + " w" + std::string(word);
    if (C.HasBounds)
        line += " b" + std::to_string(bounds.left) + "," + std::to_string(bounds.top) + "," +
                std::to_string(bounds.right) + "," + std::to_string(bounds.bottom);
    if (C.HasRects) {
        // Only the first count records go into the hash; the record at count must still hold the
        // -9 marker.
        const uint32_t count = QRResultCount(result);
        Hash rects;
        for (uint32_t i = 0; i < count; ++i)
            rects.Rect(array[i]);
        const RECT& after = array[count];
        const bool guard = after.left == -9 && after.top == -9 && after.right == -9 && after.bottom == -9;
        line += " r" + Hex48(rects.Value) + (guard ? "" : " OVERRUN");
    }
    // The fill count and painting hash appear only when a device context was passed.
    if (C.UseDC)
        line += " p" + std::to_string(log.Fills) + ":" + Hex48(log.Calls.Value);
    return line;
}

std::string Describe(const Case& C)
{
    char options[16];
    std::snprintf(options, sizeof options, "%08X", C.Options);
    // At most 40 units, converted to UTF-8 for the message; a trailing ellipsis marks a cut text.
    std::string text = ConvertText(C.Text.substr(0, 40), CodePageUtf8);
    return "case " + std::to_string(C.Index) + " (" + C.Kind + "): code page " + std::to_string(C.ProcessCodePage) +
           ", options " + options + ", module size " + std::to_string(C.ModuleSize) + ", " +
           std::to_string(C.Text.size()) + " units" + (C.NullText ? " (null)" : "") + ", \"" + text +
           (C.Text.size() > 40 ? "...\"" : "\"");
}

}  // namespace tarnwick::corpus
