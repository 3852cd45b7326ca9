/*
 * Turns a PNG, BMP or Enhanced Metafile held in memory into an 8-bit gray image. LoadPicture
 * checks the size first and then picks a reader by the file's first bytes. PNG goes to the decoder
 * module, which gets its pixel buffer back through Allocate, so the same pixel limit holds there.
 * BMP headers are parsed into a TBmpLayout and each row is converted through Gray. A metafile's
 * records are replayed into a list of solid fills that PaintFills draws on white. Every reader
 * fails by returning an empty optional with Error set.
 */
#include "cli/Picture.h"

#include <algorithm>
#include <new>

#include "cli/DecoderModule.h"
#include "output/Bytes.h"
#include "output/MetafileRecords.h"

namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1A\n";

// Offset is not checked here; each caller compares its offsets against Bytes.size() before reading
// through the pointer.
const uint8_t* At(std::string_view Bytes, size_t Offset)
{
    return reinterpret_cast<const uint8_t*>(Bytes.data()) + Offset;
}

// Requires the whole minimum header before reading either word, so both reads stay inside Bytes.
// The record type at offset 0 and the signature field must both match.
bool LooksLikeMetafile(std::string_view Bytes)
{
    return Bytes.size() >= emf::kMinHeaderSize && GetU32(At(Bytes, 0)) == emf::kHeader &&
           GetU32(At(Bytes, emf::kSignatureOffset)) == emf::kSignature;
}

// Lets every reader fail in one statement: it stores the message and returns the empty image.
std::optional<TGrayImage> Fail(std::string* Error, std::string Message)
{
    *Error = std::move(Message);
    return std::nullopt;
}

std::string TooManyPixels(int64_t Width, int64_t Height)
{
    return "the picture has " + std::to_string(Width) + " x " + std::to_string(Height) + " pixels, more than the " +
           std::to_string(kMaxPicturePixels) + " this reads";
}

// Luminance of an sRGB colour, as a scanner's gray.
uint8_t Gray(unsigned Red, unsigned Green, unsigned Blue)
{
    // Weights of 299, 587 and 114 out of 1000, plus 500 so the division rounds to nearest. White
    // (255, 255, 255) gives (255000 + 500) / 1000 = 255, so the result never leaves 0..255.
    return static_cast<uint8_t>((Red * 299 + Green * 587 + Blue * 114 + 500) / 1000);
}

// The nearest whole number, halves away from zero, as llround, without
// loading libm for it.
int64_t Nearest(double Value)
{
    int64_t whole = static_cast<int64_t>(Value);  // toward zero, exactly
    const double rest = Value - static_cast<double>(whole);
    // The fraction left after truncation decides the rounding. 2.5 gives whole 2 and rest 0.5, so
    // 3; -2.5 gives -3; 2.4 stays 2.
    if (rest >= 0.5)
        ++whole;
    else if (rest <= -0.5)
        --whole;
    return whole;
}

// The one place an image's pixels are made, shared by all three readers. Empty or oversized
// pictures are refused before allocating. The product is taken in unsigned 64 bits so large sides
// cannot wrap. Past the limit, each side is at most 2^28, so it fits int. Pixels start white
// (255).
std::optional<TGrayImage> Allocate(int64_t Width, int64_t Height, std::string* Error)
{
    if (Width <= 0 || Height <= 0)
        return Fail(Error, "the picture has no pixels");
    if (static_cast<uint64_t>(Width) * static_cast<uint64_t>(Height) > kMaxPicturePixels)
        return Fail(Error, TooManyPixels(Width, Height));
    try {
        return TGrayImage{static_cast<int>(Width), static_cast<int>(Height),
                          std::vector<uint8_t>(static_cast<size_t>(Width * Height), 255)};
    } catch (const std::bad_alloc&) {
        // A failed allocation becomes an error message instead of an exception leaving the reader.
        return Fail(Error, "not enough memory to read the picture");
    }
}

// What a BMP's headers say about its pixels.
struct TBmpLayout {
    uint32_t OffBits;     // where the pixel rows begin
    uint32_t HeaderSize;  // of the info header
    int32_t Width;
    // Always positive here; the sign of the stored height is kept in TopDown.
    int64_t Height;
    bool TopDown;
    uint16_t Bits;     // a pixel: 1, 24 or 32
    bool BitFields;    // 32 bits with colour masks
    uint32_t Colours;  // in the colour table; 0 for the default
};

// The info header follows this 14-byte file header, so each info-header field sits at 14 plus its
// own offset, for example the width at 18.
constexpr size_t kBmpFileHeader = 14;

// The file header and the info header (BITMAPINFOHEADER or a later one), for
// the uncompressed pictures this reads.
std::optional<TBmpLayout> ReadBmpLayout(std::string_view Bytes, std::string* Error)
{
    // 14 + 40 bytes make every fixed offset read below, up to the colour count at bytes 46..49,
    // lie inside Bytes.
    if (Bytes.size() < kBmpFileHeader + 40) {
        *Error = "the BMP is cut off in its header";
        return std::nullopt;
    }
    TBmpLayout layout;
    layout.OffBits = GetU32(At(Bytes, 10));
    layout.HeaderSize = GetU32(At(Bytes, 14));
    // The header size must fit in the file because the palette and mask offsets are derived from
    // it.
    if (layout.HeaderSize < 40 || layout.HeaderSize > Bytes.size() - kBmpFileHeader) {
        *Error = "the BMP's header is not one this reads (BITMAPINFOHEADER or later)";
        return std::nullopt;
    }
    layout.Width = GetI32(At(Bytes, 18));
    const int32_t rawHeight = GetI32(At(Bytes, 22));
    layout.Bits = GetU16(At(Bytes, 28));
    const uint32_t compression = GetU32(At(Bytes, 30));
    layout.Colours = GetU32(At(Bytes, 46));
    constexpr uint32_t kRgb = 0, kBitFields = 3;
    if (layout.Bits != 1 && layout.Bits != 24 && layout.Bits != 32) {
        *Error = "the BMP has " + std::to_string(layout.Bits) +
                 " bits a pixel; this reads uncompressed BMPs of 1, 24 or 32 bits only";
        return std::nullopt;
    }
    // Bit fields are accepted only with 32 bits; method 0 (plain RGB) is accepted for all three
    // depths.
    if (!(compression == kRgb || (compression == kBitFields && layout.Bits == 32))) {
        *Error = "the BMP is compressed (method " + std::to_string(compression) +
                 "); this reads uncompressed BMPs of 1, 24 or 32 bits only";
        return std::nullopt;
    }
    // INT32_MIN is refused because its negation has no int32 value. Otherwise a negative height
    // marks rows stored from the top.
    if (layout.Width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) {
        *Error = "the BMP has no pixels";
        return std::nullopt;
    }
    // A stored height of -100 gives Height 100 and TopDown true.
    layout.Height = rawHeight < 0 ? -int64_t{rawHeight} : rawHeight;
    layout.TopDown = rawHeight < 0;
    layout.BitFields = compression == kBitFields;
    return layout;
}

// The 1-bit palette as grays, from the colour table after the info header.
bool ReadBmpPalette(std::string_view Bytes, const TBmpLayout& Layout, uint8_t (&Palette)[2], std::string* Error)
{
    // A count of 0, or more than the two entries a 1-bit pixel can index, reads two entries. A
    // count of 1 reads only entry 0 and leaves entry 1 at the caller's default.
    const uint32_t colours = Layout.Colours == 0 || Layout.Colours > 2 ? 2 : Layout.Colours;
    const size_t table = kBmpFileHeader + Layout.HeaderSize;
    if (Bytes.size() < table + 4 * colours) {
        *Error = "the BMP is cut off in its colour table";
        return false;
    }
    for (uint32_t i = 0; i < colours; ++i) {
        const uint8_t* entry = At(Bytes, table + 4 * i);
        // Table entries are stored blue, green, red, reserved, so bytes 2, 1 and 0 are red, green
        // and blue.
        Palette[i] = Gray(entry[2], entry[1], entry[0]);
    }
    return true;
}

// The red, green and blue masks of a 32-bit picture with bit fields: in the
// info header from version 3 on, else right after it.
bool ReadBmpMasks(std::string_view Bytes, const TBmpLayout& Layout, uint32_t (&Masks)[3], std::string* Error)
{
    // With an info header of 52 bytes or more, the masks are its three words at bytes 40..51. With
    // the plain 40-byte header, they follow it.
    const size_t at = Layout.HeaderSize >= 52 ? kBmpFileHeader + 40 : kBmpFileHeader + Layout.HeaderSize;
    if (Bytes.size() < at + 12) {
        *Error = "the BMP is cut off in its colour masks";
        return false;
    }
    for (int i = 0; i < 3; ++i)
        Masks[i] = GetU32(At(Bytes, at + 4 * static_cast<size_t>(i)));
    return true;
}

// One channel of a 32-bit pixel, where its mask says, scaled to 0..255.
unsigned Channel(uint32_t Pixel, uint32_t Mask)
{
    // A zero mask contributes no colour. It is handled first because __builtin_ctz is undefined
    // for zero.
    if (Mask == 0)
        return 0;
    // Shifts the channel down to bit 0, then scales its maximum to 255 with rounding. A mask of
    // 0x7C00 gives shift 10 and maximum 31: value 31 maps to 255, and 16 maps to (4080 + 15) / 31
    // = 132.
    const int shift = __builtin_ctz(Mask);
    const uint32_t value = (Pixel & Mask) >> shift, maximum = Mask >> shift;
    return static_cast<unsigned>((uint64_t{value} * 255 + maximum / 2) / maximum);
}

// A solid block transfer of an EMF: a rectangle filled with one gray.
struct TFill {
    int64_t Left, Top, Right, Bottom;  // right and bottom exclusive
    uint8_t Gray;
};

// The metafile's records read in order: the brushes it creates and selects,
// and each solid block transfer with the gray of the brush selected then.
std::optional<std::vector<TFill>> ReadMetafileFills(std::string_view Bytes, std::string* Error)
{
    // Lets each check below fail in one statement, with the message stored in Error.
    const auto fail = [Error](std::string Message) -> std::optional<std::vector<TFill>> {
        *Error = std::move(Message);
        return std::nullopt;
    };
    struct TBrush {
        uint32_t Index;
        uint8_t Gray;
    };
    std::vector<TBrush> brushes;  // few: a linear search is enough
    uint8_t brush = 255;          // a new device context selects the white stock brush
    std::vector<TFill> fills;
    bool ended = false;
    uint32_t records = 0;
    // Records are walked by their own size fields. The loop stops at the end record, at the end of
    // the bytes, or at the first error. The record count bounds the work on a file of many tiny
    // records.
    for (size_t offset = 0; offset < Bytes.size() && !ended;) {
        if (++records > kMaxMetafileRecords)
            return fail("the metafile has more than " + std::to_string(kMaxMetafileRecords) +
                        " records, more than this reads");
        if (Bytes.size() - offset < 8)
            return fail("a record is cut off at byte " + std::to_string(offset));
        const uint32_t type = GetU32(At(Bytes, offset));
        const uint32_t size = GetU32(At(Bytes, offset + 4));
        // A size under 8, not a multiple of 4, or past the end would put the next offset inside a
        // record or outside the bytes, so such a record is refused.
        if (size < 8 || size % 4 != 0 || size > Bytes.size() - offset)
            return fail("the record at byte " + std::to_string(offset) + " has a bad size (" + std::to_string(size) +
                        ")");
        const uint8_t* record = At(Bytes, offset);
        // Known types too short for the fields read here fall through and are skipped, as are all
        // other types.
        if (type == emf::kCreateBrushIndirect && size >= emf::kCreateBrushSize) {
            const uint32_t index = GetU32(record + emf::kObjectIndexOffset);
            const uint32_t colour = GetU32(record + emf::kBrushColorOffset);
            // The colour word holds red in its low byte, then green, then blue.
            const uint8_t gray = Gray(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
            const auto found =
                std::find_if(brushes.begin(), brushes.end(), [&](const TBrush& b) { return b.Index == index; });
            // Creating a brush at an index already seen replaces its gray. After 1024 distinct
            // indexes, new brushes are ignored, which bounds the list and its linear searches.
            if (found != brushes.end())
                found->Gray = gray;
            else if (brushes.size() < 1024)
                brushes.push_back({index, gray});
        } else if (type == emf::kSelectObject && size >= emf::kObjectRecordSize) {
            const uint32_t index = GetU32(record + emf::kObjectIndexOffset);
            // The stock white and black brushes are known by index. An index that matches no brush
            // leaves the current gray as it was.
            if (index == emf::kWhiteBrush)
                brush = 255;
            else if (index == emf::kBlackBrush)
                brush = 0;
            else if (const auto found = std::find_if(brushes.begin(), brushes.end(),
                                                     [&](const TBrush& b) { return b.Index == index; });
                     found != brushes.end())
                brush = found->Gray;
        } else if (type == emf::kBitBlt && size >= emf::kBitBltSize &&
                   GetU32(record + emf::kBitBltRopOffset) == emf::kPatCopy) {
            // Only pattern-copy transfers are read, each as a rectangle in the current brush's
            // gray. Values are widened to 64 bits so x + cx cannot overflow. A width or height of
            // zero or less adds nothing.
            const int64_t x = GetI32(record + emf::kBitBltDestinationOffset);
            const int64_t y = GetI32(record + emf::kBitBltDestinationOffset + 4);
            const int64_t cx = GetI32(record + emf::kBitBltDestinationOffset + 8);
            const int64_t cy = GetI32(record + emf::kBitBltDestinationOffset + 12);
            if (cx > 0 && cy > 0)
                fills.push_back({x, y, x + cx, y + cy, brush});
        } else if (type == emf::kEof) {
            ended = true;
        }
        offset += size;
    }
    // A file whose records run out before the end record is refused, and so is one with no fills
    // to draw.
    if (!ended)
        return fail("the metafile has no end record");
    if (fills.empty())
        return fail("the metafile draws nothing this reads (solid block transfers)");
    return fills;
}

// The fills painted on white, scaled down to kMaxMetafileSide where the
// picture is larger. The picture keeps on the right and below the margin it
// has on the left and above.
std::optional<TGrayImage> PaintFills(const std::vector<TFill>& Fills, std::string* Error)
{
    // Fills is not empty here, since ReadMetafileFills refuses that, so the first fill seeds the
    // bounding box.
    int64_t left = Fills[0].Left, top = Fills[0].Top, right = Fills[0].Right, bottom = Fills[0].Bottom;
    for (const TFill& f : Fills) {
        left = std::min(left, f.Left), top = std::min(top, f.Top);
        right = std::max(right, f.Right), bottom = std::max(bottom, f.Bottom);
    }
    if (left < 0 || top < 0)
        return Fail(Error, "the metafile draws outside its picture");
    // The size is the right and bottom extent plus the left and top margin, so the margins match.
    // Fills spanning x from 10 to 90 give a width of 100.
    const int64_t width = right + left, height = bottom + top;
    // Only shrinks: the larger side becomes at most kMaxMetafileSide. A picture of 8000 by 2000
    // gets scale 0.5 and becomes 4000 by 1000.
    const double scale =
        std::min(1.0, static_cast<double>(kMaxMetafileSide) / static_cast<double>(std::max(width, height)));
    // Truncated after scaling, but at least one pixel each way.
    const int64_t outWidth = std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(width) * scale));
    const int64_t outHeight = std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(height) * scale));
    std::optional<TGrayImage> image = Allocate(outWidth, outHeight, Error);
    if (!image)
        return std::nullopt;
    // Painting is bounded as reading is: pixels painted over all fills.
    const uint64_t budget = kMaxMetafileOverdraw * static_cast<uint64_t>(outWidth * outHeight);
    uint64_t painted = 0;
    const auto scaled = [scale](int64_t v) { return Nearest(static_cast<double>(v) * scale); };
    for (const TFill& f : Fills) {
        // Each edge is scaled and rounded on its own, then clamped into the image. Fills that
        // share an edge therefore meet without a gap. A fill that shrinks to nothing is skipped.
        const int64_t x0 = std::clamp<int64_t>(scaled(f.Left), 0, outWidth);
        const int64_t x1 = std::clamp<int64_t>(scaled(f.Right), 0, outWidth);
        const int64_t y0 = std::clamp<int64_t>(scaled(f.Top), 0, outHeight);
        const int64_t y1 = std::clamp<int64_t>(scaled(f.Bottom), 0, outHeight);
        if (x0 >= x1 || y0 >= y1)
            continue;
        // The area is added before painting, so a file over the budget fails without doing that
        // work.
        painted += static_cast<uint64_t>((x1 - x0) * (y1 - y0));
        if (painted > budget)
            return Fail(Error, "the metafile paints its picture over more than " +
                                   std::to_string(kMaxMetafileOverdraw) + " times, more than this reads");
        // Later fills paint over earlier ones, as the records order them.
        for (int64_t y = y0; y < y1; ++y)
            std::fill_n(image->Pixels.begin() + static_cast<ptrdiff_t>(y * outWidth + x0), x1 - x0, f.Gray);
    }
    return image;
}

}  // namespace

// Accepts any prefix that could still grow into a recognised header, so it can judge a partial
// read. An empty Start matches every prefix test and returns true.
bool MayBePicture(std::string_view Start)
{
    if (Start.size() >= 2 && Start.substr(0, 2) == "BM")
        return true;
    if (kPngSignature.starts_with(Start.substr(0, std::min(Start.size(), kPngSignature.size()))))
        return true;
    // EMR_HEADER's type, little-endian.
    constexpr std::string_view emfType("\x01\x00\x00\x00", 4);
    // Fewer than four bytes pass if they agree with the type so far.
    return emfType.starts_with(Start.substr(0, std::min<size_t>(Start.size(), 4)));
}

std::optional<TGrayImage> LoadPicture(std::string_view Bytes, std::string* Error)
{
    if (Bytes.size() > kMaxPictureBytes)
        return Fail(Error, "the file is larger than " + std::to_string(kMaxPictureBytes >> 20) + " MiB");
    // The order is PNG signature, then BMP's "BM", then the metafile header check.
    if (Bytes.starts_with(kPngSignature))
        return ReadPng(Bytes, Error);
    if (Bytes.starts_with("BM"))
        return ReadBmp(Bytes, Error);
    if (LooksLikeMetafile(Bytes))
        return ReadMetafile(Bytes, Error);
    return Fail(Error, "not a PNG, BMP or EMF picture");
}

std::optional<TGrayImage> ReadPng(std::string_view Bytes, std::string* Error)
{
    // The module decodes and converts to gray. Its pixel buffer comes from the allocate callback,
    // which stores the image in target, so the module writes into the image returned here.
    const TDecoderModule& module = DecoderModule();
    if (!module.Loaded())
        return Fail(Error, "the PNG reader cannot be loaded: " + module.Problem);
    struct TTarget {
        std::optional<TGrayImage> Image;
        std::string Error;
    } target;
    const TGrayAllocator allocate = [](void* Context, uint32_t Width, uint32_t Height) -> uint8_t* {
        auto* t = static_cast<TTarget*>(Context);
        t->Image = Allocate(Width, Height, &t->Error);
        return t->Image ? t->Image->Pixels.data() : nullptr;
    };
    char reason[256] = "";
    const int read = module.ReadPng(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size(), allocate, &target,
                                    reason, sizeof reason);
    // A negative result is reported with the message Allocate left in target. A zero result is
    // reported with the module's own reason text.
    if (read < 0)
        return Fail(Error, target.Error);
    if (read == 0)
        return Fail(Error, std::string("the PNG cannot be read: ") + reason);
    return std::move(target.Image);
}

std::optional<TGrayImage> ReadBmp(std::string_view Bytes, std::string* Error)
{
    const std::optional<TBmpLayout> layout = ReadBmpLayout(Bytes, Error);
    if (!layout)
        return std::nullopt;
    const int32_t width = layout->Width;
    const int64_t height = layout->Height;
    const uint16_t bits = layout->Bits;
    // The pixel limit is applied before the palette, masks or rows are read.
    std::optional<TGrayImage> gray = Allocate(width, height, Error);
    if (!gray)
        return std::nullopt;
    uint8_t palette[2] = {0, 255};
    if (bits == 1 && !ReadBmpPalette(Bytes, *layout, palette, Error))
        return std::nullopt;
    // 32 bits: each channel where its mask says (blue, green, red by default).
    uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    if (layout->BitFields && !ReadBmpMasks(Bytes, *layout, masks, Error))
        return std::nullopt;

    const uint32_t offBits = layout->OffBits;
    // Rows are padded to a multiple of four bytes. Width 10 at 1 bit gives (10 + 31) / 32 * 4 = 4
    // bytes a row; at 24 bits it gives (240 + 31) / 32 * 4 = 32.
    const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
    // offBits is checked first so that Bytes.size() - offBits cannot wrap. After this, every row
    // read below lies inside the file.
    if (offBits > Bytes.size() || stride * static_cast<uint64_t>(height) > Bytes.size() - offBits)
        return Fail(Error, "the BMP is cut off: its pixel rows need " +
                               std::to_string(stride * static_cast<uint64_t>(height)) + " bytes after byte " +
                               std::to_string(offBits) + ", the file has " + std::to_string(Bytes.size()));
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* row = At(Bytes, offBits + static_cast<size_t>(stride) * static_cast<size_t>(y));
        // Bottom-up files store the last row first, so source row y goes to row height-1-y.
        // Top-down rows go in order.
        uint8_t* out = gray->Pixels.data() + static_cast<size_t>((layout->TopDown ? y : height - 1 - y) * width);
        for (int32_t x = 0; x < width; ++x) {
            if (bits == 1) {
                // 1-bit pixels are packed most significant bit first: pixel x is bit 7 - (x mod 8)
                // of byte x / 8.
                out[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
            } else if (bits == 24) {
                // 24-bit pixels are stored blue, green, red.
                out[x] = Gray(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            } else {
                const uint32_t pixel = GetU32(row + 4 * x);
                out[x] = Gray(Channel(pixel, masks[0]), Channel(pixel, masks[1]), Channel(pixel, masks[2]));
            }
        }
    }
    return gray;
}

std::optional<TGrayImage> ReadMetafile(std::string_view Bytes, std::string* Error)
{
    // The header is checked here as well, since this reader is declared for direct use and not
    // only through LoadPicture.
    if (!LooksLikeMetafile(Bytes))
        return Fail(Error, "not an Enhanced Metafile");
    const std::optional<std::vector<TFill>> fills = ReadMetafileFills(Bytes, Error);
    if (!fills)
        return std::nullopt;
    return PaintFills(*fills, Error);
}
