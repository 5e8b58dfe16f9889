#pragma once
// Owners of the window system's handles the forms backend makes: windows, fonts, bitmaps,
// image lists, device contexts.

#include <windows.h>
#include <commctrl.h>

#include "win32/toolkit/unique_any.h"

namespace lumo::win32 {

using UniqueHwnd = UniqueAny<HWND, &::DestroyWindow>;
using UniqueHfont = UniqueAny<HFONT, &::DeleteObject>;
using UniqueHbitmap = UniqueAny<HBITMAP, &::DeleteObject>;
using UniqueHimagelist = UniqueAny<HIMAGELIST, &::ImageList_Destroy>;
using UniqueMemoryDc = UniqueAny<HDC, &::DeleteDC>;

// The system's cursors by number (IDC_ARROW, IDC_WAIT), whatever the character set of the
// build's IDC_ macros.
inline constexpr WORD kArrowCursor = 32512;
inline constexpr WORD kWaitCursor = 32514;
inline HCURSOR SystemCursor(WORD id) noexcept { return ::LoadCursorW(nullptr, MAKEINTRESOURCEW(id)); }

// A device context got with GetDC, released to its window.
class WindowDc {
public:
    explicit WindowDc(HWND window) noexcept : window_(window), dc_(::GetDC(window)) {}
    ~WindowDc() {
        if (dc_ != nullptr) ::ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const noexcept { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// Selects a GDI object into a device context for the lifetime of the object.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) noexcept : dc_(dc), old_(::SelectObject(dc, object)) {}
    ~SelectedObject() { ::SelectObject(dc_, old_); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace lumo::win32
