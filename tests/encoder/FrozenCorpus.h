// The frozen corpus: a few thousand cases made from seeds, and what the
// encoder and DrawQRCode gave for each when the corpus was written. Only the
// outcomes are stored (frozen_corpus.txt); the cases are made again here, so
// any change to an outcome, however small, shows up as a differing line.
//
// A case belongs to one process code page. DrawQRCode reads that code page
// once when the library loads, so its outcome ("D" line) is checked only in
// a process started with that TARNWICK_CODEPAGE; the encoder's outcome ("E"
// line) takes the code page directly and is checked for every case at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tarnwick.h"

namespace tarnwick::corpus {

struct Case {
    int Index = 0;
    int ProcessCodePage = 65001;
    bool NullText = false;
    std::u16string Text;
    uint32_t Options = 0;
    int32_t ModuleSize = 3;
    bool HasBounds = true;
    int32_t Left = 0;
    int32_t Top = 0;
    bool HasRects = true;
    bool UseDC = false;
    std::string Kind;  // how the text was made, for messages
};

std::vector<Case> MakeCases();

// The code page TQRCode gets for the case: 936 with the Hanzi switch, else
// the process's.
int EncoderCodePage(const Case& C);

// "E <index> ...": segments, version, mask, text, codewords, modules and the
// rectangles in module units, straight from TQRCode.
std::string EncoderLine(const Case& C);

// "D <index> ...": result word, Bounds, the rectangle array and the painting
// calls of one DrawQRCode call. Needs the process code page of the case.
std::string DrawLine(const Case& C);

// One line to read when a case fails.
std::string Describe(const Case& C);

}  // namespace tarnwick::corpus
