// The zlib stream of a raster's filtered rows (PngRows.h), made for pictures
// of modules: one deflate block with the fixed Huffman codes; rows that
// repeat the row above sent as copies of the row before; fresh rows as
// literals, runs of one byte, stretches shared with the last fresh row, and
// copies of the last place in the row that began with the same three bytes.
// No wider search: a picture of modules has few other matches that pay.
#pragma once

#include "output/Bytes.h"
#include "output/Raster.h"

// Appends the stream (zlib header, the block, Adler-32) to Out. Throws
// std::bad_alloc when memory runs out.
void AppendPngZlibStream(const TRaster& Raster, TBytes& Out);
