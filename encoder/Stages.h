// The encoder's stages, each a function of what it reads to what it writes.
// TQRCode::Encode (QRCode.cpp) runs them in order:
//
//   text -> runs -> segments and version -> data codewords -> codewords -> matrix
#pragma once

#include <cstdint>
#include <string_view>

#include "encoder/Processor.h"
#include "encoder/Workspace.h"

namespace tarnwick {

// --- Segmentation (Segmentation.cpp) ---

// The runs of one character class in Text, converted with CodePage: digits,
// alphanumeric characters, bytes; in a double-byte code page a lead byte and
// the byte after it form one character, Kanji under 932 or Hanzi with the
// switch (Hanzi, under 936) when the pair passes its test, else byte data.
// False for an empty text. Runs has room for one run per byte.
bool AnalyzeText(std::string_view Text, int CodePage, bool Hanzi, TSegmentTable& Runs);

// Joins segment K (1 <= K < Count) into segment K - 1, which keeps its mode.
void JoinSegment(TSegmentTable& Segments, int32_t K);

// First merge pass: Runs, with numeric and alphanumeric neighbours joined
// into alphanumeric segments wherever that costs no more bits in Group, into
// Segments.
void MergeAlphanumeric(const TSegmentTable& Runs, int Group, TSegmentTable& Segments);

// Second merge pass, in place: any neighbours joined into byte segments
// wherever that costs no more bits in Group.
void MergeByte(TSegmentTable& Segments, int Group);

// --- Version choice (VersionChoice.cpp) ---

// Bits of the data bit stream of Segments in Group.
int32_t DataBits(const TSegmentTable& Segments, int Group);

struct TVersionChoice {
    int Version = 0;  // 1 to 40, or 0 when no version holds the text
    int Group = 0;    // the version group whose segmentation Segments holds
};

// The smallest version that holds the text at Level, searched from the group
// of Version (0 automatic) on; Segments receives the segmentation of the
// group it stops in (of the last group when none fits).
TVersionChoice FindVersion(const TSegmentTable& Runs, int32_t TextLen, int Level, int Version, TSegmentTable& Segments);

// FindVersion, with a requested Version as the smallest allowed.
TVersionChoice ChooseVersion(const TSegmentTable& Runs, int32_t TextLen, int Level, int Version,
                             TSegmentTable& Segments);

// --- Bit stream (BitStream.cpp) ---

// Writes the bit stream of Segments of Text in Group to Data and returns its
// length in bits. Data has room for the stream (FindVersion made sure).
int32_t EncodeData(std::string_view Text, const TSegmentTable& Segments, int Group, uint8_t* Data);

// Completes Data (a stream of BitCount bits) to Capacity codewords: the
// terminator, the byte boundary and the alternating pad codewords.
void AddTerminatorAndPad(int32_t BitCount, int32_t Capacity, uint8_t* Data);

// --- Error correction (ErrorCorrection.cpp, ReedSolomonDivision.h) ---

// The final codeword sequence of Version at Level from its data codewords:
// the data interleaved block by block, then the blocks' error-correction
// codewords interleaved the same way, then kCodewordSlack zero bytes. On
// x86-64 eight blocks at a time; the tests hold it to the plain one,
// InterleaveCodewordsPortable.
void InterleaveCodewords(const uint8_t* Data, int Version, int Level, uint8_t* Codewords);
void InterleaveCodewordsPortable(const uint8_t* Data, int Version, int Level, uint8_t* Codewords);

// --- Matrix (FunctionPatterns.cpp, Placement.cpp, MaskChoice.cpp) ---

// Every function module of Version into Symbol.Function and Symbol.Base.
void PutFunctionPatterns(int Version, TSymbolWorkspace& Symbol);

// Both copies of the format information of Level and Mask, and the dark
// module, into Symbol.Matrix, and with Rows into Symbol.Rows as well.
void PutFormatInfo(int Level, int Mask, TSymbolWorkspace& Symbol, bool Rows);

// The bits of Symbol.Codewords into the free modules of Symbol.Base: with
// PlaceCodewordsBmi2 where the processor has a fast PDEP (HasFastPdep), else
// with PlaceCodewordsPortable on plain words. The tests hold the two to each
// other; the BMI2 one exists only with TARNWICK_X86_PATHS.
void PlaceCodewords(TSymbolWorkspace& Symbol);
void PlaceCodewordsPortable(TSymbolWorkspace& Symbol);
#if defined(TARNWICK_X86_PATHS)
void PlaceCodewordsBmi2(TSymbolWorkspace& Symbol);
#endif

// Symbol.Base with mask pattern Mask applied to its data modules, into
// Symbol.Matrix, and with Rows from Symbol.BaseRows into Symbol.Rows.
void ApplyMask(int Mask, TSymbolWorkspace& Symbol, bool Rows);

// Builds the finished symbol of Version at Level from Symbol.Codewords into
// Symbol.Matrix, with Mask (0 to 7), or with -1 the mask of the lowest
// penalty; returns the mask used, or -1 for a size below 21 modules.
int BuildMatrix(int Version, int Level, int Mask, TSymbolWorkspace& Symbol);

}  // namespace tarnwick
