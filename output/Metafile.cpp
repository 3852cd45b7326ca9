#include "Metafile.h"

#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Record types, sizes and constants of the Enhanced Metafile format.
constexpr uint32_t kHeaderType = 0x00000001;          // EMR_HEADER
constexpr uint32_t kEofType = 0x0000000E;             // EMR_EOF
constexpr uint32_t kSelectObjectType = 0x00000025;    // EMR_SELECTOBJECT
constexpr uint32_t kCreateBrushType = 0x00000027;     // EMR_CREATEBRUSHINDIRECT
constexpr uint32_t kDeleteObjectType = 0x00000028;    // EMR_DELETEOBJECT
constexpr uint32_t kBitBltType = 0x0000004C;          // EMR_BITBLT
constexpr uint32_t kHeaderSize = 108;                 // ENHMETAHEADER with the pixel-format and micrometre fields
constexpr uint32_t kCreateBrushSize = 24;             // EMR_CREATEBRUSHINDIRECT: type, size, index, LogBrush32
constexpr uint32_t kObjectRecordSize = 12;            // EMR_SELECTOBJECT / EMR_DELETEOBJECT: type, size, index
constexpr uint32_t kBitBltSize = 100;                 // EMR_BITBLT without a source bitmap
constexpr uint32_t kEofSize = 20;                     // EMR_EOF without palette entries
constexpr uint32_t kSignature = 0x464D4520;           // ENHMETA_SIGNATURE, " EMF"
constexpr uint32_t kVersion = 0x00010000;             // the format version every reader accepts
constexpr uint32_t kSolidBrush = 0;                   // BS_SOLID
constexpr uint32_t kPatCopy = 0x00F00021;             // PATCOPY: the selected brush, no source
constexpr uint32_t kWhiteBrush = 0x80000000;          // WHITE_BRUSH stock object
constexpr uint32_t kBrushIndex = 1;                   // object table slot of our one brush (0 is the metafile)
constexpr uint16_t kHandles = 2;                      // the metafile itself and the brush

// Header field offsets, read back by WriteMetafile.
constexpr int kBoundsOffset = 8;
constexpr int kFrameOffset = 24;
constexpr int kBytesOffset = 48;
constexpr int kRecordsOffset = 52;
constexpr int kDeviceOffset = 72;
constexpr int kMillimetersOffset = 80;

void PutU32(QByteArray& Out, uint32_t Value)
{
    char bytes[4];
    qToLittleEndian(Value, bytes);
    Out.append(bytes, 4);
}

void PutI32(QByteArray& Out, int32_t Value) { PutU32(Out, static_cast<uint32_t>(Value)); }

void PutU16(QByteArray& Out, uint16_t Value)
{
    char bytes[2];
    qToLittleEndian(Value, bytes);
    Out.append(bytes, 2);
}

void PutF32(QByteArray& Out, float Value)
{
    static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559);
    uint32_t bits;
    std::memcpy(&bits, &Value, 4);
    PutU32(Out, bits);
}

void PatchU32(QByteArray& Out, int Offset, uint32_t Value) { qToLittleEndian(Value, Out.data() + Offset); }

void PatchI32(QByteArray& Out, int Offset, int32_t Value) { PatchU32(Out, Offset, static_cast<uint32_t>(Value)); }

int32_t GetI32(const QByteArray& In, int Offset) { return qFromLittleEndian<int32_t>(In.constData() + Offset); }

// Round-to-nearest of A * B / C for non-negative A, B and positive C, exact in 64 bits.
int32_t MulDivRound(int64_t A, int64_t B, int64_t C) { return static_cast<int32_t>((2 * A * B + C) / (2 * C)); }

// The recording device context: every callback appends records and keeps
// the counts and the drawn extent that the header needs at the end.
struct TRecorder {
    QByteArray Bytes;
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
        BeginRecord(Type, kObjectRecordSize);
        PutU32(Bytes, Index);
    }

    static void CreateBrush(void* User, COLORREF Color)
    {
        auto& self = *static_cast<TRecorder*>(User);
        self.BeginRecord(kCreateBrushType, kCreateBrushSize);
        PutU32(self.Bytes, kBrushIndex);
        PutU32(self.Bytes, kSolidBrush);
        PutU32(self.Bytes, Color);
        PutU32(self.Bytes, 0);  // hatch: unused by a solid brush
        self.ObjectRecord(kSelectObjectType, kBrushIndex);
    }

    static void FillRect(void* User, const RECT* Rect, COLORREF)
    {
        auto& self = *static_cast<TRecorder*>(User);
        if (Rect->right <= Rect->left || Rect->bottom <= Rect->top)
            return;
        const int32_t right = Rect->right - 1, bottom = Rect->bottom - 1;
        if (!self.Drawn) {
            self.Left = Rect->left, self.Top = Rect->top, self.Right = right, self.Bottom = bottom;
            self.Drawn = true;
        } else {
            self.Left = std::min(self.Left, Rect->left);
            self.Top = std::min(self.Top, Rect->top);
            self.Right = std::max(self.Right, right);
            self.Bottom = std::max(self.Bottom, bottom);
        }
        self.BeginRecord(kBitBltType, kBitBltSize);
        // Bounds, inclusive
        PutI32(self.Bytes, Rect->left);
        PutI32(self.Bytes, Rect->top);
        PutI32(self.Bytes, right);
        PutI32(self.Bytes, bottom);
        // Destination
        PutI32(self.Bytes, Rect->left);
        PutI32(self.Bytes, Rect->top);
        PutI32(self.Bytes, Rect->right - Rect->left);
        PutI32(self.Bytes, Rect->bottom - Rect->top);
        PutU32(self.Bytes, kPatCopy);
        PutI32(self.Bytes, 0);  // xSrc
        PutI32(self.Bytes, 0);  // ySrc
        // Source transform: identity (eM11 eM12 eM21 eM22 eDx eDy)
        for (float value : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f})
            PutF32(self.Bytes, value);
        PutU32(self.Bytes, 0);  // source background colour
        PutU32(self.Bytes, 0);  // source colour usage: DIB_RGB_COLORS
        for (int i = 0; i < 4; ++i)
            PutU32(self.Bytes, 0);  // offBmiSrc, cbBmiSrc, offBitsSrc, cbBitsSrc: no source bitmap
    }

    static void DeleteBrush(void* User, COLORREF)
    {
        auto& self = *static_cast<TRecorder*>(User);
        // A selected object must not be deleted: put the stock brush back first.
        self.ObjectRecord(kSelectObjectType, kWhiteBrush);
        self.ObjectRecord(kDeleteObjectType, kBrushIndex);
    }
};

}  // namespace

std::optional<QByteArray> CreateMetafile(const TOutputSymbol& Symbol, int Dpi, const TReferenceDevice& Reference,
                                         QString* Error)
{
    const TOutputLayout layout = LayOutSymbol(Symbol, Dpi);
    if (layout.Result == 0) {
        if (Error)
            *Error = QStringLiteral("no symbol");
        return std::nullopt;
    }

    // The picture is the layout's rectangle in reference-device pixels, so
    // the frame holds the size those pixels have on the reference device;
    // WriteMetafile later turns that into the size at the output resolution.
    const int32_t frameRight = MulDivRound(layout.Width(), Reference.WidthMillimeters * 100LL, Reference.WidthPixels);
    const int32_t frameBottom =
        MulDivRound(layout.Height(), Reference.HeightMillimeters * 100LL, Reference.HeightPixels);

    TRecorder recorder;
    QByteArray& out = recorder.Bytes;
    out.reserve(kHeaderSize + kCreateBrushSize + 3 * kObjectRecordSize + kEofSize +
                kBitBltSize * QRResultCount(layout.Result));

    recorder.BeginRecord(kHeaderType, kHeaderSize);
    for (int i = 0; i < 4; ++i)
        PutI32(out, 0);  // bounds: known once painted
    PutI32(out, 0);
    PutI32(out, 0);
    PutI32(out, frameRight);
    PutI32(out, frameBottom);
    PutU32(out, kSignature);
    PutU32(out, kVersion);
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

    TarnwickDC dc{&recorder, &TRecorder::CreateBrush, &TRecorder::FillRect, &TRecorder::DeleteBrush};
    PaintSymbol(Symbol, layout, &dc, 8, 8);

    recorder.BeginRecord(kEofType, kEofSize);
    PutU32(out, 0);          // nPalEntries
    PutU32(out, 16);         // offPalEntries: where entries would start, none follow
    PutU32(out, kEofSize);   // SizeLast

    if (recorder.Drawn) {
        PatchI32(out, kBoundsOffset, recorder.Left);
        PatchI32(out, kBoundsOffset + 4, recorder.Top);
        PatchI32(out, kBoundsOffset + 8, recorder.Right);
        PatchI32(out, kBoundsOffset + 12, recorder.Bottom);
    } else {
        // Nothing drawn: the empty rectangle, right before left.
        PatchI32(out, kBoundsOffset + 8, -1);
        PatchI32(out, kBoundsOffset + 12, -1);
    }
    PatchU32(out, kBytesOffset, static_cast<uint32_t>(out.size()));
    PatchU32(out, kRecordsOffset, recorder.Records);
    return out;
}

void WriteMetafile(QByteArray& Metafile, int Dpi)
{
    if (Metafile.size() < static_cast<qsizetype>(kHeaderSize))
        return;
    const int32_t deviceCx = GetI32(Metafile, kDeviceOffset);
    const int32_t deviceCy = GetI32(Metafile, kDeviceOffset + 4);
    const int32_t millimetersCx = GetI32(Metafile, kMillimetersOffset);
    const int32_t millimetersCy = GetI32(Metafile, kMillimetersOffset + 4);
    if (deviceCx <= 0 || deviceCy <= 0 || millimetersCx <= 0 || millimetersCy <= 0 || Dpi <= 0)
        return;

    // The ratio of the output resolution to the reference device's, per axis.
    const double fx = Dpi / (deviceCx * 25.4 / millimetersCx);
    const double fy = Dpi / (deviceCy * 25.4 / millimetersCy);

    PatchI32(Metafile, kDeviceOffset, static_cast<int32_t>(deviceCx * fx));
    PatchI32(Metafile, kDeviceOffset + 4, static_cast<int32_t>(deviceCy * fy));
    PatchI32(Metafile, kFrameOffset + 8, static_cast<int32_t>(GetI32(Metafile, kFrameOffset + 8) / fx));
    PatchI32(Metafile, kFrameOffset + 12, static_cast<int32_t>(GetI32(Metafile, kFrameOffset + 12) / fy));
}
