// The PNG container: signature, IHDR, PLTE for the 1-bit picture (and tRNS
// for a transparent background), pHYs, the
// zlib stream of the filtered rows in one IDAT chunk, IEND.
#include "output/Png.h"

#include <new>

#include "output/Checksums.h"
#include "output/PngDeflate.h"
#include "output/PngRows.h"

namespace {

void PutU32Big(TBytes& Out, uint32_t Value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        Out.push_back(static_cast<uint8_t>(Value >> shift));
}

void PatchU32Big(TBytes& Out, size_t Offset, uint32_t Value)
{
    for (int i = 0; i < 4; ++i)
        Out[Offset + i] = static_cast<uint8_t>(Value >> (24 - 8 * i));
}

// A chunk's length and type; its data is appended after this, then EndChunk.
size_t BeginChunk(TBytes& Out, const char (&Type)[5])
{
    const size_t start = Out.size();
    PutU32Big(Out, 0);
    Out.insert(Out.end(), Type, Type + 4);
    return start;
}

// The length patched in and the CRC over type and data appended. False when
// the data is longer than a chunk may be.
bool EndChunk(TBytes& Out, size_t Start)
{
    const size_t length = Out.size() - Start - 8;
    if (length > 0x7FFFFFFF)
        return false;
    PatchU32Big(Out, Start, static_cast<uint32_t>(length));
    PutU32Big(Out, Crc32(Out.data() + Start + 4, length + 4));
    return true;
}

}  // namespace

std::optional<TBytes> EncodePng(const TRaster& Raster, COLORREF Dark, std::optional<COLORREF> Light,
                                int32_t PixelsPerMeter, TOutputError* Error)
{
    const auto fail = [Error](const char* Detail) {
        return ReportFailure(Error, {TOutputFailure::PngFailed, 0, 0, 0, Detail});
    };
    if (Raster.Width <= 0 || Raster.Height <= 0)
        return fail("the picture is empty.");
    if (!Raster.Monochrome)
        return fail("the picture is not 1-bit.");
    if (Raster.Stride < PngRowBytes(Raster) ||
        Raster.Pixels.size() / Raster.Stride < static_cast<size_t>(Raster.Height))
        return fail("the rows are shorter than the picture is wide.");
    try {
        TBytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        size_t chunk = BeginChunk(out, "IHDR");
        PutU32Big(out, static_cast<uint32_t>(Raster.Width));
        PutU32Big(out, static_cast<uint32_t>(Raster.Height));
        out.push_back(1);                  // bit depth
        out.push_back(3);                  // colour type: palette
        out.insert(out.end(), {0, 0, 0});  // deflate, adaptive filtering, no interlace
        EndChunk(out, chunk);
        chunk = BeginChunk(out, "PLTE");
        const COLORREF light = Light.value_or(0x00FFFFFF);
        out.insert(out.end(),
                   {static_cast<uint8_t>(Dark), static_cast<uint8_t>(Dark >> 8), static_cast<uint8_t>(Dark >> 16),
                    static_cast<uint8_t>(light), static_cast<uint8_t>(light >> 8),
                    static_cast<uint8_t>(light >> 16)});  // 0 dark, 1 light
        EndChunk(out, chunk);
        if (!Light) {
            // Entry 0 opaque, entry 1 (the background) fully transparent.
            chunk = BeginChunk(out, "tRNS");
            out.insert(out.end(), {255, 0});
            EndChunk(out, chunk);
        }
        chunk = BeginChunk(out, "pHYs");
        PutU32Big(out, static_cast<uint32_t>(PixelsPerMeter));
        PutU32Big(out, static_cast<uint32_t>(PixelsPerMeter));
        out.push_back(1);  // the unit is the metre
        EndChunk(out, chunk);
        chunk = BeginChunk(out, "IDAT");
        AppendPngZlibStream(Raster, out);
        if (!EndChunk(out, chunk))
            return fail("the picture is too large.");
        EndChunk(out, BeginChunk(out, "IEND"));
        return out;
    } catch (const std::bad_alloc&) {
        return ReportFailure(Error, {TOutputFailure::PngNoMemory});
    }
}
