#pragma once
// What the tests of real windows share: waiting for the UI thread, and real keyboard and mouse
// input (SendInput) as a person's keyboard and mouse make it, which the system turns into key
// state, characters (TranslateMessage), system keys and clicks on the window under the mouse.

#include <windows.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <thread>
#include <vector>

#include "forms/key_names.h"

namespace lumo::win32::test {

using namespace std::chrono_literals;

// Waits (two seconds unless told) for a condition, polling.
inline bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 2s) {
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

// The editing and arrow keys beside the main block, whose scan codes carry the extended prefix.
inline bool IsExtendedKey(WORD vk) {
    switch (vk) {
        case VK_INSERT:
        case VK_DELETE:
        case VK_HOME:
        case VK_END:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: return true;
        default: return false;
    }
}

inline void SendKeys(std::initializer_list<RealKey> keys) {
    std::vector<INPUT> inputs;
    for (const RealKey& k : keys) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = k.vk;
        in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(k.vk, MAPVK_VK_TO_VSC));
        in.ki.dwFlags = (k.down ? 0 : KEYEVENTF_KEYUP) | (IsExtendedKey(k.vk) ? KEYEVENTF_EXTENDEDKEY : 0);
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

// Text typed as a person types it: the characters of the US layout from their keys (Shift held
// where the layout needs it), every other character (Hebrew letters ...) as Unicode input, a
// key-down of VK_PACKET that TranslateMessage turns into the character.
inline void SendText(std::u16string_view text) {
    for (const char16_t ch : text) {
        if (ch >= 0x20 && ch < 0x7F) {
            const forms::KeyStroke stroke = forms::KeyForChar(ch);
            if (stroke.shift.shift) {
                SendStroke(static_cast<WORD>(stroke.key), {VK_SHIFT});
            } else {
                SendStroke(static_cast<WORD>(stroke.key));
            }
            continue;
        }
        INPUT in[2]{};
        for (INPUT& each : in) {
            each.type = INPUT_KEYBOARD;
            each.ki.wScan = ch;
            each.ki.dwFlags = KEYEVENTF_UNICODE;
        }
        in[1].ki.dwFlags |= KEYEVENTF_KEYUP;
        ::SendInput(2, in, sizeof(INPUT));
    }
}

// The mouse moved to `at` (client coordinates of `window`) and the left button pressed and
// released there; false when the point is off the screen or another window covers it. The
// button events carry the point too, so the press lands there even if the pointer moved
// meanwhile (Wine also moves it on the X server's events).
inline bool SendClick(HWND window, POINT at) {
    POINT screen = at;
    if (::ClientToScreen(window, &screen) == FALSE) return false;
    const HWND hit = ::WindowFromPoint(screen);
    if (hit != window && ::IsChild(window, hit) == FALSE) return false;
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    if (width <= 0 || height <= 0) return false;
    // Rounded up, so that the system's conversion back to pixels gives the same pixel.
    const auto absolute = [](LONG pixel, int extent) {
        return static_cast<LONG>((static_cast<long long>(pixel) * 65536 + extent - 1) / extent);
    };
    INPUT in[3]{};
    const DWORD buttons[] = {0, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    for (int i = 0; i < 3; ++i) {
        in[i].type = INPUT_MOUSE;
        in[i].mi.dx = absolute(screen.x, width);
        in[i].mi.dy = absolute(screen.y, height);
        in[i].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons[i];
    }
    return ::SendInput(3, in, sizeof(INPUT)) == 3;
}

// The mouse moved to the screen's bottom right corner, away from the windows of the tests.
inline void ParkMouse() {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = 65535;
    in.mi.dy = 65535;
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &in, sizeof(INPUT));
}

// The window that has the keyboard focus on a thread, as a driver finds where keys go.
inline HWND FocusOf(DWORD thread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return ::GetGUIThreadInfo(thread, &info) != FALSE ? info.hwndFocus : nullptr;
}

}  // namespace lumo::win32::test
