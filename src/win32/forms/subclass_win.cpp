/*
 * Routes a native control's messages to a stored handler. Attach installs Proc with this object as
 * the subclass's id and data; Proc hands each message to the handler, reports any exception that
 * escapes it and answers 0; WM_NCDESTROY removes the subclass before the default handling.
 */
#include "win32/forms/subclass_win.h"

#include <commctrl.h>

#include <exception>
#include <stdexcept>
#include <utility>

#include "forms/event_dispatch.h"

namespace lumo::win32 {

void WindowSubclass::Attach(HWND window, forms::MessageBoxes& errors, Handler handler) {
    Detach();
    errors_ = &errors;
    handler_ = std::move(handler);
    // The object's own address is the subclass id, so each object holds at most one subclass of a
    // window.
    if (::SetWindowSubclass(window, &Proc, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this)) == FALSE) {
        throw std::runtime_error("cannot subclass a control's window");
    }
    // Set only on success, so a failed Attach leaves the object detached.
    window_ = window;
}

void WindowSubclass::Detach() noexcept {
    if (window_ == nullptr) return;
    ::RemoveWindowSubclass(window_, &Proc, reinterpret_cast<UINT_PTR>(this));
    window_ = nullptr;
}

LRESULT WindowSubclass::CallNext(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::DefSubclassProc(window_, message, wParam, lParam);
}

LRESULT CALLBACK WindowSubclass::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/, DWORD_PTR data) {
    auto* self = reinterpret_cast<WindowSubclass*>(data);
    if (message == WM_NCDESTROY) {
        // The window goes first: the subclass goes with it.
        self->Detach();
        return ::DefSubclassProc(window, message, wParam, lParam);
    }
    try {
        return self->handler_(message, wParam, lParam);
    } catch (...) {
        forms::ReportHandlerError(*self->errors_, std::current_exception());
        return 0;
    }
}

}  // namespace lumo::win32
