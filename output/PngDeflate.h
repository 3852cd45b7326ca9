// The zlib stream of a raster's filtered rows (PngRows.h), made for pictures
// of modules. Deflate blocks with codes of their own (Huffman codes from each
// block's counts, no longer than 15 bits, or the fixed codes where those cost
// less): a picture of modules uses few byte values and few distances, and its
// own codes make the file less than half of what the fixed codes did. The
// matches come from lazy matching over the 32 KiB window, as zlib's best
// level finds them, helped by the distances that such a picture repeats at
// (the row above, the same place in the last fresh rows); the hash chains
// hold only fresh rows and are walked a short way, so that a file costs
// little more time than with the fixed codes. A repeated row is its filter
// byte and zeros: where rows are no longer than a match, a run of them is
// sent as copies of the row above without being looked at; longer ones as
// zero runs.
#pragma once

#include "output/Bytes.h"
#include "output/Raster.h"

// Appends the stream (zlib header, the blocks, Adler-32) to Out. Its memory
// besides Out is bounded whatever the picture (at most about 450 KiB, and a
// byte a row). Throws std::bad_alloc when memory runs out.
void AppendPngZlibStream(const TRaster& Raster, TBytes& Out);
