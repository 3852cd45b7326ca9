// The names of save dialogs: the extension picks the writer, a name of
// another kind is never written in a format it does not name, and a dialog
// offers the last name only in one of its own formats.
#include <gtest/gtest.h>

#include "program/SaveNames.h"

using namespace tasselgrid;

namespace {

constexpr std::u16string_view kBitmap[] = {u"bmp", u"png"};
constexpr std::u16string_view kVector[] = {u"emf", u"svg"};

std::string Narrow(std::u16string_view Text) { return std::string(Text.begin(), Text.end()); }

}  // namespace

TEST(SaveNames, ExtensionOfTheLastComponent)
{
    struct {
        std::u16string_view Name;
        std::u16string_view Extension;
    } const cases[] = {
        {u"a.png", u"png"},
        {u"/tmp/a.b/c", u""},           // a dot in a folder is no extension
        {u"C:\\a.b\\c", u""},           // nor with Windows separators
        {u"C:\\a\\c.tar.EMF", u"EMF"},  // the last dot only, case kept
        {u"hello.", u""},
        {u"hello", u""},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Narrow(FileExtension(c.Name)), Narrow(c.Extension)) << Narrow(c.Name);
}

TEST(SaveNames, TheNameChoosesTheFormat)
{
    struct {
        const char* Why;
        bool Vector;
        std::u16string_view Name;
        std::size_t Chosen;  // the filter chosen in the dialog
        std::u16string_view Written;
        std::size_t Format;
    } const cases[] = {
        // why                                    vector name               chosen written                 format
        {"own extension, default filter", false, u"/d/a.bmp", 0, u"/d/a.bmp", 0},
        {"the extension beats the filter", false, u"/d/a.png", 0, u"/d/a.png", 1},
        {"any case", false, u"/d/a.PnG", 0, u"/d/a.PnG", 1},
        {"the extension beats the filter, vector", true, u"/d/a.emf", 1, u"/d/a.emf", 0},
        {"no extension: the filter's", true, u"/d/hello600", 1, u"/d/hello600.svg", 1},
        {"no extension, default filter", false, u"/d/hello", 0, u"/d/hello.bmp", 0},
        {"a trailing dot is not doubled", true, u"/d/hello.", 0, u"/d/hello.emf", 0},
        {"another dialog's extension", true, u"/d/hello600.png", 0, u"/d/hello600.png.emf", 0},
        {"another dialog's extension, svg", true, u"/d/hello600.png", 1, u"/d/hello600.png.svg", 1},
        {"an unknown extension", false, u"/d/c.pic", 0, u"/d/c.pic.bmp", 0},
        {"a dot in a folder only", false, u"/d.png/c", 1, u"/d.png/c.png", 1},
        {"a filter out of range is the first", false, u"/d/c", 7, u"/d/c.bmp", 0},
    };
    for (const auto& c : cases) {
        const TSaveName chosen =
            ChooseSaveFormat(c.Name, c.Vector ? TSaveFormats(kVector) : TSaveFormats(kBitmap), c.Chosen);
        EXPECT_EQ(Narrow(chosen.Name), Narrow(c.Written)) << c.Why;
        EXPECT_EQ(chosen.Format, c.Format) << c.Why;
        // What was written is chosen again as it is: a dialog may apply the
        // rule before its overwrite prompt and the window after it.
        const TSaveName again =
            ChooseSaveFormat(chosen.Name, c.Vector ? TSaveFormats(kVector) : TSaveFormats(kBitmap), 1 - chosen.Format);
        EXPECT_EQ(Narrow(again.Name), Narrow(chosen.Name)) << c.Why;
        EXPECT_EQ(again.Format, chosen.Format) << c.Why;
    }
    EXPECT_EQ(Narrow(ChooseSaveFormat(u"/d/a.png", {}, 0).Name), "/d/a.png");
}

TEST(SaveNames, OfferedNameIsOneOfTheDialogsFormats)
{
    struct {
        const char* Why;
        bool Vector;
        std::u16string_view Previous;
        std::u16string_view Offered;
        std::size_t Filter;
    } const cases[] = {
        // why                                 vector previous              offered               filter
        {"nothing saved yet", true, u"", u"", 0},
        {"a bitmap's name in the vector one", true, u"/d/hello600.png", u"/d/hello600.emf", 0},
        {"a metafile's name in the bitmap one", false, u"/d/hello600.emf", u"/d/hello600.bmp", 0},
        {"own second format keeps its filter", false, u"/d/hello600.png", u"/d/hello600.png", 1},
        {"own first format", true, u"/d/a.EMF", u"/d/a.EMF", 0},
        {"svg after svg", true, u"/d/a.svg", u"/d/a.svg", 1},
        {"no extension", false, u"/d.x/hello", u"/d.x/hello.bmp", 0},
        {"only the last extension goes", false, u"/d/a.tar.svg", u"/d/a.tar.bmp", 0},
    };
    for (const auto& c : cases) {
        const TSaveName offered = OfferedSaveName(c.Previous, c.Vector ? TSaveFormats(kVector) : TSaveFormats(kBitmap));
        EXPECT_EQ(Narrow(offered.Name), Narrow(c.Offered)) << c.Why;
        EXPECT_EQ(offered.Format, c.Filter) << c.Why;
    }
}
