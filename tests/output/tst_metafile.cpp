// The metafile's bytes: header fields, the record sequence, and the rescale
// to the output resolution. What renderers make of them is checked in
// tst_metafile_inkscape_emf2svg.cpp.
#include <gtest/gtest.h>

#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "output/Metafile.h"

namespace {

// An output's bytes as the Qt-based checks here hold them.
inline QByteArray Bytes(const TBytes& In)
{
    return QByteArray(reinterpret_cast<const char*>(In.data()), static_cast<qsizetype>(In.size()));
}

constexpr uint32_t kHeader = 1;               // EMR_HEADER
constexpr uint32_t kEof = 0x0E;               // EMR_EOF
constexpr uint32_t kSelectObject = 0x25;      // EMR_SELECTOBJECT
constexpr uint32_t kCreateBrush = 0x27;       // EMR_CREATEBRUSHINDIRECT
constexpr uint32_t kDeleteObject = 0x28;      // EMR_DELETEOBJECT
constexpr uint32_t kBitBlt = 0x4C;            // EMR_BITBLT
constexpr uint32_t kPatCopy = 0x00F00021;     // PATCOPY
constexpr uint32_t kWhiteBrush = 0x80000000;  // WHITE_BRUSH stock object

int32_t I32(const QByteArray& B, qsizetype Offset) { return qFromLittleEndian<int32_t>(B.constData() + Offset); }
uint32_t U32(const QByteArray& B, qsizetype Offset) { return qFromLittleEndian<uint32_t>(B.constData() + Offset); }
uint16_t U16(const QByteArray& B, qsizetype Offset) { return qFromLittleEndian<uint16_t>(B.constData() + Offset); }
float F32(const QByteArray& B, qsizetype Offset)
{
    const uint32_t bits = U32(B, Offset);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

struct Record {
    uint32_t Type;
    qsizetype Offset;
    uint32_t Size;
};

// Walks the records by their sizes; fails the test when a size would run
// past the end or is not a multiple of 4.
std::vector<Record> Records(const QByteArray& B)
{
    std::vector<Record> records;
    qsizetype offset = 0;
    while (offset + 8 <= B.size()) {
        const uint32_t size = U32(B, offset + 4);
        EXPECT_EQ(size % 4, 0u) << "record at " << offset;
        EXPECT_GE(size, 8u) << "record at " << offset;
        if (size < 8 || offset + size > B.size()) {
            ADD_FAILURE() << "record at " << offset << " of size " << size << " runs past the end";
            break;
        }
        records.push_back({U32(B, offset), offset, size});
        offset += size;
    }
    EXPECT_EQ(offset, B.size());
    return records;
}

// What the library paints at (8, 8): the rectangles the metafile must hold.
std::vector<RECT> PaintedRectangles(const TOutputSymbol& Symbol, int Dpi)
{
    std::vector<RECT> rects;
    TarnwickDC dc{&rects, nullptr,
                  [](void* user, const RECT* r, COLORREF) { static_cast<std::vector<RECT>*>(user)->push_back(*r); },
                  nullptr};
    const TOutputLayout layout = LayOutSymbol(Symbol, Dpi);
    PaintSymbol(Symbol, layout, &dc, 8, 8);
    return rects;
}

TOutputSymbol Symbol(const char* Text, uint32_t Options, int32_t ModuleSize, COLORREF Color)
{
    TOutputSymbol s;
    s.Text = QString::fromUtf8(Text).toStdU16String();
    s.Options = Options;
    s.ModuleSize = ModuleSize;
    s.Color = Color;
    return s;
}

const TReferenceDevice kScreen{1920, 1080, 508, 286};

// The symbol of the worked example: version 2 (25 modules), 6 screen pixels a
// module, so 19 units a module at 300 dpi and a picture of 25 * 19 + 16 = 491.
TOutputSymbol WorkedExampleSymbol() { return Symbol("Tarnwick", QRPackOptions(QR_LEVEL_M, 0, 2, 0, 0), 6, 0); }

}  // namespace

TEST(Metafile, WorkedExampleRescalesHeaderTo300Dpi)
{
    const TOutputSymbol symbol = WorkedExampleSymbol();
    ASSERT_EQ(LayOutSymbol(symbol, 300).Width(), 491);
    ASSERT_EQ(LayOutSymbol(symbol, 300).ModuleSize, 19);

    const std::optional<TBytes> recorded = CreateMetafile(symbol, 300, kScreen);
    ASSERT_TRUE(recorded.has_value());
    const QByteArray before = Bytes(*recorded);
    // Frame as recorded: 491 reference pixels over 508 mm / 1920 px and 286 mm / 1080 px, in 0.01 mm.
    EXPECT_EQ(I32(before, 24), 0);
    EXPECT_EQ(I32(before, 28), 0);
    EXPECT_EQ(I32(before, 32), 12991);  // 491 * 50800 / 1920 = 12990.9
    EXPECT_EQ(I32(before, 36), 13002);  // 491 * 28600 / 1080 = 13002.4
    EXPECT_EQ(I32(before, 72), 1920);
    EXPECT_EQ(I32(before, 76), 1080);

    TBytes afterBytes = *recorded;
    ASSERT_TRUE(WriteMetafile(afterBytes, 300));
    const QByteArray after = Bytes(afterBytes);
    // fx = 300 / (1920 * 25.4 / 508) = 3.125; fy = 300 / (1080 * 25.4 / 286) = 3.12773...
    EXPECT_EQ(I32(after, 72), 6000);
    EXPECT_EQ(I32(after, 76), 3377);
    EXPECT_EQ(I32(after, 24), 0);
    EXPECT_EQ(I32(after, 28), 0);
    EXPECT_EQ(I32(after, 32), 4157);  // 12991 / 3.125 = 4157.12
    EXPECT_EQ(I32(after, 36), 4157);  // 13002 / 3.12773 = 4157.0

    // Nothing else moves: bounds, millimetres, micrometres and every record.
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i) {
        const bool rescaled = (i >= 32 && i < 40) || (i >= 72 && i < 80);
        if (!rescaled) {
            ASSERT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
}

TEST(Metafile, WorkedExampleHeaderFields)
{
    const TOutputSymbol symbol = WorkedExampleSymbol();
    const QByteArray b = Bytes(*CreateMetafile(symbol, 300, kScreen));
    const std::vector<RECT> rects = PaintedRectangles(symbol, 300);
    ASSERT_FALSE(rects.empty());

    EXPECT_EQ(U32(b, 0), kHeader);
    EXPECT_EQ(U32(b, 4), 108u);
    // Bounds: the whole symbol at (8, 8), 25 * 19 units, inclusive.
    EXPECT_EQ(I32(b, 8), 8);
    EXPECT_EQ(I32(b, 12), 8);
    EXPECT_EQ(I32(b, 16), 8 + 475 - 1);
    EXPECT_EQ(I32(b, 20), 8 + 475 - 1);
    EXPECT_EQ(U32(b, 40), 0x464D4520u);
    EXPECT_EQ(QByteArray(b.constData() + 40, 4), QByteArray(" EMF"));
    EXPECT_EQ(U32(b, 44), 0x10000u);
    EXPECT_EQ(U32(b, 48), static_cast<uint32_t>(b.size()));
    EXPECT_EQ(U32(b, 52), static_cast<uint32_t>(rects.size() + 6));  // header, brush, select, blts, select, delete, eof
    EXPECT_EQ(U16(b, 56), 2);
    EXPECT_EQ(U16(b, 58), 0);
    EXPECT_EQ(U32(b, 60), 0u);
    EXPECT_EQ(U32(b, 64), 0u);
    EXPECT_EQ(U32(b, 68), 0u);
    EXPECT_EQ(I32(b, 80), 508);
    EXPECT_EQ(I32(b, 84), 286);
    EXPECT_EQ(U32(b, 88), 0u);
    EXPECT_EQ(U32(b, 92), 0u);
    EXPECT_EQ(U32(b, 96), 0u);
    EXPECT_EQ(I32(b, 100), 508000);
    EXPECT_EQ(I32(b, 104), 286000);
    EXPECT_EQ(b.size(), 108 + 24 + 12 + 100 * static_cast<qsizetype>(rects.size()) + 12 + 12 + 20);
}

// The record sequence for a table of symbols: one brush made and selected,
// one PATCOPY transfer per library rectangle in the library's order, the
// stock brush back, the brush deleted, the end record.
struct RecordCase {
    const char* Name;
    const char* Text;
    uint32_t Options;
    int32_t ModuleSize;
    COLORREF Color;
    int Dpi;
    TReferenceDevice Reference;
    uint32_t Version;  // the version the library picks
};

void PrintTo(const RecordCase& Case, std::ostream* Out) { *Out << Case.Name; }

class MetafileRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(MetafileRecords, OneBlockTransferPerRectangle)
{
    const RecordCase& c = GetParam();
    const TOutputSymbol symbol = Symbol(c.Text, c.Options, c.ModuleSize, c.Color);
    const std::optional<TBytes> emfBytes = CreateMetafile(symbol, c.Dpi, c.Reference);
    const std::optional<QByteArray> emf = emfBytes ? std::optional<QByteArray>(Bytes(*emfBytes)) : std::nullopt;
    ASSERT_TRUE(emf.has_value());
    const QByteArray& b = *emf;
    const std::vector<RECT> rects = PaintedRectangles(symbol, c.Dpi);
    const TOutputLayout layout = LayOutSymbol(symbol, c.Dpi);
    ASSERT_EQ(QRResultVersion(layout.Result), c.Version);

    const std::vector<Record> records = Records(b);
    ASSERT_EQ(records.size(), rects.size() + 6);
    EXPECT_EQ(U32(b, 52), records.size());
    EXPECT_EQ(U32(b, 48), static_cast<uint32_t>(b.size()));

    // Frame: the layout's rectangle in reference pixels, rounded to 0.01 mm.
    const double frameRight = layout.Width() * c.Reference.WidthMillimeters * 100.0 / c.Reference.WidthPixels;
    const double frameBottom = layout.Height() * c.Reference.HeightMillimeters * 100.0 / c.Reference.HeightPixels;
    EXPECT_LE(std::abs(I32(b, 32) - frameRight), 0.5);
    EXPECT_LE(std::abs(I32(b, 36) - frameBottom), 0.5);
    EXPECT_EQ(I32(b, 72), c.Reference.WidthPixels);
    EXPECT_EQ(I32(b, 76), c.Reference.HeightPixels);

    EXPECT_EQ(records[0].Type, kHeader);
    EXPECT_EQ(records[1].Type, kCreateBrush);
    EXPECT_EQ(records[1].Size, 24u);
    EXPECT_EQ(U32(b, records[1].Offset + 8), 1u);        // object slot
    EXPECT_EQ(U32(b, records[1].Offset + 12), 0u);       // BS_SOLID
    EXPECT_EQ(U32(b, records[1].Offset + 16), c.Color);  // COLORREF as given
    EXPECT_EQ(records[2].Type, kSelectObject);
    EXPECT_EQ(records[2].Size, 12u);
    EXPECT_EQ(U32(b, records[2].Offset + 8), 1u);

    RECT bounds = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (size_t i = 0; i < rects.size(); ++i) {
        const Record& r = records[3 + i];
        const RECT& want = rects[i];
        ASSERT_EQ(r.Type, kBitBlt) << "record " << 3 + i;
        ASSERT_EQ(r.Size, 100u);
        const qsizetype o = r.Offset;
        EXPECT_EQ(I32(b, o + 8), want.left);
        EXPECT_EQ(I32(b, o + 12), want.top);
        EXPECT_EQ(I32(b, o + 16), want.right - 1);
        EXPECT_EQ(I32(b, o + 20), want.bottom - 1);
        EXPECT_EQ(I32(b, o + 24), want.left);
        EXPECT_EQ(I32(b, o + 28), want.top);
        EXPECT_EQ(I32(b, o + 32), want.right - want.left);
        EXPECT_EQ(I32(b, o + 36), want.bottom - want.top);
        EXPECT_EQ(U32(b, o + 40), kPatCopy);
        EXPECT_EQ(I32(b, o + 44), 0);
        EXPECT_EQ(I32(b, o + 48), 0);
        const float identity[6] = {1, 0, 0, 1, 0, 0};
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(F32(b, o + 52 + 4 * k), identity[k]);
        for (int k = 0; k < 6; ++k)  // background colour, usage, bitmap offsets and sizes
            EXPECT_EQ(U32(b, o + 76 + 4 * k), 0u);
        bounds = {std::min(bounds.left, want.left), std::min(bounds.top, want.top), std::max(bounds.right, want.right),
                  std::max(bounds.bottom, want.bottom)};
    }
    EXPECT_EQ(I32(b, 8), bounds.left);
    EXPECT_EQ(I32(b, 12), bounds.top);
    EXPECT_EQ(I32(b, 16), bounds.right - 1);
    EXPECT_EQ(I32(b, 20), bounds.bottom - 1);
    // The symbol sits 8 units in from the picture's corner: n * m units a side.
    EXPECT_EQ(bounds.left, 8);
    EXPECT_EQ(bounds.top, 8);
    EXPECT_EQ(bounds.right, layout.Width() - 8);
    EXPECT_EQ(bounds.bottom, layout.Height() - 8);

    const size_t n = records.size();
    EXPECT_EQ(records[n - 3].Type, kSelectObject);
    EXPECT_EQ(U32(b, records[n - 3].Offset + 8), kWhiteBrush);
    EXPECT_EQ(records[n - 2].Type, kDeleteObject);
    EXPECT_EQ(records[n - 2].Size, 12u);
    EXPECT_EQ(U32(b, records[n - 2].Offset + 8), 1u);
    EXPECT_EQ(records[n - 1].Type, kEof);
    EXPECT_EQ(records[n - 1].Size, 20u);
    EXPECT_EQ(U32(b, records[n - 1].Offset + 8), 0u);  // no palette
    EXPECT_EQ(U32(b, b.size() - 4), 20u);              // SizeLast
}

INSTANTIATE_TEST_SUITE_P(
    Table, MetafileRecords,
    ::testing::Values(RecordCase{"v1_black_96dpi", "HELLO", 0, 3, 0x00000000, 96, {1920, 1080, 508, 286}, 1},
                      RecordCase{"v7_colour_rotated_left_600dpi",
                                 "metafile",
                                 QRPackOptions(QR_LEVEL_Q, 0, 7, QR_ROTATE_LEFT, 0),
                                 4,
                                 0x00804020,
                                 600,
                                 {1920, 1080, 508, 286},
                                 7},
                      RecordCase{"v40_half_turn_150dpi_own_96dpi_device",
                                 "forty",
                                 QRPackOptions(QR_LEVEL_L, 3, 40, QR_ROTATE_HALF, 0),
                                 2,
                                 0x000000C0,
                                 150,
                                 {960, 960, 254, 254},
                                 40},
                      RecordCase{"v3_rotated_right_odd_device",
                                 "example.org/q?x=1",
                                 QRPackOptions(QR_LEVEL_H, 0, 3, QR_ROTATE_RIGHT, 0),
                                 5,
                                 0x00006000,
                                 200,
                                 {1366, 768, 344, 194},
                                 3}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.Name); });

TEST(Metafile, NoSymbolGivesNothingAndSaysWhy)
{
    TOutputError error;
    EXPECT_FALSE(CreateMetafile(Symbol("", 0, 6, 0), 300, kScreen, &error).has_value());
    EXPECT_EQ(error.Kind, TOutputFailure::NoSymbol);
    EXPECT_EQ(error.Dpi, 300);
    // Level 4 is outside the level field's values: the library makes no symbol.
    error = {};
    EXPECT_FALSE(CreateMetafile(Symbol("abc", 4u << 12, 6, 0), 200, kScreen, &error).has_value());
    EXPECT_EQ(error.Kind, TOutputFailure::NoSymbol);
    EXPECT_EQ(error.Dpi, 200);
    EXPECT_FALSE(CreateMetafile(Symbol("", 0, 6, 0), 300, kScreen).has_value());  // no error sink
}

TEST(Metafile, RescaleToTheReferenceResolutionChangesNothing)
{
    // A 96-dpi device of its own: 960 px over 254 mm. At 96 dpi the ratio is exactly 1.
    const TReferenceDevice device{960, 960, 254, 254};
    const TBytes recorded = *CreateMetafile(WorkedExampleSymbol(), 96, device);
    TBytes rescaled = recorded;
    ASSERT_TRUE(WriteMetafile(rescaled, 96));
    EXPECT_EQ(rescaled, recorded);
}
