// unicode/Utf.h: each case as the table says, and the table as Python's
// codecs say (errors="replace" writes '?' for a lone surrogate; for broken
// UTF-8 it writes U+FFFD per maximal subpart, which is '?' here).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "unicode/Utf.h"

namespace {

// Wide text here is UTF-32, as on every platform but Windows.
static_assert(sizeof(wchar_t) == 4);

// The bytes of Text in hex, each unit little-endian.
template <class Char>
std::string Hex(const std::basic_string<Char>& Text)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const Char c : Text) {
        // Going through the unsigned type keeps a char byte such as 0xC3 from sign-extending, so
        // it prints as c3.
        const auto value = static_cast<unsigned long>(static_cast<std::make_unsigned_t<Char>>(c));
        // Each unit is written low byte first, two digits per byte: the unit 0x00E9 gives "e900".
        for (size_t byte = 0; byte < sizeof(Char); ++byte) {
            out += kDigits[value >> (8 * byte + 4) & 15];
            out += kDigits[value >> (8 * byte) & 15];
        }
    }
    return out;
}

// Python's answers for KIND:HEX arguments, one each (tests/unicode/codecs_reference.py).
std::vector<std::string> Python(const std::vector<std::string>& Arguments)
{
    // The two paths are single-quoted. Every argument is KIND:HEX built from letters, digits, '-'
    // and ':', so the arguments need no quoting.
    std::string command = std::string("'") + PYTHON3 + "' '" + CODECS_REFERENCE + "'";
    for (const std::string& argument : Arguments)
        command += " " + argument;
    std::vector<std::string> answers;
    FILE* pipe = popen(command.c_str(), "r");
    // An empty list then fails the size check in the caller.
    if (pipe == nullptr)
        return answers;
    std::string line;
    // Output is split at each '\n'. Trailing text with no final newline is never added.
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
        } else {
            answers.push_back(line);
            line.clear();
        }
    }
    // A nonzero exit status fails the test even when every line was read.
    EXPECT_EQ(pclose(pipe), 0) << command;
    return answers;
}

// Builds text from raw unit values, each cut to 16 bits, so that surrogate units can be listed by
// number.
std::u16string Units(std::initializer_list<unsigned> Values)
{
    std::u16string out;
    for (const unsigned v : Values)
        out += static_cast<char16_t>(v);
    return out;
}

struct Utf16Case {
    const char* Why;
    std::u16string Text;
    std::string Utf8;
};

// Each lone surrogate becomes '?', and each valid pair becomes one four-byte character. In the
// last row the first 0xDBFF has no low unit after it, so it gives '?'. The second pairs with
// 0xDC00 to give U+10FC00, which is F4 8F B0 80.
const Utf16Case kUtf16Cases[] = {
    {"nothing", u"", ""},
    {"BMP: one, two and three bytes", u"A\u00e9\u4e2d", "A\xC3\xA9\xE4\xB8\xAD"},
    {"U+FFFF, the last of the BMP", Units({0xFFFF}), "\xEF\xBF\xBF"},
    {"a pair: four bytes", Units({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80"},
    {"U+10FFFF, the last pair", Units({0xDBFF, 0xDFFF}), "\xF4\x8F\xBF\xBF"},
    {"a lone high surrogate", Units({'a', 0xD800, 'b'}), "a?b"},
    {"a lone low surrogate", Units({0xDC00, 'b'}), "?b"},
    {"a reversed pair is two lone ones", Units({0xDC00, 0xD800}), "??"},
    {"a high surrogate at the end", Units({'a', 0xDBFF}), "a?"},
    {"a pair at the end", Units({'a', 0xD83D, 0xDE00}), "a\xF0\x9F\x98\x80"},
    {"a high surrogate before a pair", Units({0xD800, 0xD83D, 0xDE00}), "?\xF0\x9F\x98\x80"},
    {"two high surrogates, then a low", Units({0xDBFF, 0xDBFF, 0xDC00}), "?\xF4\x8F\xB0\x80"},
};

struct Utf8Case {
    const char* Why;
    std::string Text;
    bool Valid;
    std::u32string CodePoints;  // broken parts as '?'
};

// Valid is whether the strict conversion accepts the text. CodePoints is the lenient result.
// "\xE2\x82" is the start of a three-byte form, so it gives one '?'. C0 begins nothing valid, so
// C0 AF gives one '?' per byte.
const Utf8Case kUtf8Cases[] = {
    {"nothing", "", true, U""},
    {"one, two and three bytes", "A\xC3\xA9\xE4\xB8\xAD", true, U"A\u00e9\u4e2d"},
    {"four bytes", "\xF0\x9F\x98\x80", true, U"\U0001F600"},
    {"U+10FFFF", "\xF4\x8F\xBF\xBF", true, U"\U0010FFFF"},
    {"U+D7FF and U+E000, either side of the surrogates", "\xED\x9F\xBF\xEE\x80\x80", true, U"\uD7FF\uE000"},
    {"a continuation byte alone",
     "a\x80"
     "b",
     false, U"a?b"},
    {"an overlong '/' in two bytes", "\xC0\xAF", false, U"??"},
    {"an overlong '/' in three bytes", "\xE0\x80\xAF", false, U"???"},
    {"an overlong form in four bytes", "\xF0\x8F\xBF\xBF", false, U"????"},
    {"an encoded high surrogate", "\xED\xA0\x80", false, U"???"},
    {"an encoded pair", "\xED\xA0\xBD\xED\xB8\x80", false, U"??????"},
    {"past U+10FFFF", "\xF4\x90\x80\x80", false, U"????"},
    {"F5 and FF begin nothing", "\xF5\x80\xFF", false, U"???"},
    {"cut short before ASCII: one maximal subpart",
     "\xE2\x82"
     "A",
     false, U"?A"},
    {"cut short at the end", "a\xF0\x9F\x98", false, U"a?"},
    {"a lead byte before a valid character", "\xC3\xC3\xA9", false, U"?\u00e9"},
};

struct WideCase {
    const char* Why;
    std::wstring Text;
    std::string Utf8;
};

const WideCase kWideCases[] = {
    {"BMP and beyond", L"a\u00e9\U0001F600", "a\xC3\xA9\xF0\x9F\x98\x80"},
    {"a surrogate code point", std::wstring{wchar_t(0xD800), L'b'}, "?b"},
    {"a low one at the end", std::wstring{L'a', wchar_t(0xDFFF)}, "a?"},
};

TEST(Utf, FromUtf16)
{
    for (const Utf16Case& c : kUtf16Cases) {
        EXPECT_EQ(unicode::Utf16ToUtf8(c.Text), c.Utf8) << c.Why;
        // HasLoneSurrogate is true exactly when the replacement changed the text, and the replaced
        // text has none left.
        const std::u16string replaced = unicode::ReplaceLoneSurrogates(c.Text);
        EXPECT_EQ(unicode::Utf16ToUtf8(replaced), c.Utf8) << c.Why;
        EXPECT_FALSE(unicode::HasLoneSurrogate(replaced)) << c.Why;
        EXPECT_EQ(unicode::HasLoneSurrogate(c.Text), replaced != c.Text) << c.Why;
    }
}

TEST(Utf, FromUtf8)
{
    for (const Utf8Case& c : kUtf8Cases) {
        EXPECT_EQ(unicode::IsValidUtf8(c.Text), c.Valid) << c.Why;
        const std::optional<std::u16string> strict = unicode::Utf8ToUtf16(c.Text);
        // The strict conversion gives a value exactly for valid input.
        EXPECT_EQ(strict.has_value(), c.Valid) << c.Why;
        const std::wstring wide = unicode::Utf8ToWide(c.Text);
        // Each wchar_t is widened to a code point, which relies on the four-byte wchar_t asserted
        // above.
        EXPECT_EQ(std::u32string(wide.begin(), wide.end()), c.CodePoints) << c.Why;
        if (strict) {
            // The round trip is checked only where strict conversion accepted the text.
            EXPECT_EQ(unicode::Utf16ToUtf8(*strict), c.Text) << c.Why;  // and back
        }
    }
}

TEST(Utf, FromWide)
{
    for (const WideCase& c : kWideCases)
        EXPECT_EQ(unicode::WideToUtf8(c.Text), c.Utf8) << c.Why;
}

TEST(Utf, AgreesWithPythonCodecs)
{
    std::vector<std::string> arguments;
    std::vector<std::string> ours;
    std::vector<std::string> why;
    // Each check adds one argument, our answer and a label at the same index, so the Python
    // answers are matched by position after a single run.
    const auto add = [&](const std::string& Kind, const std::string& Input, const std::string& Ours, const char* Why) {
        arguments.push_back(Kind + ":" + Input);
        ours.push_back(Ours);
        why.push_back(Kind + ", " + Why);
    };
    for (const Utf16Case& c : kUtf16Cases) {
        add("u16-u8", Hex(c.Text), Hex(unicode::Utf16ToUtf8(c.Text)), c.Why);
        add("u16-u16", Hex(c.Text), Hex(unicode::ReplaceLoneSurrogates(c.Text)), c.Why);
    }
    for (const Utf8Case& c : kUtf8Cases) {
        const std::optional<std::u16string> strict = unicode::Utf8ToUtf16(c.Text);
        // "refused" stands for invalid UTF-8, so the reference must print that same word for it.
        add("u8-u16", Hex(c.Text), strict ? Hex(*strict) : "refused", c.Why);
        add("u8-u32", Hex(c.Text), Hex(unicode::Utf8ToWide(c.Text)), c.Why);
    }
    for (const WideCase& c : kWideCases)
        add("u32-u8", Hex(c.Text), Hex(unicode::WideToUtf8(c.Text)), c.Why);

    const std::vector<std::string> python = Python(arguments);
    // Stops before comparing when the counts differ, as when the script could not run.
    ASSERT_EQ(python.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(ours[i], python[i]) << why[i];
}

}  // namespace
