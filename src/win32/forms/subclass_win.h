#pragma once
// A native control's window subclassed (SetWindowSubclass) for as long as the owner lives, its
// messages routed to the owner's member:
//
//     hook_.Attach(hwnd(), form.boxes(), [this](UINT m, WPARAM w, LPARAM l) { return Message(m, w, l); });
//     LRESULT Message(UINT m, WPARAM w, LPARAM l) { ...; return hook_.CallNext(m, w, l); }
//
// The member passes what it does not take on to the control with CallNext. The subclass goes
// with the object, with Detach, or with the window (WM_NCDESTROY), whichever comes first. No
// exception crosses: one that escapes the member is shown in an error message box.

#include <windows.h>

#include <functional>

#include "forms/message_box.h"

namespace lumo::win32 {

class WindowSubclass {
public:
    using Handler = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

    WindowSubclass() = default;
    ~WindowSubclass() { Detach(); }
    WindowSubclass(const WindowSubclass&) = delete;
    WindowSubclass& operator=(const WindowSubclass&) = delete;

    // Subclasses `window` (after detaching from any window before).
    void Attach(HWND window, forms::MessageBoxes& errors, Handler handler);
    void Detach() noexcept;
    HWND window() const noexcept { return window_; }
    // The control's own handling of a message, from inside the handler.
    LRESULT CallNext(UINT message, WPARAM wParam, LPARAM lParam) const;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);

    HWND window_ = nullptr;
    forms::MessageBoxes* errors_ = nullptr;
    Handler handler_;
};

}  // namespace lumo::win32
