// The merge passes, which now take the analysed runs one at a time and join
// only at the end of the list, against the passes written out plainly: join
// by erasing from the middle of the list and step back after joining into a
// segment before. Random texts with many short runs of every class, in all
// three version groups.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "QRCode.h"
#include "Tarnwick.h"

namespace tarnwick {
namespace {

using Seg = TQRCode::Segment;

// Lead bytes as the code pages define them: a lead byte and the byte after
// it are one character, of Kanji or Hanzi mode when the pair passes its test
// and of byte mode otherwise.
bool IsLead(int CodePage, uint8_t C)
{
    if (CodePage == 932)
        return (C >= 0x81 && C <= 0x9F) || (C >= 0xE0 && C <= 0xFC);
    return CodePage == 936 && C >= 0x81 && C <= 0xFE;
}

std::vector<Seg> Analyse(const std::string& Text, int CodePage, bool Hanzi)
{
    std::vector<Seg> segs;
    const auto* t = reinterpret_cast<const uint8_t*>(Text.data());
    const int32_t n = static_cast<int32_t>(Text.size());
    for (int32_t i = 0; i < n; ++i) {
        uint8_t mode;
        const bool pair = i + 1 < n && IsLead(CodePage, t[i]);
        if (Hanzi && pair && TQRCode::IsHanzi(t[i], t[i + 1]))
            mode = ModeHanzi;
        else if (CodePage == 932 && pair && TQRCode::IsKanji(t[i], t[i + 1]))
            mode = ModeKanji;
        else if (pair)
            mode = ModeByte;
        else if (TQRCode::IsNumeric(t[i]))
            mode = ModeNumeric;
        else if (TQRCode::IsAlphanumeric(t[i]))
            mode = ModeAlphanumeric;
        else
            mode = ModeByte;
        const int32_t length = pair ? 2 : 1;
        if (segs.empty() || segs.back().Mode != mode)
            segs.push_back({mode, 0});
        segs.back().Length += length;
        i += length - 1;
    }
    return segs;
}

void Merge(std::vector<Seg>& S, uint8_t Target, int Group)
{
    const int32_t header = 4 + CountBits[Target][Group];
    size_t i = 0;
    while (i + 1 < S.size()) {
        if (Target == ModeAlphanumeric && (S[i].Mode | S[i + 1].Mode) != ModeAlphanumeric) {
            ++i;
            continue;
        }
        const int32_t separate =
            TQRCode::SegmentBits(S[i].Mode, S[i].Length, Group) + TQRCode::SegmentBits(S[i + 1].Mode, S[i + 1].Length, Group);
        int32_t joined = TQRCode::SegmentBits(Target, S[i].Length + S[i + 1].Length, Group);
        const bool follows = i > 0 && S[i - 1].Mode == Target;
        if (follows)
            joined -= header;
        if (separate < joined) {
            ++i;
            continue;
        }
        S[i].Length += S[i + 1].Length;
        S.erase(S.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        if (follows) {
            S[i - 1].Length += S[i].Length;
            S.erase(S.begin() + static_cast<std::ptrdiff_t>(i));
            --i;
        } else {
            S[i].Mode = Target;
        }
    }
}

std::string RandomText(std::mt19937& Random, int CodePage)
{
    std::string text;
    const int runs = 1 + static_cast<int>(Random() % (Random() % 2 == 0 ? 120 : 20));
    for (int r = 0; r < runs; ++r) {
        const int kind = static_cast<int>(Random() % 6);
        const int length = 1 + static_cast<int>(Random() % (Random() % 5 == 0 ? 40 : 9));
        for (int k = 0; k < length; ++k) {
            switch (kind) {
            case 0: text += static_cast<char>('0' + Random() % 10); break;
            case 1: text += "ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:"[Random() % 35]; break;
            case 2: text += static_cast<char>('a' + Random() % 26); break;
            case 3: text += static_cast<char>(0x80 + Random() % 128); break;
            case 4:  // a Shift JIS pair under 932, a GB 2312 pair under 936
                if (CodePage == 932) {
                    text += static_cast<char>(0x88 + Random() % 8);
                    text += static_cast<char>(0x40 + Random() % 0x3F);
                } else {
                    text += static_cast<char>(0xB0 + Random() % 0x40);
                    text += static_cast<char>(0xA1 + Random() % 0x5E);
                }
                break;
            default: text += static_cast<char>('0' + Random() % 10); text += 'X'; break;
            }
        }
    }
    return text;
}

TEST(SegmentMerge, EqualsThePlainPasses)
{
    std::mt19937 random(4711);
    int cases = 0, groups[3] = {0, 0, 0};
    for (int round = 0; round < 1500; ++round) {
        const int codePage = round % 3 == 0 ? 932 : round % 3 == 1 ? 936 : 65001;
        const bool hanzi = codePage == 936 && round % 2 == 0;
        const std::string text = RandomText(random, codePage);
        static constexpr uint32_t kVersions[] = {0, 1, 10, 27};
        const uint32_t options = QRPackOptions(static_cast<uint32_t>(random() % 4), 1, kVersions[random() % 4], 0, hanzi);
        const TQRCode code(text, options, codePage);
        const int group = code.Encoded() ? VersionGroup(code.Version()) : 2;
        std::vector<Seg> expected = Analyse(text, codePage, hanzi);
        Merge(expected, ModeAlphanumeric, group);
        Merge(expected, ModeByte, group);
        ASSERT_EQ(code.Segments(), expected) << "round " << round << ", group " << group << ", " << text.size() << " bytes";
        ++cases;
        ++groups[group];
    }
    EXPECT_GT(groups[0], 100);
    EXPECT_GT(groups[1], 100);
    EXPECT_GT(groups[2], 100);
}

}  // namespace
}  // namespace tarnwick
