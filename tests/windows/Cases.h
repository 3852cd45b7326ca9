// The table of calls that the Windows DLL must answer exactly as the Linux
// library does: compiled into the Linux tool that writes the expected values
// and into the Windows program that compares against them.
//
// A case runs under the ANSI code pages it names. Texts use only characters
// that iconv and Windows convert alike under those code pages: no character
// that only a best-fit mapping would convert.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "Tarnwick.h"

namespace tarnwick_windows {

enum : unsigned {
    On1252 = 1,
    On932 = 2,
    On936 = 4,
    OnAll = On1252 | On932 | On936,
};

inline constexpr int kCodePages[] = {1252, 932, 936};

inline unsigned CodePageBit(int CodePage)
{
    switch (CodePage) {
    case 1252:
        return On1252;
    case 932:
        return On932;
    case 936:
        return On936;
    default:
        return 0;
    }
}

struct Case {
    std::string Name;  // one word, no blanks
    std::u16string Text;
    bool NullText = false;  // pass a null Text pointer
    uint32_t Options = 0;
    int32_t ModuleSize = 3;
    int32_t Left = 0;
    int32_t Top = 0;
    bool NullBounds = false;  // pass a null Bounds pointer
    COLORREF Color = 0;
    unsigned CodePages = OnAll;
};

// What Bounds holds before the call: right and bottom show whether the call
// wrote them.
inline RECT InitialBounds(const Case& C) { return RECT{C.Left, C.Top, -77, -99}; }

inline const QRChar* TextOf(const Case& C)
{
    return C.NullText ? nullptr : reinterpret_cast<const QRChar*>(C.Text.c_str());
}

inline uint32_t Opt(uint32_t Level, uint32_t MaskItem = QR_MASK_AUTO, uint32_t VersionItem = QR_VERSION_AUTO,
                    uint32_t Rotation = QR_ROTATE_NONE, bool Hanzi = false)
{
    return QRPackOptions(Level, MaskItem, VersionItem, Rotation, Hanzi ? 1 : 0);
}

inline std::u16string Repeat(const std::u16string& S, int Times)
{
    std::u16string out;
    for (int i = 0; i < Times; ++i)
        out += S;
    return out;
}

inline std::vector<Case> MakeCases()
{
    std::vector<Case> cases;
    auto add = [&cases](std::string Name, std::u16string Text, uint32_t Options, unsigned CodePages = OnAll,
                        COLORREF Color = 0x000000, int32_t ModuleSize = 3, int32_t Left = 0, int32_t Top = 0) {
        Case c;
        c.Name = std::move(Name);
        c.Text = std::move(Text);
        c.Options = Options;
        c.CodePages = CodePages;
        c.Color = Color;
        c.ModuleSize = ModuleSize;
        c.Left = Left;
        c.Top = Top;
        cases.push_back(std::move(c));
        return &cases.back();
    };

    // Modes, and their mixtures.
    add("numeric", u"01234567890123456789012345678901", Opt(QR_LEVEL_L));
    add("alphanumeric", u"HELLO WORLD $%*+-./: 0123", Opt(QR_LEVEL_M), OnAll, 0x0000FF);
    add("byte_ascii", u"Hello, world! <tarnwick@example.org> ~{|}", Opt(QR_LEVEL_Q), OnAll, 0x00FF00);
    add("mixed_modes", u"ABCDEF0123456789012345abcdefgh0123456789ABCDEFGHIJ", Opt(QR_LEVEL_H), OnAll, 0xFF0000);
    add("byte_1252",
        u"Gr\u00fc\u00dfe aus K\u00f6ln: 10 \u20ac \u2013 \u201cZitat\u201d \u2026 \u0152uvre \u00bd \u00a9",
        Opt(QR_LEVEL_M), On1252, 0x123456);
    add("unpaired_surrogates",
        u"A\xD800"
        u"B\xDC00"
        u"C",
        Opt(QR_LEVEL_L));

    // Kanji mode under 932 only; the same text goes in bytes under 936.
    add("kanji_text", u"\u6f22\u5b57\u30e2\u30fc\u30c9\u3000\u30c6\u30b9\u30c8\uff1a\u8328\u57ce\u770c",
        Opt(QR_LEVEL_M), On932 | On936, 0x202020);
    add("kanji_ten", u"\u6f22\u5b57\u8328\u57ce\u770c\u8155\u7199\u582f\u69c7\u9059", Opt(QR_LEVEL_L), On932 | On936);
    add("kanji_halfwidth_kana", u"\uff83\uff7d\uff84 12345 \u6f22\u5b57", Opt(QR_LEVEL_Q), On932, 0x0000FF);
    add("kanji_rotated", u"\u6f22\u5b57\u30e2\u30fc\u30c9 0123456789", Opt(QR_LEVEL_H, 4, 5, QR_ROTATE_LEFT),
        On932 | On936, 0x00FF00, 2, 11, 7);

    // Chinese text: bytes under 936 without the switch; with it, the
    // Chinese-character mode under every code page.
    add("hanzi_without_switch", u"\u4e2d\u6587\u6c49\u5b57\u6d4b\u8bd5\uff1a\u4e8c\u7ef4\u7801", Opt(QR_LEVEL_M),
        On936);
    add("hanzi_switch", u"\u4e2d\u6587\u6c49\u5b57\u6d4b\u8bd5\u4e8c\u7ef4\u7801\u7f16",
        Opt(QR_LEVEL_M, QR_MASK_AUTO, QR_VERSION_AUTO, QR_ROTATE_NONE, true), OnAll, 0x0000FF);
    add("hanzi_switch_mixed", u"GB2312 \u6c49\u5b57 0123456789012 \u6a21\u5f0f ABCDEF",
        Opt(QR_LEVEL_Q, QR_MASK_AUTO, QR_VERSION_AUTO, QR_ROTATE_NONE, true), OnAll, 0xFF0000);
    add("hanzi_switch_gbk_only", u"\u4e42\u4e02\u6c49\u5b57",
        Opt(QR_LEVEL_L, QR_MASK_AUTO, QR_VERSION_AUTO, QR_ROTATE_NONE, true));
    add("hanzi_switch_kanji_text", u"\u6f22\u5b57\u8328\u57ce", Opt(QR_LEVEL_H, 3, 2, QR_ROTATE_HALF, true), OnAll,
        0x00FF00, 1, 5, 9);

    // A double-byte character whose lead byte fails its pair test goes into
    // byte mode whole: its trail byte never starts a segment or a pair of its
    // own. The same texts are read back as text by zxing-cpp on Linux.
    add("dbcs_extension_before_kanji", u"\u519dA" + Repeat(u"\u65e5\u672c\u8a9e", 4), Opt(QR_LEVEL_M), On932);
    add("dbcs_extension_trail_capital", u"\u2171\u2172\u2173 ABCDEFGHIJKLMNOP", Opt(QR_LEVEL_M), On932);
    add("dbcs_extensions_between_kanji",
        u"\u6f22\u5b57\u7994A" + Repeat(u"\u65e5\u672c\u8a9e", 4) + u"\u589eAB" + Repeat(u"\u65e5\u672c\u8a9e", 4),
        Opt(QR_LEVEL_M), On932);
    add("dbcs_kana_and_extensions", u"\uff76\uff80\uff76\uff85\u2171BCDEFGHIJKLMNOP\u7e8a\u9ad9", Opt(QR_LEVEL_M),
        On932);
    add("dbcs_kanji_unchanged", u"\u4fa1\u683c\u306f1234567890\u5186\u3067\u3059\u3002", Opt(QR_LEVEL_M), On932);
    add("dbcs_gbk_trail_capital", u"\u4e04ABCDEFGHIJKLMNOP", Opt(QR_LEVEL_M), On936);
    add("dbcs_gbk_only_characters", u"\u4e2d\u6587\u4e02\u4e05BCDEFGHIJKL 12345678901234567890", Opt(QR_LEVEL_M),
        On936);
    add("dbcs_switch_gbk_before_hanzi", u"\u4eed" + Repeat(u"\u4e2d\u6587", 30),
        Opt(QR_LEVEL_M, QR_MASK_AUTO, QR_VERSION_AUTO, QR_ROTATE_NONE, true));
    add("dbcs_switch_gbk_capital_then_hanzi", u"\u4e04ABCDEFGHIJKLMN\u4e2d\u6587\u6c49\u5b57\u7f16\u7801\u6d4b\u8bd5",
        Opt(QR_LEVEL_M, QR_MASK_AUTO, QR_VERSION_AUTO, QR_ROTATE_NONE, true));
    add("dbcs_switch_traditional_before_hanzi", u"\u570b" + Repeat(u"\u4e2d\u534e\u4eba\u6c11\u5171\u548c\u56fd", 2),
        Opt(QR_LEVEL_M, QR_MASK_AUTO, QR_VERSION_AUTO, QR_ROTATE_NONE, true));
    add("dbcs_switch_gbk_capital_short", u"\u4e04ABCDEFGH\u4e2d\u6587\u6c49\u5b57",
        Opt(QR_LEVEL_M, QR_MASK_AUTO, QR_VERSION_AUTO, QR_ROTATE_NONE, true));
    add("dbcs_switch_hanzi_unchanged", u"\u4e2d\u6587\u6c49\u5b57ABC123",
        Opt(QR_LEVEL_M, QR_MASK_AUTO, QR_VERSION_AUTO, QR_ROTATE_NONE, true));

    // Levels.
    for (uint32_t level : {QR_LEVEL_L, QR_LEVEL_M, QR_LEVEL_Q, QR_LEVEL_H})
        add("level_" + std::to_string(level), u"TARNWICK 0123456789 levels", Opt(level), OnAll, 0x010203 * (level + 1));

    // Fixed masks, items 1 to 8.
    for (uint32_t mask = 1; mask <= 8; ++mask)
        add("mask_item_" + std::to_string(mask), u"MASK TEST 01234 mask", Opt(QR_LEVEL_Q, mask), OnAll,
            0x0000FF << (mask % 3 * 8));

    // Smallest versions allowed; the text decides when it needs more.
    for (uint32_t version : {1u, 2u, 6u, 7u, 10u, 14u, 21u, 27u, 33u, 40u})
        add("version_" + std::to_string(version), u"V" + std::u16string(version % 5 + 1, u'7'),
            Opt(QR_LEVEL_M, QR_MASK_AUTO, version), OnAll, 0x000000, version > 20 ? 1 : 2);
    add("version_1_too_small", std::u16string(60, u'x'), Opt(QR_LEVEL_L, QR_MASK_AUTO, 1));

    // Rotations, with module sizes and offsets.
    for (uint32_t rotation : {QR_ROTATE_NONE, QR_ROTATE_LEFT, QR_ROTATE_RIGHT, QR_ROTATE_HALF}) {
        add("rotation_" + std::to_string(rotation), u"ROTATE 0123 abc", Opt(QR_LEVEL_M, 2, 3, rotation));
        add("rotation_" + std::to_string(rotation) + "_moved", u"https://example.org/rotate?x=1",
            Opt(QR_LEVEL_Q, QR_MASK_AUTO, 8, rotation), OnAll, 0xFF00FF, 2, -37, 53);
    }

    // Module sizes; 0 means 3.
    for (int32_t size : {0, 1, 2, 3})
        add("module_size_" + std::to_string(size), u"MODULE SIZE", Opt(QR_LEVEL_L), OnAll, 0x00FFFF, size);

    // Where the symbol goes.
    add("offset_positive", u"offset", Opt(QR_LEVEL_L), OnAll, 0x000000, 3, 17, 5);
    add("offset_negative", u"offset", Opt(QR_LEVEL_L), OnAll, 0x000000, 2, -100, -200);
    add("offset_large", u"offset", Opt(QR_LEVEL_L), OnAll, 0x000000, 1, 100000, 50000);
    add("offset_near_limit", u"offset", Opt(QR_LEVEL_L), OnAll, 0x000000, 1, INT32_MAX - 21, INT32_MIN);
    add("bounds_null", u"no bounds", Opt(QR_LEVEL_L), OnAll)->NullBounds = true;
    add("module_size_huge", u"BIG", Opt(QR_LEVEL_L), OnAll, 0x000000, 100000000);

    // Near and past capacity.
    add("numeric_7089", std::u16string(7089, u'9'), Opt(QR_LEVEL_L), OnAll, 0x000000, 1);
    add("alphanumeric_4296", std::u16string(4296, u'Z'), Opt(QR_LEVEL_L), OnAll, 0x000000, 1);
    add("byte_2953", std::u16string(2953, u'b'), Opt(QR_LEVEL_L), OnAll, 0x000000, 1);
    add("kanji_1817", std::u16string(1817, u'\u6f22'), Opt(QR_LEVEL_L), On932, 0x000000, 1);
    add("numeric_7090", std::u16string(7090, u'9'), Opt(QR_LEVEL_L));
    add("byte_2954", std::u16string(2954, u'b'), Opt(QR_LEVEL_L));

    // Calls that make no symbol, and bits that do not matter.
    add("empty_text", u"", Opt(QR_LEVEL_L));
    add("null_text", u"", Opt(QR_LEVEL_L))->NullText = true;
    add("bad_level", u"BAD", 4u << 12);
    add("bad_mask", u"BAD", 9u << 16);
    add("bad_version", u"BAD", 41u << 20);
    add("bad_rotation", u"BAD", 4u << 8);
    add("module_size_too_big", u"BIG", Opt(QR_LEVEL_L), OnAll, 0x000000, 200000000);
    add("offset_past_limit", u"offset", Opt(QR_LEVEL_L), OnAll, 0x000000, 1, INT32_MAX - 20, 0);
    add("ignored_bits", u"IGNORED", Opt(QR_LEVEL_Q) | 0xFFu | 0xF8000000u);
    return cases;
}

}  // namespace tarnwick_windows
