// Texts and the characters of them that a code page does not carry as
// typed: the table that the program core's count must answer alike on Linux
// (iconv) and under wine (the system's tables). Each row uses only characters
// that both platforms map alike; a look-alike counts as replaced whichever
// look-alike each platform picks.
#pragma once

#include <string>

namespace replaced_cases {

struct TCase {
    const char* Why;
    std::u16string Text;
    int CodePage;
    int Count;        // replaced: "?" or a look-alike
    int KeptByHanzi;  // of them, what the Hanzi switch would keep when any is Chinese
};

inline const TCase kCases[] = {
    // why                                          text                                   cp    count kept
    {"1252: ASCII", u"Hello, world", 1252, 0, 0},
    {"1252: Latin-1 and the euro", u"Grüße € ‘x’", 1252, 0, 0},
    {"1252: Hanzi lacking", u"Grüße € 你好", 1252, 2, 2},
    {"1252: Chinese punctuation kept with them", u"你好，世界", 1252, 5, 5},
    {"1252: best fit A for A-macron", u"Ā", 1252, 1, 0},
    {"1252: best fit for infinity", u"x∞", 1252, 1, 0},
    {"1252: Cyrillic, which GBK holds but is no Hanzi", u"Привет", 1252, 6, 0},
    {"1252: a Han character beyond GBK", u"a\U00020000b", 1252, 1, 0},
    {"1252: an unpaired surrogate",
     u"a\xD800"
     u"b",
     1252, 1, 0},
    {"932: e-acute lacking", u"Héllo", 932, 1, 0},
    {"932: Kanji", u"漢字テスト", 932, 0, 0},
    {"932: a simplified Hanzi", u"汉字", 932, 1, 1},
    {"932: the euro", u"€5", 932, 1, 0},
    {"932: wave dash only as a look-alike", u"〜", 932, 1, 0},
    {"936: Hanzi and pinyin", u"你好世界 ü é", 936, 0, 0},
    {"936: sharp s lacking", u"Grüße", 936, 1, 0},
    {"936: the euro", u"€5", 936, 0, 0},
    {"936: half-width katakana", u"ｶﾀｶﾅ", 936, 4, 0},
    {"65001: everything", u"Grüße € 你好 \U00020000", 65001, 0, 0},
    {"65001: an unpaired surrogate", u"a\xDC00", 65001, 1, 0},
};

}  // namespace replaced_cases
