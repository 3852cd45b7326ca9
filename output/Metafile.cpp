#include "output/Metafile.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "output/MetafileRecords.h"

namespace {

constexpr uint32_t kBrushIndex = 1;  // object table slot of our one brush (0 is the metafile)
constexpr uint16_t kHandles = 2;     // the metafile itself and the brush

// Round-to-nearest of A * B / C for non-negative A, B and positive C, exact in 64 bits.
int64_t MulDivRound(int64_t A, int64_t B, int64_t C) { return (2 * A * B + C) / (2 * C); }

bool FitsI32(double Value) { return Value >= std::numeric_limits<int32_t>::min() && Value < 2147483648.0; }

bool FitsI32(int64_t Value)
{
    return Value >= std::numeric_limits<int32_t>::min() && Value <= std::numeric_limits<int32_t>::max();
}

// The header's size fields after rescaling to Dpi: the ratio of the output
// resolution to the reference device's, per axis, applied and truncated.
struct TRescaled {
    double DeviceCx, DeviceCy, FrameRight, FrameBottom;
};

TRescaled Rescale(int64_t DeviceCx, int64_t DeviceCy, int64_t MillimetersCx, int64_t MillimetersCy, int64_t FrameRight,
                  int64_t FrameBottom, int Dpi)
{
    const double fx = Dpi / (static_cast<double>(DeviceCx) * 25.4 / static_cast<double>(MillimetersCx));
    const double fy = Dpi / (static_cast<double>(DeviceCy) * 25.4 / static_cast<double>(MillimetersCy));
    return {std::trunc(static_cast<double>(DeviceCx) * fx), std::trunc(static_cast<double>(DeviceCy) * fy),
            std::trunc(static_cast<double>(FrameRight) / fx), std::trunc(static_cast<double>(FrameBottom) / fy)};
}

// The recording: every drawing step appends records and keeps
// the counts and the drawn extent that the header needs at the end.
struct TRecorder {
    TBytes Bytes;
    uint32_t Records = 0;
    bool Drawn = false;
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // inclusive

    void BeginRecord(uint32_t Type, uint32_t Size)
    {
        PutU32(Bytes, Type);
        PutU32(Bytes, Size);
        ++Records;
    }

    void ObjectRecord(uint32_t Type, uint32_t Index)
    {
        BeginRecord(Type, emf::kObjectRecordSize);
        PutU32(Bytes, Index);
    }

    void CreateBrush(COLORREF Color)
    {
        BeginRecord(emf::kCreateBrushIndirect, emf::kCreateBrushSize);
        PutU32(Bytes, kBrushIndex);
        PutU32(Bytes, emf::kSolidBrush);
        PutU32(Bytes, Color);
        PutU32(Bytes, 0);  // hatch: unused by a solid brush
        ObjectRecord(emf::kSelectObject, kBrushIndex);
    }

    void FillRect(const RECT* Rect)
    {
        if (Rect->right <= Rect->left || Rect->bottom <= Rect->top)
            return;
        const int32_t right = Rect->right - 1, bottom = Rect->bottom - 1;
        if (!Drawn) {
            Left = Rect->left, Top = Rect->top, Right = right, Bottom = bottom;
            Drawn = true;
        } else {
            Left = std::min<int32_t>(Left, Rect->left);
            Top = std::min<int32_t>(Top, Rect->top);
            Right = std::max<int32_t>(Right, right);
            Bottom = std::max<int32_t>(Bottom, bottom);
        }
        BeginRecord(emf::kBitBlt, emf::kBitBltSize);
        // Bounds, inclusive
        PutI32(Bytes, Rect->left);
        PutI32(Bytes, Rect->top);
        PutI32(Bytes, right);
        PutI32(Bytes, bottom);
        // Destination
        PutI32(Bytes, Rect->left);
        PutI32(Bytes, Rect->top);
        PutI32(Bytes, Rect->right - Rect->left);
        PutI32(Bytes, Rect->bottom - Rect->top);
        PutU32(Bytes, emf::kPatCopy);
        PutI32(Bytes, 0);  // xSrc
        PutI32(Bytes, 0);  // ySrc
        // Source transform: identity (eM11 eM12 eM21 eM22 eDx eDy)
        for (float value : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f})
            PutF32(Bytes, value);
        PutU32(Bytes, 0);  // source background colour
        PutU32(Bytes, 0);  // source colour usage: DIB_RGB_COLORS
        for (int i = 0; i < 4; ++i)
            PutU32(Bytes, 0);  // offBmiSrc, cbBmiSrc, offBitsSrc, cbBitsSrc: no source bitmap
    }

    void DeleteBrush()
    {
        // A selected object must not be deleted: put the stock brush back first.
        ObjectRecord(emf::kSelectObject, emf::kWhiteBrush);
        ObjectRecord(emf::kDeleteObject, kBrushIndex);
    }
};

}  // namespace

std::optional<TMetafileFrame> MetafileFrame(int64_t Width, int64_t Height, const TReferenceDevice& Reference, int Dpi,
                                            TOutputError* Error)
{
    if (Reference.WidthPixels <= 0 || Reference.HeightPixels <= 0 || Reference.WidthMillimeters <= 0 ||
        Reference.HeightMillimeters <= 0 || Dpi <= 0)
        return ReportFailure(Error, {TOutputFailure::NoReferenceSize});
    const TOutputError tooLarge{TOutputFailure::MetafileTooLarge, Width, Height, Dpi};
    if (Width < 0 || Height < 0)
        return ReportFailure(Error, tooLarge);
    // The picture is Width x Height reference-device pixels, so the frame
    // holds the size those pixels have on the reference device;
    // WriteMetafile later turns that into the size at the output resolution.
    // All in 64 bits: the header's fields are 32-bit, and a picture that does
    // not fit them is refused rather than written with a wrapped size.
    const int64_t frameRight = MulDivRound(Width, Reference.WidthMillimeters * int64_t{100}, Reference.WidthPixels);
    const int64_t frameBottom = MulDivRound(Height, Reference.HeightMillimeters * int64_t{100}, Reference.HeightPixels);
    const TRescaled rescaled = Rescale(Reference.WidthPixels, Reference.HeightPixels, Reference.WidthMillimeters,
                                       Reference.HeightMillimeters, frameRight, frameBottom, Dpi);
    if (!FitsI32(frameRight) || !FitsI32(frameBottom) || !FitsI32(rescaled.DeviceCx) || !FitsI32(rescaled.DeviceCy) ||
        !FitsI32(rescaled.FrameRight) || !FitsI32(rescaled.FrameBottom) ||
        !FitsI32(Reference.WidthMillimeters * int64_t{1000}) || !FitsI32(Reference.HeightMillimeters * int64_t{1000}))
        return ReportFailure(Error, tooLarge);
    return TMetafileFrame{static_cast<int32_t>(frameRight), static_cast<int32_t>(frameBottom)};
}

std::optional<TBytes> CreateMetafile(const TOutputSymbol& Symbol, int Dpi, const TReferenceDevice& Reference,
                                     TOutputError* Error)
{
    return CreateMetafile(Symbol, LayOutPicture(Symbol, Dpi), Dpi, Reference, Error);
}

std::optional<TBytes> CreateMetafile(const TOutputSymbol& Symbol, const TOutputPicture& Picture, int Dpi,
                                     const TReferenceDevice& Reference, TOutputError* Error)
{
    const TOutputLayout& layout = Picture.Layout;
    if (layout.Result == 0)
        return ReportFailure(Error, NoSymbolError(Dpi));
    const std::optional<TMetafileFrame> frame = MetafileFrame(layout.Width(), layout.Height(), Reference, Dpi, Error);
    if (!frame)
        return std::nullopt;
    const int32_t frameRight = frame->Right, frameBottom = frame->Bottom;
    // A chosen background is one more brush and one block transfer over the whole picture.
    const bool background = Symbol.Background.has_value() && !Symbol.Transparent;
    const size_t records = Picture.Rects.size() + (background ? 1 : 0);
    const size_t brushes = background ? 2 : 1;
    const size_t total = emf::kHeaderSize + brushes * (emf::kCreateBrushSize + 3 * emf::kObjectRecordSize) +
                         emf::kEofSize + emf::kBitBltSize * records;
    if (total > std::numeric_limits<uint32_t>::max())
        return ReportFailure(Error, {TOutputFailure::MetafileTooLong, layout.Width(), layout.Height(), Dpi});

    TRecorder recorder;
    TBytes& out = recorder.Bytes;
    out.reserve(total);

    recorder.BeginRecord(emf::kHeader, emf::kHeaderSize);
    for (int i = 0; i < 4; ++i)
        PutI32(out, 0);  // bounds: known once painted
    PutI32(out, 0);
    PutI32(out, 0);
    PutI32(out, frameRight);
    PutI32(out, frameBottom);
    PutU32(out, emf::kSignature);
    PutU32(out, emf::kVersion);
    PutU32(out, 0);  // nBytes: known at the end
    PutU32(out, 0);  // nRecords: known at the end
    PutU16(out, kHandles);
    PutU16(out, 0);  // reserved
    PutU32(out, 0);  // nDescription: no description string
    PutU32(out, 0);  // offDescription
    PutU32(out, 0);  // nPalEntries
    PutI32(out, Reference.WidthPixels);
    PutI32(out, Reference.HeightPixels);
    PutI32(out, Reference.WidthMillimeters);
    PutI32(out, Reference.HeightMillimeters);
    PutU32(out, 0);  // cbPixelFormat: no pixel format
    PutU32(out, 0);  // offPixelFormat
    PutU32(out, 0);  // bOpenGL: no OpenGL records
    PutI32(out, Reference.WidthMillimeters * 1000);
    PutI32(out, Reference.HeightMillimeters * 1000);

    // As the library paints into a device context: one brush, a block
    // transfer per rectangle, the brush deleted.
    if (background) {
        recorder.CreateBrush(*Symbol.Background);
        recorder.FillRect(&layout.Rect);
        recorder.DeleteBrush();
    }
    recorder.CreateBrush(Symbol.Color);
    for (const RECT& rect : Picture.Rects)
        recorder.FillRect(&rect);
    recorder.DeleteBrush();

    recorder.BeginRecord(emf::kEof, emf::kEofSize);
    PutU32(out, 0);              // nPalEntries
    PutU32(out, 16);             // offPalEntries: where entries would start, none follow
    PutU32(out, emf::kEofSize);  // SizeLast

    if (recorder.Drawn) {
        PatchI32(out, emf::kBoundsOffset, recorder.Left);
        PatchI32(out, emf::kBoundsOffset + 4, recorder.Top);
        PatchI32(out, emf::kBoundsOffset + 8, recorder.Right);
        PatchI32(out, emf::kBoundsOffset + 12, recorder.Bottom);
    } else {
        // Nothing drawn: the empty rectangle, right before left.
        PatchI32(out, emf::kBoundsOffset + 8, -1);
        PatchI32(out, emf::kBoundsOffset + 12, -1);
    }
    PatchU32(out, emf::kBytesOffset, static_cast<uint32_t>(out.size()));
    PatchU32(out, emf::kRecordsOffset, recorder.Records);
    return out;
}

bool WriteMetafile(TBytes& Metafile, int Dpi)
{
    if (Metafile.size() < emf::kHeaderSize)
        return false;
    const uint8_t* header = Metafile.data();
    const int32_t deviceCx = GetI32(header + emf::kDeviceOffset);
    const int32_t deviceCy = GetI32(header + emf::kDeviceOffset + 4);
    const int32_t millimetersCx = GetI32(header + emf::kMillimetersOffset);
    const int32_t millimetersCy = GetI32(header + emf::kMillimetersOffset + 4);
    if (deviceCx <= 0 || deviceCy <= 0 || millimetersCx <= 0 || millimetersCy <= 0 || Dpi <= 0)
        return false;
    const TRescaled rescaled =
        Rescale(deviceCx, deviceCy, millimetersCx, millimetersCy, GetI32(header + emf::kFrameOffset + 8),
                GetI32(header + emf::kFrameOffset + 12), Dpi);
    if (!FitsI32(rescaled.DeviceCx) || !FitsI32(rescaled.DeviceCy) || !FitsI32(rescaled.FrameRight) ||
        !FitsI32(rescaled.FrameBottom))
        return false;
    PatchI32(Metafile, emf::kDeviceOffset, static_cast<int32_t>(rescaled.DeviceCx));
    PatchI32(Metafile, emf::kDeviceOffset + 4, static_cast<int32_t>(rescaled.DeviceCy));
    PatchI32(Metafile, emf::kFrameOffset + 8, static_cast<int32_t>(rescaled.FrameRight));
    PatchI32(Metafile, emf::kFrameOffset + 12, static_cast<int32_t>(rescaled.FrameBottom));
    return true;
}

std::optional<TBytes> CreateRescaledMetafile(const TOutputSymbol& Symbol, int Dpi, const TReferenceDevice& Reference,
                                             TOutputError* Error)
{
    return CreateRescaledMetafile(Symbol, LayOutPicture(Symbol, Dpi), Dpi, Reference, Error);
}

std::optional<TBytes> CreateRescaledMetafile(const TOutputSymbol& Symbol, const TOutputPicture& Picture, int Dpi,
                                             const TReferenceDevice& Reference, TOutputError* Error)
{
    std::optional<TBytes> metafile = CreateMetafile(Symbol, Picture, Dpi, Reference, Error);
    // CreateMetafile checked the rescaled header already; a refusal here is the same one.
    if (metafile && !WriteMetafile(*metafile, Dpi))
        return ReportFailure(Error,
                             {TOutputFailure::MetafileTooLarge, Picture.Layout.Width(), Picture.Layout.Height(), Dpi});
    return metafile;
}
