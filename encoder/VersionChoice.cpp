// The version choice: the smallest version whose data capacity at the level
// holds the text's bit stream, with each version group's own segmentation.
#include <algorithm>

#include "encoder/QRCode.h"
#include "encoder/Stages.h"

namespace tarnwick {

int32_t DataBits(const TSegmentTable& Segments, int Group)
{
    int32_t bits = 0;
    for (int32_t k = 0; k < Segments.Count; ++k)
        bits += TQRCode::SegmentBits(Segments.Mode[k], Segments.Len[k], Group);
    return bits;
}

// The text is analysed once; each version group then merges the runs with
// its own count lengths and counts the bits.
TVersionChoice FindVersion(const TSegmentTable& Runs, int32_t TextLen, int Level, int Version, TSegmentTable& Segments)
{
    for (int group = VersionGroup(Version); group <= 2; ++group) {
        const int first = group == 0 ? 1 : group == 1 ? 10 : 27;
        const int last = group == 0 ? 9 : group == 1 ? 26 : 40;
        // No mode spends fewer than 10 bits on 3 bytes, so a text longer than
        // that skips a group it cannot fit. The last group is always merged:
        // a text that fits nowhere keeps that group's segments.
        if (group < 2 && 10 * TextLen > 24 * VersionTable[last].DataCodewords[Level])
            continue;
        MergeAlphanumeric(Runs, group, Segments);
        MergeByte(Segments, group);
        const int32_t bits = DataBits(Segments, group);
        if (bits > kMaxBits)
            continue;
        const int needed = (bits + 7) / 8;
        for (int v = first; v <= last; ++v)
            if (needed <= VersionTable[v].DataCodewords[Level])
                return {v, group};
    }
    return {};
}

TVersionChoice ChooseVersion(const TSegmentTable& Runs, int32_t TextLen, int Level, int Version,
                             TSegmentTable& Segments)
{
    TVersionChoice found = FindVersion(Runs, TextLen, Level, Version, Segments);
    if (found.Version != 0)
        found.Version = std::max(Version, found.Version);
    return found;
}

}  // namespace tarnwick
