#pragma once
// What the tests of real windows share: waiting for the UI thread, and real keyboard and mouse
// input (SendInput) as a person's keyboard and mouse make it, which the system turns into key
// state, characters (TranslateMessage), system keys and clicks on the window under the mouse.

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <initializer_list>
#include <string_view>
#include <thread>
#include <vector>

#include "forms/key_names.h"
#include "simhost/win/real_input.h"

namespace lumo::win32::test {

using namespace std::chrono_literals;

// Waits for a condition, polling. The limit is generous (a loaded machine under Wine can be
// slow): a condition that holds ends the wait at once, so it costs only a failing test time.
// To show that nothing more comes after an event, send a marker after the input under test and
// wait for the marker: the input is handled in the order it was sent, and the messages it posts
// come before any later input.
inline bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 15s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

// Keys as a person's keyboard makes them: the system keeps the key state, the form's
// TranslateMessage makes the characters, and the system keys arrive as WM_SYSKEYDOWN.
struct RealKey {
    WORD vk;
    bool down;
};

inline void SendKeys(std::initializer_list<RealKey> keys) {
    std::vector<INPUT> inputs;
    for (const RealKey& k : keys) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = k.vk;
        in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(k.vk, MAPVK_VK_TO_VSC));
        in.ki.dwFlags = (k.down ? 0 : KEYEVENTF_KEYUP) | (simhost::win::IsExtendedKey(k.vk) ? KEYEVENTF_EXTENDEDKEY : 0);
        inputs.push_back(in);
    }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A key pressed and released, with these modifiers held around it.
inline void SendStroke(WORD vk, std::initializer_list<WORD> held = {}) {
    for (const WORD m : held) SendKeys({{m, true}});
    SendKeys({{vk, true}, {vk, false}});
    for (const WORD m : held) SendKeys({{m, false}});
}

// Text typed as a person types it, and a click where a person clicks: simhost.exe's user's own
// input (simhost/win/real_input.h), so the tests send what the scenarios send.
inline void SendText(std::u16string_view text) {
    for (const char16_t ch : text) simhost::win::SendCharacter(ch);
}

// The mouse moved to `at` (client coordinates of `window`) and the left button pressed and
// released there; false when the point is off the screen or another window covers it.
inline bool SendClick(HWND window, POINT at) { return simhost::win::SendClick(window, at); }

// The mouse moved to the screen's bottom right corner, away from the windows of the tests.
inline void ParkMouse() {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = 65535;
    in.mi.dy = 65535;
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &in, sizeof(INPUT));
}

// A window's text, asked of its thread.
inline std::wstring TextOf(HWND window) {
    const auto length = static_cast<std::size_t>(::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(length + 1, L'\0');
    const auto got = ::SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got));
    return text;
}

// Where the caret of an edit control is (the end of its selection), asked of its thread.
inline DWORD CaretOf(HWND edit) {
    DWORD start = 0, end = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return end;
}

// The window that has the keyboard focus on a thread, as a driver finds where keys go.
inline HWND FocusOf(DWORD thread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return ::GetGUIThreadInfo(thread, &info) != FALSE ? info.hwndFocus : nullptr;
}

// The visible dialog (class "#32770": a message box) of a thread, if any.
inline HWND FindDialog(DWORD thread) {
    HWND found = nullptr;
    ::EnumThreadWindows(
        thread,
        [](HWND window, LPARAM out) -> BOOL {
            wchar_t name[16]{};
            ::GetClassNameW(window, name, 16);
            if (std::wstring(name) == L"#32770" && ::IsWindowVisible(window) != FALSE) {
                *reinterpret_cast<HWND*>(out) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace lumo::win32::test
