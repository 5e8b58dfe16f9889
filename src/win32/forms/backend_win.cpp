/*
 * Win32 services for the forms layer: clipboard text, the monitor list and screen DPI, a counted
 * busy cursor, a beep and form creation. It also maps forms objects back to native handles and
 * toolbar command ids. The backend always owns its clipboard and screen objects, and owns its
 * message boxes only when the caller supplies none. Busy-cursor calls nest, so only the outermost
 * EndBusyCursor restores the cursor saved by the first BeginBusyCursor.
 */
#include <windows.h>

#include <chrono>
#include <thread>

#include "forms/clipboard.h"
#include "forms/screen.h"
#include "win32/forms/controls_win.h"
#include "win32/forms/form_win.h"
#include "win32/forms/forms_win.h"
#include "win32/forms/message_boxes_win.h"
#include "win32/toolkit/text.h"

namespace lumo::win32 {

namespace {

// The clipboard is open while this lives; another program may hold it for a moment, so opening
// is tried a few times.
class OpenedClipboard {
public:
    OpenedClipboard() {
        // At most ten attempts, with a 20 ms pause after each failure, so a clipboard held
        // elsewhere costs up to 200 ms before giving up.
        for (int attempt = 0; attempt < 10 && !open_; ++attempt) {
            open_ = ::OpenClipboard(nullptr) != FALSE;
            if (!open_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // The clipboard is closed only when this object opened it.
    ~OpenedClipboard() {
        if (open_) ::CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    bool open() const { return open_; }

private:
    bool open_ = false;
};

class WinClipboard final : public forms::Clipboard {
public:
    bool HasText() const override { return ::IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE; }

    // Every failure gives an empty string. The locked text is copied before GlobalUnlock, because
    // the pointer is valid only while the memory is locked.
    std::u16string Text() const override {
        OpenedClipboard clipboard;
        if (!clipboard.open()) return {};
        HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
        if (data == nullptr) return {};
        const auto* text = static_cast<const wchar_t*>(::GlobalLock(data));
        if (text == nullptr) return {};
        std::u16string out = FromWide(text);
        ::GlobalUnlock(data);
        return out;
    }

    // The clipboard is emptied first so that this process becomes its owner before setting data.
    // The size includes the terminator, so five characters need 12 bytes.
    void SetText(std::u16string_view text) override {
        OpenedClipboard clipboard;
        if (!clipboard.open()) throw std::runtime_error("cannot open the clipboard");
        ::EmptyClipboard();
        const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
        HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
        if (memory == nullptr) throw std::bad_alloc();
        auto* out = static_cast<wchar_t*>(::GlobalLock(memory));
        std::copy(text.begin(), text.end(), out);
        out[text.size()] = L'\0';
        ::GlobalUnlock(memory);
        // On success the system owns the memory, so it is freed only when SetClipboardData fails.
        if (::SetClipboardData(CF_UNICODETEXT, memory) == nullptr) {
            ::GlobalFree(memory);
            throw std::runtime_error("cannot put text on the clipboard");
        }
    }
};

forms::Rect FromRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

class WinScreen final : public forms::Screen {
public:
    std::vector<forms::Monitor> Monitors() const override {
        std::vector<forms::Monitor> out;
        ::EnumDisplayMonitors(nullptr, nullptr, &Collect, reinterpret_cast<LPARAM>(&out));
        return out;
    }
    // Horizontal DPI of the whole screen's device context.
    int PixelsPerInch() const override {
        WindowDc screen(nullptr);
        return ::GetDeviceCaps(screen.get(), LOGPIXELSX);
    }

private:
    // Monitors whose information cannot be read are skipped. Returning TRUE keeps the enumeration
    // going.
    static BOOL CALLBACK Collect(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (::GetMonitorInfoW(monitor, &info) != FALSE) {
            reinterpret_cast<std::vector<forms::Monitor>*>(list)->push_back(
                {FromRect(info.rcMonitor), FromRect(info.rcWork), (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
        }
        return TRUE;
    }
};

}  // namespace

Win32FormsBackend::Win32FormsBackend()
    : ownBoxes_(std::make_unique<Win32MessageBoxes>()),
      boxes_(ownBoxes_.get()),
      clipboard_(std::make_unique<WinClipboard>()),
      screen_(std::make_unique<WinScreen>()) {}

// The message boxes are borrowed here, so the caller's object must outlive the backend.
Win32FormsBackend::Win32FormsBackend(forms::MessageBoxes& boxes)
    : boxes_(&boxes), clipboard_(std::make_unique<WinClipboard>()), screen_(std::make_unique<WinScreen>()) {}

Win32FormsBackend::~Win32FormsBackend() = default;

std::unique_ptr<forms::Form> Win32FormsBackend::CreateForm(const forms::FormOptions& options) {
    return std::make_unique<WinForm>(*this, options);
}

forms::Clipboard& Win32FormsBackend::clipboard() { return *clipboard_; }
const forms::Screen& Win32FormsBackend::screen() { return *screen_; }

void Win32FormsBackend::BeginBusyCursor() {
    // Begin, Begin, End leaves the wait cursor showing, and the next End restores the saved
    // cursor.
    if (busy_++ == 0) savedCursor_ = ::SetCursor(SystemCursor(kWaitCursor));
}

void Win32FormsBackend::EndBusyCursor() {
    // An End without a matching Begin is ignored, so the counter cannot go below zero.
    if (busy_ == 0) return;
    if (--busy_ == 0) ::SetCursor(savedCursor_ != nullptr ? savedCursor_ : SystemCursor(kArrowCursor));
}

void Win32FormsBackend::Beep() { ::MessageBeep(MB_OK); }

HWND NativeHandle(const forms::Form& form) noexcept {
    const auto* win = dynamic_cast<const WinForm*>(&form);
    return win != nullptr ? win->hwnd() : nullptr;
}

HWND NativeHandle(const forms::Control& control) noexcept {
    // Tool buttons have no window of their own, so the handle of their bar is returned.
    if (const auto* button = dynamic_cast<const WinToolButton*>(&control)) return button->bar().hwnd();
    const auto* widget = dynamic_cast<const WinWidget*>(&control);
    return widget != nullptr ? widget->hwnd() : nullptr;
}

int ToolButtonCommand(const forms::ToolButton& button) noexcept {
    const auto* win = dynamic_cast<const WinToolButton*>(&button);
    // -1 marks a button that does not come from this backend.
    return win != nullptr ? win->id() : -1;
}

}  // namespace lumo::win32
