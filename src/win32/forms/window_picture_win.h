#pragma once
// A picture of a window as the screen shows it, for people to look at: test drivers and the
// scenario runner save the forms they drive (text, right-to-left layout, fonts) as files.

#include <windows.h>

#include <filesystem>

namespace lumo::win32 {

// Copies the window's rectangle from the screen's device context (so whatever covers the window
// is in the picture too) and writes it as a 24-bit BMP file; false when the window has no area
// or the file cannot be written.
bool SaveWindowPicture(HWND window, const std::filesystem::path& file);

}  // namespace lumo::win32
