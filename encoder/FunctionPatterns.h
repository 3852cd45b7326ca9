#pragma once

namespace tarnwick {

// The 18-bit version information word of a version 7 to 40.
int VersionWord(int Version);

// The 15-bit format information word of a level (0 L, 1 M, 2 Q, 3 H; other
// values encode as H) and a mask pattern 0 to 7, after the XOR mask.
int FormatWord(int Level, int Mask);

}  // namespace tarnwick
