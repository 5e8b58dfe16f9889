#pragma once
// The one window base of the forms backend's own window classes (the form, the panel, the value
// grid), after the CRTP window base of microsoft/terminal:
//
//     class WinPanel : public ..., public Window<WinPanel> {
//     public:
//         static constexpr WindowClass kClass{L"LumoPanel", COLOR_BTNFACE};
//         HWND hwnd() const;                         // the window once CreateWindowEx returned
//         LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
//         forms::MessageBoxes& ErrorBoxes() const;   // where an escaping error is shown
//     };
//     ... CreateWindowExW(..., Window<WinPanel>::ClassName(), ..., CreateParam());
//
// The class is registered once, on first use. The object travels in CreateWindowEx's creation
// parameter and is kept with the window from WM_NCCREATE on; once hwnd() is the window, its
// messages go to HandleMessage (before that, and after Unbind, to T::Unbound, the default
// procedure unless T says otherwise). No exception crosses the window procedure: one that
// escapes HandleMessage is shown in an error message box and the message counts as handled.

#include <windows.h>

#include <exception>
#include <stdexcept>

#include "forms/event_dispatch.h"
#include "win32/toolkit/handles_win.h"
#include "win32/toolkit/own_module.h"

namespace lumo::win32 {

struct WindowClass {
    const wchar_t* name;
    int background;  // a system colour (COLOR_BTNFACE ...), the class's background brush
    UINT style = 0;
};

template <class T>
class Window {
public:
    // T's window class, registered in this module on the first call.
    static const wchar_t* ClassName() {
        static const bool registered = Register();
        static_cast<void>(registered);
        return T::kClass.name;
    }

    // The messages of a window without its object: the default procedure.
    static LRESULT Unbound(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

protected:
    Window() = default;
    ~Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // CreateWindowEx's creation parameter for a window of this object.
    LPVOID CreateParam() noexcept { return static_cast<Window*>(this); }
    // From here on the window's messages no longer reach the object (it is going).
    static void Unbind(HWND window) noexcept { ::SetWindowLongPtrW(window, GWLP_USERDATA, 0); }

private:
    static bool Register() {
        WNDCLASSEXW existing{};
        existing.cbSize = sizeof existing;
        if (::GetClassInfoExW(OwnModule(), T::kClass.name, &existing) != FALSE) return true;
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = T::kClass.style;
        wc.lpfnWndProc = &Proc;
        wc.hInstance = OwnModule();
        wc.hCursor = SystemCursor(kArrowCursor);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(T::kClass.background + 1));
        wc.lpszClassName = T::kClass.name;
        if (::RegisterClassExW(&wc) == 0) throw std::runtime_error("cannot register a window class of the forms");
        return true;
    }

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* base = reinterpret_cast<Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        T* self = static_cast<T*>(base);
        if (self == nullptr || self->hwnd() != window) return T::Unbound(window, message, wParam, lParam);
        try {
            return self->HandleMessage(message, wParam, lParam);
        } catch (...) {
            forms::ReportHandlerError(self->ErrorBoxes(), std::current_exception());
            return 0;
        }
    }
};

}  // namespace lumo::win32
