#include "win32/forms/window_picture_win.h"

#include "win32/toolkit/handles_win.h"
#include "win32/toolkit/unique_any.h"

namespace lumo::win32 {

namespace {


bool WriteAll(HANDLE file, const void* data, DWORD size) {
    DWORD written = 0;
    return ::WriteFile(file, data, size, &written, nullptr) != FALSE && written == size;
}

}  // namespace

bool SaveWindowPicture(HWND window, const std::filesystem::path& file) {
    RECT r{};
    if (::GetWindowRect(window, &r) == FALSE) return false;
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return false;

    const WindowDc screen(nullptr);
    const UniqueMemoryDc memory(::CreateCompatibleDC(screen.get()));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as BMP files keep their rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const UniqueHbitmap bitmap(::CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!memory || !bitmap || bits == nullptr) return false;
    {
        const SelectedObject selected(memory.get(), bitmap.get());
        if (::BitBlt(memory.get(), 0, 0, width, height, screen.get(), r.left, r.top, SRCCOPY) == FALSE) return false;
        ::GdiFlush();
    }

    const auto stride = static_cast<DWORD>((width * 3 + 3) & ~3);
    const DWORD imageSize = stride * static_cast<DWORD>(height);
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;  // "BM"
    header.bfOffBits = sizeof header + sizeof info.bmiHeader;
    header.bfSize = header.bfOffBits + imageSize;
    const UniqueFile out(::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) return false;
    return WriteAll(out.get(), &header, sizeof header) && WriteAll(out.get(), &info.bmiHeader, sizeof info.bmiHeader) &&
           WriteAll(out.get(), bits, imageSize);
}

}  // namespace lumo::win32
