// Tarnwick.dll as a Windows program uses it: loaded by name, DrawQRCode bound
// with GetProcAddress, painting into a real memory DC.
//
//   tst_windows EXPECTED_DIR [CODEPAGE]
//
// Under the process's ANSI code page (GetACP(), which must be CODEPAGE when
// given), every case of Cases.h that runs under it must give the result word,
// Bounds and rectangles that the Linux library wrote to
// EXPECTED_DIR/expected-<code page>.txt, and painting must colour exactly the
// union of those rectangles; and the program core must count the characters
// each code page replaces as the Linux tests' table says. Exits non-zero on
// any failure.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/windows/Cases.h"
#if defined(TST_REPLACED_CHARACTERS)
#include "program/ReplacedCharacters.h"
#include "tests/support/ReplacedCharacterCases.h"
#endif

using namespace tarnwick_windows;

namespace {

using DrawQRCodeFn = uint32_t(WINAPI*)(HDC, const WCHAR*, RECT*, RECT*, int32_t, COLORREF, uint32_t);

// Only Test destructors change these tallies; main prints them at the end and exits with 1 when
// gFailed is above zero.
int gPassed = 0;
int gFailed = 0;

// One named check: passes when it collected no complaint.
class Test {
public:
    explicit Test(std::string Name) : FName(std::move(Name)) {}
    // The verdict is recorded when the Test leaves scope, so all of a check's Expect calls must
    // happen before its block ends. A Test that collected no complaint counts as a pass.
    ~Test()
    {
        if (FComplaints.empty()) {
            ++gPassed;
        } else {
            ++gFailed;
            std::printf("FAIL %s\n%s", FName.c_str(), FComplaints.c_str());
        }
    }
    // A failed expectation does not end the check: each complaint becomes its own indented line,
    // and all of them are printed together under the test's name.
    void Expect(bool Ok, const std::string& What)
    {
        if (!Ok)
            FComplaints += "  " + What + "\n";
    }

private:
    std::string FName;
    std::string FComplaints;
};

// Gives the form used in complaints, e.g. {0,0,40,40}.
std::string Str(const RECT& R)
{
    return "{" + std::to_string(R.left) + "," + std::to_string(R.top) + "," + std::to_string(R.right) + "," +
           std::to_string(R.bottom) + "}";
}

bool Same(const RECT& A, const RECT& B)
{
    return A.left == B.left && A.top == B.top && A.right == B.right && A.bottom == B.bottom;
}

// One record of the expected file. Index is the case's position in MakeCases(), and main uses it
// together with Name to pair each record with its case.
struct Expected {
    size_t Index = 0;
    std::string Name;
    uint32_t Result = 0;
    RECT Bounds{};
    std::vector<RECT> Rects;
};

// The file is read word by word: "codepage N", then per case "case Index Name Result left top
// right bottom count" followed by count groups of four numbers, then "end". Because names are read
// with >>, they cannot contain spaces.
bool ReadExpected(const std::string& Path, int CodePage, std::vector<Expected>& Out)
{
    std::ifstream in(Path);
    std::string word;
    int codePage = 0;
    // A file that cannot be opened also ends up here, because the first extraction fails on the
    // unopened stream.
    if (!(in >> word >> codePage) || word != "codepage" || codePage != CodePage) {
        std::printf("%s: not the expected values for code page %d\n", Path.c_str(), CodePage);
        return false;
    }
    // The loop stops at the first word other than "case"; a complete file has "end" in that
    // position.
    while (in >> word && word == "case") {
        Expected e;
        size_t count = 0;
        in >> e.Index >> e.Name >> e.Result >> e.Bounds.left >> e.Bounds.top >> e.Bounds.right >> e.Bounds.bottom >>
            count;
        e.Rects.resize(count);
        for (RECT& r : e.Rects)
            in >> r.left >> r.top >> r.right >> r.bottom;
        // A failed extraction inside a record drops that record and leaves word as "case", so the
        // check below reports the file as cut short.
        if (!in)
            break;
        Out.push_back(std::move(e));
    }
    if (word != "end") {
        std::printf("%s: unreadable or cut short\n", Path.c_str());
        return false;
    }
    return true;
}

// The DLL's export directory, as the loader sees it: one function, one name.
void CheckExports(HMODULE Module, FARPROC Bound)
{
    // The loaded image is walked through its PE headers. The module handle is the image's mapped
    // address, so every RVA is added to base.
    Test t("exports");
    const auto* base = reinterpret_cast<const BYTE*>(Module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    t.Expect(dir.VirtualAddress != 0, "no export directory");
    if (dir.VirtualAddress == 0)
        return;
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    t.Expect(exports->NumberOfFunctions == 1, "functions exported: " + std::to_string(exports->NumberOfFunctions));
    t.Expect(exports->NumberOfNames == 1, "names exported: " + std::to_string(exports->NumberOfNames));
    // names[0] and functions[0] are read only when both tables have at least one entry.
    if (exports->NumberOfNames >= 1 && exports->NumberOfFunctions >= 1) {
        const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
        const auto* functions = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);
        const char* name = reinterpret_cast<const char*>(base + names[0]);
        t.Expect(std::strcmp(name, "DrawQRCode") == 0, std::string("exported name: ") + name);
        // functions[0] is an RVA. Added to base, it must give the address GetProcAddress returned,
        // which ties the single name to the single function.
        t.Expect(reinterpret_cast<FARPROC>(const_cast<BYTE*>(base + functions[0])) == Bound,
                 "GetProcAddress does not give the exported function");
    }
    const auto* dllName = reinterpret_cast<const char*>(base + exports->Name);
    t.Expect(_stricmp(dllName, "Tarnwick.dll") == 0, std::string("DLL name in the export directory: ") + dllName);
    // The seven parameters of DrawQRCodeFn take 28 bytes on 32-bit x86, so these are the
    // stdcall-decorated forms of the name. Only the plain name may resolve.
    t.Expect(GetProcAddress(Module, "_DrawQRCode@28") == nullptr, "a decorated name is exported");
    t.Expect(GetProcAddress(Module, "DrawQRCode@28") == nullptr, "a decorated name is exported");
}

// The DLL's GDI calls, seen through its import address table: the test
// swaps in these wrappers, which log each call and pass it on.
struct GdiLog {
    // These counts cover one painting call; CheckPainting resets gLog right before each Draw.
    int Creates = 0;
    int Fills = 0;
    int Deletes = 0;
    // The colour and handle of the brush created last, compared against the arguments of later
    // FillRect and DeleteObject calls.
    COLORREF Color = 0;
    HBRUSH Brush = nullptr;
    std::string Trouble;  // calls out of order or with the wrong objects
};

GdiLog gLog;
// Set to the memory DC before each painting call, so LogFillRect can tell when the DLL paints on
// some other DC.
HDC gExpectedDC = nullptr;
// The real functions, as their import slots held them before patching. The wrappers forward to
// these, and main runs no case unless HookGdi found all three.
decltype(&CreateSolidBrush) gCreateSolidBrush = nullptr;
decltype(&FillRect) gFillRect = nullptr;
decltype(&DeleteObject) gDeleteObject = nullptr;

HBRUSH WINAPI LogCreateSolidBrush(COLORREF Color)
{
    // The real call runs first so its handle can be recorded. A second creation, or one after any
    // fill or delete, is logged as out of order.
    const HBRUSH brush = gCreateSolidBrush(Color);
    if (gLog.Creates++ != 0 || gLog.Fills != 0 || gLog.Deletes != 0)
        gLog.Trouble += " CreateSolidBrush out of order;";
    gLog.Color = Color;
    gLog.Brush = brush;
    return brush;
}

// Each fill must come while exactly one brush exists and none has been deleted, with that brush
// and on the expected DC. The call is still passed on, so the pixels get painted.
int WINAPI LogFillRect(HDC DC, const RECT* Rect, HBRUSH Brush)
{
    ++gLog.Fills;
    if (gLog.Creates != 1 || gLog.Deletes != 0)
        gLog.Trouble += " FillRect outside the brush's life;";
    if (Brush != gLog.Brush || Brush == nullptr)
        gLog.Trouble += " FillRect with another brush;";
    if (DC != gExpectedDC)
        gLog.Trouble += " FillRect on another DC;";
    return gFillRect(DC, Rect, Brush);
}

// Only the single created brush may be deleted, only once, and the real call must succeed.
BOOL WINAPI LogDeleteObject(HGDIOBJ Object)
{
    const BOOL deleted = gDeleteObject(Object);
    if (gLog.Deletes++ != 0 || gLog.Creates != 1)
        gLog.Trouble += " DeleteObject out of order;";
    if (Object != gLog.Brush)
        gLog.Trouble += " DeleteObject of another object;";
    if (!deleted)
        gLog.Trouble += " DeleteObject failed;";
    return deleted;
}

// Points Module's import of Dll!Function at Hook; returns what it pointed at.
void* PatchImport(HMODULE Module, const char* Dll, const char* Function, void* Hook)
{
    auto* base = reinterpret_cast<BYTE*>(Module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0)
        return nullptr;
    // Each descriptor names one imported DLL, and the list ends at an entry whose Name is 0.
    // Descriptors without OriginalFirstThunk are skipped, since the name table is needed to find
    // the function.
    for (auto* desc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); desc->Name != 0; ++desc) {
        if (_stricmp(reinterpret_cast<const char*>(base + desc->Name), Dll) != 0 || desc->OriginalFirstThunk == 0)
            continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->OriginalFirstThunk);
        // OriginalFirstThunk lists the imported names and FirstThunk the slots the loader filled
        // with addresses. The two arrays run in parallel, so the same step gives a function's name
        // and its slot.
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // Imports by ordinal carry no name to compare, so they are passed over.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), Function) != 0)
                continue;
            DWORD protection = 0;
            // The slot may sit on a read-only page, so it is made writable for the single pointer
            // write and its old protection is put back afterwards.
            if (!VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection))
                return nullptr;
            void* previous = reinterpret_cast<void*>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(Hook);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
            // Only the first matching slot is changed. Null comes back when the DLL or function is
            // not imported by name, or when the page cannot be made writable.
            return previous;
        }
    }
    return nullptr;
}

bool HookGdi(HMODULE Module)
{
    Test t("gdi_imports_hooked");
    // FillRect is imported from user32.dll and the other two from gdi32.dll, so each is looked up
    // under its own DLL name.
    gCreateSolidBrush = reinterpret_cast<decltype(gCreateSolidBrush)>(
        PatchImport(Module, "gdi32.dll", "CreateSolidBrush", reinterpret_cast<void*>(&LogCreateSolidBrush)));
    gFillRect = reinterpret_cast<decltype(gFillRect)>(
        PatchImport(Module, "user32.dll", "FillRect", reinterpret_cast<void*>(&LogFillRect)));
    gDeleteObject = reinterpret_cast<decltype(gDeleteObject)>(
        PatchImport(Module, "gdi32.dll", "DeleteObject", reinterpret_cast<void*>(&LogDeleteObject)));
    t.Expect(gCreateSolidBrush != nullptr, "no import gdi32!CreateSolidBrush");
    t.Expect(gFillRect != nullptr, "no import user32!FillRect");
    t.Expect(gDeleteObject != nullptr, "no import gdi32!DeleteObject");
    // On false, main stops before any case, because a wrapper whose original was not found would
    // have nothing to forward to.
    return gCreateSolidBrush != nullptr && gFillRect != nullptr && gDeleteObject != nullptr;
}

// COLORREF is 0x00BBGGRR; a 32-bit DIB pixel is 0x00RRGGBB.
uint32_t PixelOf(COLORREF Color) { return (Color & 0xFF) << 16 | (Color & 0xFF00) | (Color >> 16 & 0xFF); }

// GDI keeps coordinates within 27 bits; beyond that only the values compare.
bool Paintable(const RECT& R)
{
    // This is 134217728. The comparisons are strict, so a rectangle whose left is -134217728 is
    // already refused.
    constexpr int32_t limit = 1 << 27;
    return R.left > -limit && R.top > -limit && R.right < limit && R.bottom < limit;
}

// A memory DC with a 32-bit top-down DIB section covering Area plus a margin,
// its viewport moved so that Area's logical coordinates land inside it.
class MemoryDC {
public:
    // Margin in pixels on every side. Paint that strays up to five pixels outside Area still lands
    // in the bitmap and is counted as wrong pixels.
    static constexpr int kMargin = 5;

    // Example: Area {10,20,70,80} gives a 70-by-70 bitmap, and the viewport origin (-5,-15) maps
    // logical (10,20) to pixel (5,5).
    explicit MemoryDC(const RECT& Area)
        : FArea(Area), FWidth(Area.right - Area.left + 2 * kMargin), FHeight(Area.bottom - Area.top + 2 * kMargin)
    {
        FDC = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = FWidth;
        // A negative height makes the DIB top-down, so row 0 of FBits is the top row and pixel
        // (column,row) sits at row*Width+column.
        info.bmiHeader.biHeight = -FHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        FBitmap = CreateDIBSection(FDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        FBits = static_cast<uint32_t*>(bits);
        // The bitmap is selected and the viewport moved only when both objects exist. Otherwise
        // FOld stays null and Valid() reports false.
        if (FDC != nullptr && FBitmap != nullptr) {
            FOld = SelectObject(FDC, FBitmap);
            SetViewportOrgEx(FDC, kMargin - Area.left, kMargin - Area.top, nullptr);
        }
    }
    // The old bitmap is selected back first, because GDI will not delete a bitmap that is still
    // selected into a DC.
    ~MemoryDC()
    {
        if (FOld != nullptr)
            SelectObject(FDC, FOld);
        if (FBitmap != nullptr)
            DeleteObject(FBitmap);
        if (FDC != nullptr)
            DeleteDC(FDC);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    bool Valid() const { return FBits != nullptr && FOld != nullptr; }
    HDC DC() const { return FDC; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    uint32_t* Bits() const { return FBits; }
    // The logical point at a pixel.
    int32_t X(int Column) const { return FArea.left - kMargin + Column; }
    // These undo the viewport shift: pixel row 0 is logical Area.top - 5, and X does the same for
    // columns.
    int32_t Y(int Row) const { return FArea.top - kMargin + Row; }

private:
    RECT FArea;
    int FWidth;
    int FHeight;
    HDC FDC = nullptr;
    HBITMAP FBitmap = nullptr;
    HGDIOBJ FOld = nullptr;
    uint32_t* FBits = nullptr;
};

// Paints the case into a memory DC (Rects null this time) and checks that
// the pixels of the expected rectangles, and only those, took the colour.
void CheckPainting(Test& T, DrawQRCodeFn Draw, const Case& C, const Expected& E, int& Painted)
{
    // A failed call is still painted into this default area, so any stray fill would show up
    // there.
    RECT area{0, 0, 40, 40};  // where a symbol would go; nothing may appear there on a failed call
    if (E.Result != 0) {
        // The symbol's side in pixels is 17 + 4 × version modules, times the module size, with 3
        // standing in for a ModuleSize of 0. For example, version 1 at size 0 gives 21 × 3 = 63.
        const int32_t side =
            (17 + 4 * static_cast<int32_t>(QRResultVersion(E.Result))) * (C.ModuleSize == 0 ? 3 : C.ModuleSize);
        const int32_t left = C.NullBounds ? 0 : C.Left;
        const int32_t top = C.NullBounds ? 0 : C.Top;
        // Cases whose symbol would pass INT32_MAX, or fall outside Paintable, return without
        // painting and without counting as painted. Their rectangles were already compared in
        // CheckCase.
        if (static_cast<int64_t>(left) + side > INT32_MAX || static_cast<int64_t>(top) + side > INT32_MAX)
            return;
        area = RECT{left, top, left + side, top + side};
        if (!Paintable(area))
            return;
    }
    MemoryDC dc(area);
    T.Expect(dc.Valid(), "no memory DC or DIB section");
    if (!dc.Valid())
        return;
    // Paper is the complement of the ink within the low 24 bits, so the two always differ; for
    // example, ink 0x000000 gives paper 0xFFFFFF.
    const uint32_t ink = PixelOf(C.Color);
    const uint32_t paper = ~ink & 0x00FFFFFF;
    const size_t pixels = static_cast<size_t>(dc.Width()) * dc.Height();
    std::fill(dc.Bits(), dc.Bits() + pixels, paper);
    // Recorded so the check below can tell whether the DLL left a different brush selected in the
    // DC.
    const HGDIOBJ brushBefore = GetCurrentObject(dc.DC(), OBJ_BRUSH);
    gLog = GdiLog{};
    gExpectedDC = dc.DC();

    RECT bounds = InitialBounds(C);
    // The bounds come fresh from InitialBounds, so this call starts from the same input as the
    // rectangle call in CheckCase.
    const uint32_t result =
        Draw(dc.DC(), TextOf(C), C.NullBounds ? nullptr : &bounds, nullptr, C.ModuleSize, C.Color, C.Options);
    // Any batched GDI drawing is completed before the DIB bits are read directly from memory.
    GdiFlush();
    ++Painted;

    T.Expect(result == E.Result,
             "painting call: result " + std::to_string(result) + ", expected " + std::to_string(E.Result));
    if (!C.NullBounds)
        T.Expect(Same(bounds, E.Bounds), "painting call: bounds " + Str(bounds) + ", expected " + Str(E.Bounds));
    T.Expect(GetCurrentObject(dc.DC(), OBJ_BRUSH) == brushBefore, "the DC's brush changed");
    // One brush of the colour, one FillRect per rectangle with it, then the brush deleted;
    // no GDI call at all on a failed call.
    const int calls = E.Result != 0 ? 1 : 0;
    T.Expect(gLog.Creates == calls && gLog.Deletes == calls, "CreateSolidBrush " + std::to_string(gLog.Creates) +
                                                                 " times, DeleteObject " +
                                                                 std::to_string(gLog.Deletes) + " times");
    // The DLL must make one FillRect call for each expected rectangle.
    T.Expect(gLog.Fills == static_cast<int>(E.Rects.size()),
             "FillRect " + std::to_string(gLog.Fills) + " times for " + std::to_string(E.Rects.size()) + " rectangles");
    T.Expect(calls == 0 || gLog.Color == C.Color, "brush colour " + std::to_string(gLog.Color));
    T.Expect(gLog.Trouble.empty(), "GDI calls:" + gLog.Trouble);

    // Marks every pixel inside the union of the expected rectangles. Overlapping rectangles just
    // mark the same pixels again.
    std::vector<uint8_t> covered(pixels, 0);
    for (const RECT& r : E.Rects) {
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) {
                // Logical coordinates become bitmap indices through dc.X(0) and dc.Y(0). The
                // 64-bit arithmetic keeps the differences from overflowing, and any part of a
                // rectangle outside the bitmap is ignored.
                const int64_t column = static_cast<int64_t>(x) - dc.X(0);
                const int64_t row = static_cast<int64_t>(y) - dc.Y(0);
                if (column >= 0 && column < dc.Width() && row >= 0 && row < dc.Height())
                    covered[static_cast<size_t>(row * dc.Width() + column)] = 1;
            }
    }
    int wrong = 0;
    std::string first;
    for (int row = 0; row < dc.Height(); ++row)
        for (int column = 0; column < dc.Width(); ++column) {
            const uint32_t pixel = dc.Bits()[static_cast<size_t>(row) * dc.Width() + column];
            // A covered pixel passes when its low 24 bits equal the ink, whatever its top byte
            // holds. An uncovered pixel must still hold exactly the paper value written before the
            // call.
            const bool ok =
                covered[static_cast<size_t>(row) * dc.Width() + column] ? (pixel & 0x00FFFFFF) == ink : pixel == paper;
            // wrong counts every bad pixel, but only the first one's logical position is kept for
            // the message.
            if (!ok && wrong++ == 0)
                first = "(" + std::to_string(dc.X(column)) + "," + std::to_string(dc.Y(row)) + ")";
        }
    T.Expect(wrong == 0, std::to_string(wrong) + " pixels wrong, the first at " + first);
}

void CheckCase(DrawQRCodeFn Draw, const Case& C, const Expected& E, int& Painted)
{
    Test t(C.Name);
    // One slot more than the largest rectangle count, every slot set to {-1,-1,-1,-1}, so the slot
    // after the last reported rectangle can be checked for writes.
    std::vector<RECT> rects(QR_MAX_RECTS_ANY + 1, RECT{-1, -1, -1, -1});
    RECT bounds = InitialBounds(C);
    // With a null DC and a rectangle array, the result word, bounds and rectangle list are
    // compared with the values the Linux library wrote.
    const uint32_t result =
        Draw(nullptr, TextOf(C), C.NullBounds ? nullptr : &bounds, rects.data(), C.ModuleSize, C.Color, C.Options);
    t.Expect(result == E.Result, "result " + std::to_string(result) + ", Linux " + std::to_string(E.Result));
    // When NullBounds is set the DLL gets no pointer, so this compares the untouched InitialBounds
    // value with the file's.
    t.Expect(Same(bounds, E.Bounds), "bounds " + Str(bounds) + ", Linux " + Str(E.Bounds));
    // The count is taken from the result word only on success; a zero result means no rectangles.
    const size_t count = result == 0 ? 0 : QRResultCount(result);
    t.Expect(count == E.Rects.size(),
             "rectangles " + std::to_string(count) + ", Linux " + std::to_string(E.Rects.size()));
    // Only the first differing rectangle is reported. The loop bound keeps i within both lists
    // when the counts disagree.
    for (size_t i = 0; i < count && i < E.Rects.size(); ++i) {
        if (!Same(rects[i], E.Rects[i])) {
            t.Expect(false, "rectangle " + std::to_string(i) + " " + Str(rects[i]) + ", Linux " + Str(E.Rects[i]));
            break;
        }
    }
    t.Expect(Same(rects[count], RECT{-1, -1, -1, -1}), "written past the last rectangle");
    // CheckPainting adds its complaints to this same Test, so the case passes only when both calls
    // agree with the file.
    CheckPainting(t, Draw, C, E, Painted);
}

// The code page rules, checked here directly rather than through the Linux
// values: ten kanji fit version 1-L only in Kanji mode, which needs 932; ten
// GB 2312 hanzi fit it only in Chinese-character mode, which the switch
// brings under every code page.
void CheckModeRules(DrawQRCodeFn Draw, int CodePage)
{
    const std::u16string kanji = u"\u6f22\u5b57\u8328\u57ce\u770c\u8155\u7199\u582f\u69c7\u9059";
    const std::u16string hanzi = u"\u4e2d\u6587\u6c49\u5b57\u6d4b\u8bd5\u4e8c\u7ef4\u7801\u7f16";
    // CodePages selects the code pages a rule runs under, Hanzi sets the switch in the packed
    // options, and Version is the version the result word must report.
    struct Rule {
        const char* Name;
        const std::u16string& Text;
        bool Hanzi;
        unsigned CodePages;
        uint32_t Version;
    };
    const Rule rules[] = {
        {"rule_kanji_mode_under_932", kanji, false, On932, 1},
        {"rule_no_kanji_mode_under_936", kanji, false, On936, 2},
        {"rule_hanzi_switch_under_every_code_page", hanzi, true, OnAll, 1},
        {"rule_no_hanzi_mode_without_switch", hanzi, false, On936, 2},
    };
    for (const Rule& rule : rules) {
        // Rules whose bit set leaves out the process's code page are skipped, so each run checks
        // only the rules meant for its code page.
        if ((rule.CodePages & CodePageBit(CodePage)) == 0)
            continue;
        Test t(rule.Name);
        // A null DC, null bounds and null rectangle array are passed with module size 1 and colour
        // 0, and only the version in the result word is examined. The char16_t text is passed as
        // WCHAR, which is also 16 bits on Windows.
        const uint32_t result = Draw(nullptr, reinterpret_cast<const WCHAR*>(rule.Text.c_str()), nullptr, nullptr, 1, 0,
                                     QRPackOptions(QR_LEVEL_L, QR_MASK_AUTO, QR_VERSION_AUTO, 0, rule.Hanzi));
        t.Expect(QRResultVersion(result) == rule.Version,
                 "version " + std::to_string(QRResultVersion(result)) + ", expected " + std::to_string(rule.Version));
    }
}

#if defined(TST_REPLACED_CHARACTERS)
// The program core's count with the system's tables: every row of the table
// whatever the process's code page, and the process's own rows through the
// option word, which takes GetACP() as the DLL does.
void CheckReplacedCharacters(int CodePage)
{
    using tasselgrid::TReplacedCharacters;
    // Each row is counted under its own code page, independent of the process's.
    for (const replaced_cases::TCase& c : replaced_cases::kCases) {
        Test t(std::string("replaced characters, ") + c.Why);
        const TReplacedCharacters replaced = tasselgrid::CountReplacedCharacters(c.Text, c.CodePage);
        t.Expect(replaced.Count == c.Count,
                 "count " + std::to_string(replaced.Count) + ", expected " + std::to_string(c.Count));
        t.Expect(replaced.KeptByHanzi == c.KeptByHanzi, "kept by the Hanzi switch " +
                                                            std::to_string(replaced.KeptByHanzi) + ", expected " +
                                                            std::to_string(c.KeptByHanzi));
        // For rows of the process's own code page, option word 0 must make
        // SymbolReplacedCharacters choose that code page by itself and reach the same count.
        if (c.CodePage == CodePage) {
            const TReplacedCharacters process = tasselgrid::SymbolReplacedCharacters(c.Text, 0);
            t.Expect(process.CodePage == CodePage && process.Count == c.Count,
                     "under the process's code page: " + std::to_string(process.Count) + " in code page " +
                         std::to_string(process.CodePage));
        }
    }
    Test t("replaced characters, the Hanzi switch converts with GBK");
    // With QR_OPT_HANZI the symbol's code page must be 936 under any process code page; with 0 it
    // must be the process's.
    t.Expect(tasselgrid::SymbolCodePage(QR_OPT_HANZI) == 936 && tasselgrid::SymbolCodePage(0) == CodePage,
             "code pages " + std::to_string(tasselgrid::SymbolCodePage(QR_OPT_HANZI)) + " and " +
                 std::to_string(tasselgrid::SymbolCodePage(0)));
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        // ANSI code page: GetACP value; exit code 2 means bad usage, 1 means any failure, and 0
        // means every check passed.
        std::printf("usage: tst_windows EXPECTED_DIR [CODEPAGE]\n");
        return 2;
    }
    const int codePage = static_cast<int>(GetACP());
    std::printf("ANSI code page: %d\n", codePage);
    // A mismatch with the optional argument stops the run before the DLL is even loaded.
    if (argc == 3 && std::atoi(argv[2]) != codePage) {
        std::printf("FAIL: the process runs under code page %d, not %s\n", codePage, argv[2]);
        return 1;
    }
    // CodePageBit gives 0 for a code page the case table does not cover; the run then fails
    // instead of checking nothing.
    if (CodePageBit(codePage) == 0) {
        std::printf("FAIL: no cases for code page %d\n", codePage);
        return 1;
    }

    // Bound as a Windows caller binds it: by file name and export name.
    const HMODULE module = LoadLibraryW(L"Tarnwick.dll");
    if (module == nullptr) {
        std::printf("FAIL: LoadLibrary(Tarnwick.dll): error %lu\n", GetLastError());
        return 1;
    }
    // Binding uses the plain export name; CheckExports then confirms that no decorated name
    // resolves.
    const FARPROC proc = GetProcAddress(module, "DrawQRCode");
    if (proc == nullptr) {
        std::printf("FAIL: GetProcAddress(DrawQRCode): error %lu\n", GetLastError());
        return 1;
    }
    const auto draw = reinterpret_cast<DrawQRCodeFn>(reinterpret_cast<void*>(proc));
    CheckExports(module, proc);
    // The hooks are in place before the first Draw call, so every GDI call the DLL makes during
    // the cases goes through the logging wrappers.
    if (!HookGdi(module)) {
        std::printf("%d passed, %d failed\n", gPassed, gFailed);
        return 1;
    }

    std::vector<Expected> expected;
    // For example, EXPECTED_DIR "out" under code page 1252 gives out/expected-1252.txt.
    const std::string path = std::string(argv[1]) + "/expected-" + std::to_string(codePage) + ".txt";
    if (!ReadExpected(path, codePage, expected))
        return 1;

    const std::vector<Case> cases = MakeCases();
    // next walks the records in step with the cases that run under this code page. Both are in
    // case-index order, so records are matched by position and confirmed by Index and Name.
    size_t next = 0;
    int compared = 0;
    int painted = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        if ((cases[i].CodePages & CodePageBit(codePage)) == 0)
            continue;
        // On a mismatch the case fails and next stays where it is, so later cases can still match
        // later records.
        if (next >= expected.size() || expected[next].Index != i || expected[next].Name != cases[i].Name) {
            Test t(cases[i].Name);
            t.Expect(false, "missing from " + path + ": the Linux tool and this program disagree on the table");
            continue;
        }
        CheckCase(draw, cases[i], expected[next++], painted);
        ++compared;
    }
    {
        Test t("expected_values_all_used");
        // Records that no case used mean the file holds cases this program did not run under this
        // code page.
        t.Expect(next == expected.size(), std::to_string(expected.size() - next) + " expected cases left over");
    }
    CheckModeRules(draw, codePage);
#if defined(TST_REPLACED_CHARACTERS)
    CheckReplacedCharacters(codePage);
#endif
    // The library is freed only after the last call into it; the patched import slots live in its
    // image.
    FreeLibrary(module);

    std::printf("code page %d: %d cases compared with the Linux library, %d painted into a memory DC\n", codePage,
                compared, painted);
    std::printf("%d passed, %d failed\n", gPassed, gFailed);
    return gFailed == 0 ? 0 : 1;
}
