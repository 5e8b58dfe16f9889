#pragma once
// What the tests of real windows share: waiting for the UI thread, and real keyboard input
// (SendInput) as a person's keyboard makes it, which the system turns into key state,
// characters (TranslateMessage) and system keys.

#include <windows.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <thread>
#include <vector>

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

inline void SendKeys(std::initializer_list<RealKey> keys) {
    std::vector<INPUT> inputs;
    for (const RealKey& k : keys) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = k.vk;
        in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(k.vk, MAPVK_VK_TO_VSC));
        in.ki.dwFlags = k.down ? 0 : KEYEVENTF_KEYUP;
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

// The mouse moved to `at` (client coordinates of `window`) and its left button pressed and
// released there, as a person clicks.
inline void SendClick(HWND window, POINT at) {
    ::ClientToScreen(window, &at);
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    // Absolute input runs 0..65535 over the screen; rounded up, the system's conversion back
    // gives the same pixel. The button events carry the place too: Wine may take the pointer
    // back to where X last saw it (a tool tip that comes up under it) between two events.
    const DWORD flags[] = {0, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    INPUT inputs[3]{};
    for (int i = 0; i < 3; ++i) {
        inputs[i].type = INPUT_MOUSE;
        inputs[i].mi.dx = static_cast<LONG>((static_cast<long long>(at.x) * 65536 + width - 1) / width);
        inputs[i].mi.dy = static_cast<LONG>((static_cast<long long>(at.y) * 65536 + height - 1) / height);
        inputs[i].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags[i];
    }
    ::SendInput(3, inputs, sizeof(INPUT));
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
