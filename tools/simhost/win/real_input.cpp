#include "simhost/win/real_input.h"

#include <chrono>
#include <thread>
#include <vector>

#include "forms/key_names.h"

namespace lumo::simhost::win {

namespace {

using namespace std::chrono_literals;

constexpr auto kFrontWait = 2s;

INPUT Key(forms::KeyCode key, bool down) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = (down ? 0 : KEYEVENTF_KEYUP) | (IsExtendedKey(key) ? KEYEVENTF_EXTENDEDKEY : 0);
    return in;
}

INPUT Unicode(char16_t ch, bool down) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wScan = ch;
    in.ki.dwFlags = KEYEVENTF_UNICODE | (down ? 0 : KEYEVENTF_KEYUP);
    return in;
}

INPUT Mouse(DWORD flags, LONG x = 0, LONG y = 0) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = x;
    in.mi.dy = y;
    in.mi.dwFlags = flags;
    return in;
}

bool Send(std::vector<INPUT>& inputs) {
    return ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

// Screen pixels in the 0..65535 of absolute mouse input, rounded up so that the system's
// conversion back (x * width / 65536, rounded down) gives the same pixel.
LONG Absolute(LONG pixel, int extent) { return static_cast<LONG>((static_cast<long long>(pixel) * 65536 + extent - 1) / extent); }

}  // namespace

bool IsExtendedKey(forms::KeyCode key) {
    switch (key) {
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

bool BringToFront(HWND window) {
    if (::GetForegroundWindow() == window) return true;
    ::SetForegroundWindow(window);
    const auto until = std::chrono::steady_clock::now() + kFrontWait;
    while (::GetForegroundWindow() != window) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

bool SendKeyStroke(forms::KeyCode key, forms::ShiftState shift) {
    const std::pair<bool, forms::KeyCode> modifiers[] = {{shift.ctrl, VK_CONTROL}, {shift.alt, VK_MENU}, {shift.shift, VK_SHIFT}};
    std::vector<INPUT> inputs;
    for (const auto& [held, code] : modifiers) {
        if (held && code != key) inputs.push_back(Key(code, true));
    }
    inputs.push_back(Key(key, true));
    inputs.push_back(Key(key, false));
    for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m) {
        if (m->first && m->second != key) inputs.push_back(Key(m->second, false));
    }
    return Send(inputs);
}

bool SendCharacter(char16_t ch) {
    if (ch >= 0x20 && ch < 0x7F) {
        const forms::KeyStroke stroke = forms::KeyForChar(ch);
        return SendKeyStroke(stroke.key, stroke.shift);
    }
    std::vector<INPUT> inputs = {Unicode(ch, true), Unicode(ch, false)};
    return Send(inputs);
}

bool SendClick(HWND window, POINT at) {
    POINT screen = at;
    if (::ClientToScreen(window, &screen) == FALSE) return false;
    // The click lands on whatever is there: nothing may cover the window at that point.
    const HWND hit = ::WindowFromPoint(screen);
    if (hit != window && ::IsChild(window, hit) == FALSE) return false;
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    if (width <= 0 || height <= 0) return false;
    // Each event carries the point, so the press lands there even if the pointer moved meanwhile
    // (Wine also moves it on the X server's events).
    const LONG x = Absolute(screen.x, width);
    const LONG y = Absolute(screen.y, height);
    constexpr DWORD kAt = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    std::vector<INPUT> inputs = {Mouse(kAt, x, y), Mouse(kAt | MOUSEEVENTF_LEFTDOWN, x, y), Mouse(kAt | MOUSEEVENTF_LEFTUP, x, y)};
    return Send(inputs);
}

}  // namespace lumo::simhost::win
