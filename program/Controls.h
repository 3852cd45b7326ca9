// The form's logic without widgets: the option word from the item indexes of
// the option controls, the items of the drop-down lists and the status texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "program/Texts.h"

namespace tasselgrid {

// Item indexes as the controls hold them (index 0 first).
struct TOptionIndexes {
    int Level = 0;     // 0 L, 1 M, 2 Q, 3 H
    int Mask = 0;      // 0 automatic, i: pattern i - 1
    int Version = 0;   // 0 automatic, i: version i and up
    int Rotation = 0;  // 0 none, 1 left, 2 right, 3 half turn
    bool Hanzi = false;
};

// The QROptions word; all controls at their first item give 0. A negative
// index (a list with nothing chosen) counts as the first item.
uint32_t GetOptions(const TOptionIndexes& Indexes);

std::vector<std::u16string> LevelItems(TLanguage Language);
std::vector<std::u16string> MaskItems(TLanguage Language);     // 9 items
std::vector<std::u16string> VersionItems(TLanguage Language);  // 41 items, two-digit versions
std::vector<std::u16string> RotationItems(TLanguage Language);

// What the mask and version labels read after a build.
std::u16string MaskStatus(TLanguage Language, int Mask);
std::u16string VersionStatus(TLanguage Language, int Version);

// The text field's initial text: four lines, each ended by CR LF.
std::u16string InitialText(TLanguage Language);

}  // namespace tasselgrid
