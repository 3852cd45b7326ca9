// One owner per GDI object, so that every path releases what it created or
// selected.
#pragma once

#include <windows.h>

#include <utility>

// Move-only owner of one GDI handle, deleted with DeleteObject on Reset and on destruction.
template <typename T>
class TGdiObject {
public:
    TGdiObject() = default;
    explicit TGdiObject(T Handle) : FHandle(Handle) {}
    TGdiObject(const TGdiObject&) = delete;
    TGdiObject& operator=(const TGdiObject&) = delete;
    TGdiObject(TGdiObject&& Other) noexcept : FHandle(std::exchange(Other.FHandle, nullptr)) {}
    TGdiObject& operator=(TGdiObject&& Other) noexcept
    {
        // Without this check, a self-move would delete the handle and then keep it.
        if (this != &Other)
            Reset(std::exchange(Other.FHandle, nullptr));
        return *this;
    }
    ~TGdiObject() { Reset(); }
    void Reset(T Handle = nullptr)
    {
        if (FHandle != nullptr)
            DeleteObject(FHandle);
        FHandle = Handle;
    }
    T Get() const { return FHandle; }
    explicit operator bool() const { return FHandle != nullptr; }

private:
    T FHandle = nullptr;
};

using TBrush = TGdiObject<HBRUSH>;
using TPen = TGdiObject<HPEN>;
using TFont = TGdiObject<HFONT>;
using TBitmap = TGdiObject<HBITMAP>;

// An object selected into a DC for a scope.
class TSelection {
public:
    // Remembers what SelectObject replaced and puts it back in the destructor. A TGdiObject
    // declared before the TSelection is destroyed after it, so the object is deleted only once it
    // is no longer selected.
    TSelection(HDC DC, HGDIOBJ Object) : FDC(DC), FOld(SelectObject(DC, Object)) {}
    TSelection(const TSelection&) = delete;
    TSelection& operator=(const TSelection&) = delete;
    ~TSelection() { SelectObject(FDC, FOld); }

private:
    HDC FDC;
    HGDIOBJ FOld;
};

// A memory DC compatible with another.
class TMemoryDC {
public:
    explicit TMemoryDC(HDC Compatible) : FDC(CreateCompatibleDC(Compatible)) {}
    TMemoryDC(const TMemoryDC&) = delete;
    TMemoryDC& operator=(const TMemoryDC&) = delete;
    ~TMemoryDC()
    {
        // CreateCompatibleDC gives null when it fails; the destructor then deletes nothing.
        if (FDC != nullptr)
            DeleteDC(FDC);
    }
    HDC Get() const { return FDC; }

private:
    HDC FDC;
};

// BeginPaint and EndPaint as one scope.
class TPaintScope {
public:
    explicit TPaintScope(HWND Window) : FWindow(Window) { FDC = BeginPaint(Window, &FPaint); }
    TPaintScope(const TPaintScope&) = delete;
    TPaintScope& operator=(const TPaintScope&) = delete;
    // EndPaint runs on every path out of the scope, after each use of the painting DC.
    ~TPaintScope() { EndPaint(FWindow, &FPaint); }
    HDC Get() const { return FDC; }

private:
    HWND FWindow;
    PAINTSTRUCT FPaint{};
    HDC FDC;
};
