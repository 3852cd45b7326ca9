// The Enhanced Metafile records this system writes and reads back: their
// types, sizes, field offsets and constants, shared by the writer and the
// tool's reader so that the two cannot disagree.
#pragma once

#include <cstdint>

namespace emf {

// Record types
inline constexpr uint32_t kHeader = 0x00000001;               // EMR_HEADER
inline constexpr uint32_t kEof = 0x0000000E;                  // EMR_EOF
inline constexpr uint32_t kSelectObject = 0x00000025;         // EMR_SELECTOBJECT
inline constexpr uint32_t kCreateBrushIndirect = 0x00000027;  // EMR_CREATEBRUSHINDIRECT
inline constexpr uint32_t kDeleteObject = 0x00000028;         // EMR_DELETEOBJECT
inline constexpr uint32_t kBitBlt = 0x0000004C;               // EMR_BITBLT

// Record sizes
inline constexpr uint32_t kHeaderSize = 108;       // ENHMETAHEADER with the pixel-format and micrometre fields
inline constexpr uint32_t kMinHeaderSize = 88;     // ENHMETAHEADER up to szlMillimeters
inline constexpr uint32_t kCreateBrushSize = 24;   // type, size, index, LogBrush32
inline constexpr uint32_t kObjectRecordSize = 12;  // EMR_SELECTOBJECT / EMR_DELETEOBJECT: type, size, index
inline constexpr uint32_t kBitBltSize = 100;       // EMR_BITBLT without a source bitmap
inline constexpr uint32_t kEofSize = 20;           // EMR_EOF without palette entries

// ENHMETAHEADER field offsets
inline constexpr int kBoundsOffset = 8;        // rclBounds, inclusive device units
inline constexpr int kFrameOffset = 24;        // rclFrame, 0.01 mm
inline constexpr int kSignatureOffset = 40;    // dSignature
inline constexpr int kBytesOffset = 48;        // nBytes
inline constexpr int kRecordsOffset = 52;      // nRecords
inline constexpr int kDeviceOffset = 72;       // szlDevice, pixels
inline constexpr int kMillimetersOffset = 80;  // szlMillimeters

// Field offsets within records, from the record's start
inline constexpr int kObjectIndexOffset = 8;         // EMR_SELECTOBJECT, EMR_CREATEBRUSHINDIRECT: ihObject / ihBrush
inline constexpr int kBrushColorOffset = 16;         // EMR_CREATEBRUSHINDIRECT: LogBrush32.Color
inline constexpr int kBitBltDestinationOffset = 24;  // EMR_BITBLT: xDest, yDest, cxDest, cyDest
inline constexpr int kBitBltRopOffset = 40;          // EMR_BITBLT: BitBltRasterOperation

// Constants
inline constexpr uint32_t kSignature = 0x464D4520;         // ENHMETA_SIGNATURE, " EMF"
inline constexpr uint32_t kVersion = 0x00010000;           // the format version every reader accepts
inline constexpr uint32_t kSolidBrush = 0;                 // BS_SOLID
inline constexpr uint32_t kPatCopy = 0x00F00021;           // PATCOPY: the selected brush, no source
inline constexpr uint32_t kStockObject = 0x80000000;       // ENHMETA_STOCK_OBJECT
inline constexpr uint32_t kWhiteBrush = kStockObject | 0;  // WHITE_BRUSH
inline constexpr uint32_t kBlackBrush = kStockObject | 4;  // BLACK_BRUSH

}  // namespace emf
