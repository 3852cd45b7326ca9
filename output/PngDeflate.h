// The zlib stream of a raster's filtered rows (PngRows.h), made for pictures
// of modules: one deflate block with the fixed Huffman codes, runs of one
// byte as copies at distance 1, and rows that repeat the row above as copies
// of the row before. No search for other matches: a picture of modules has
// few that pay.
#pragma once

#include "Bitmap.h"

// Appends the stream (zlib header, the block, Adler-32) to Out. Throws
// std::bad_alloc when memory runs out.
void AppendPngZlibStream(const TRaster& Raster, TBytes& Out);
