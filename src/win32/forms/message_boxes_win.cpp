#include "win32/forms/message_boxes_win.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "win32/toolkit/handles_win.h"
#include "win32/toolkit/own_module.h"
#include "win32/toolkit/text.h"

namespace lumo::win32 {

namespace {

UINT ButtonStyle(forms::MsgButtons buttons) {
    switch (buttons) {
        case forms::MsgButtons::Ok: return MB_OK;
        case forms::MsgButtons::OkCancel: return MB_OKCANCEL;
        case forms::MsgButtons::YesNo: return MB_YESNO;
        case forms::MsgButtons::YesNoCancel:
        case forms::MsgButtons::YesNoCancelAll: return MB_YESNOCANCEL;
    }
    return MB_OK;
}

UINT IconStyle(forms::MsgIcon icon) {
    switch (icon) {
        case forms::MsgIcon::None: return 0;
        case forms::MsgIcon::Information: return MB_ICONINFORMATION;
        case forms::MsgIcon::Warning: return MB_ICONWARNING;
        case forms::MsgIcon::Error: return MB_ICONERROR;
        case forms::MsgIcon::Question: return MB_ICONQUESTION;
    }
    return 0;
}

// The system's icon of a box, by its number (IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION,
// IDI_ASTERISK), whatever the character set of the build's IDI_ macros; 0 for none.
WORD IconResource(forms::MsgIcon icon) {
    switch (icon) {
        case forms::MsgIcon::None: return 0;
        case forms::MsgIcon::Information: return 32516;
        case forms::MsgIcon::Warning: return 32515;
        case forms::MsgIcon::Error: return 32513;
        case forms::MsgIcon::Question: return 32514;
    }
    return 0;
}

forms::MsgResult Result(INT_PTR answer) {
    switch (answer) {
        case IDYES: return forms::MsgResult::Yes;
        case IDNO: return forms::MsgResult::No;
        case IDCANCEL: return forms::MsgResult::Cancel;
        case kAllButtonId: return forms::MsgResult::All;
        default: return forms::MsgResult::Ok;
    }
}

bool IsDialog(HWND window) {
    wchar_t name[16] = {};
    return ::GetClassNameW(window, name, 16) > 0 && std::wcscmp(name, L"#32770") == 0;
}

// ---- Where a box goes ----

// The top left corner for a box of `size` asked to go to `at`: there, unless that would put part
// of it off the work area of the monitor nearest that point (its buttons out of reach, or under
// the task bar); then moved as little as it takes to lie on it. A box larger than the work area
// keeps its top left corner (and caption) on it.
POINT OnWorkArea(forms::Point at, SIZE size) {
    const POINT wanted{at.x, at.y};
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (::GetMonitorInfoW(::MonitorFromPoint(wanted, MONITOR_DEFAULTTONEAREST), &info) == FALSE) return wanted;
    const RECT& work = info.rcWork;
    return {std::max(work.left, std::min(wanted.x, work.right - size.cx)), std::max(work.top, std::min(wanted.y, work.bottom - size.cy))};
}

void MoveTopLeft(HWND window, forms::Point at) {
    RECT rect{};
    if (::GetWindowRect(window, &rect) == FALSE) return;
    const POINT corner = OnWorkArea(at, {rect.right - rect.left, rect.bottom - rect.top});
    ::SetWindowPos(window, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// MessageBoxW sizes and places its box itself, inside the call, when the box starts (in its
// WM_INITDIALOG; the box may already have been activated there, for MB_SETFOREGROUND). To put it
// elsewhere a hook on this thread's window procedures moves the first top-level dialog that has
// started after the hook was set (the box: it starts before the call runs any message loop)
// once its WM_INITDIALOG has returned, sized and before it is shown. A box shown from inside
// another's call (by a message the thread handles meanwhile) has notes of its own for its call.
struct PendingPlacement {
    forms::Point at;
    bool placed = false;
};

thread_local PendingPlacement* tPending = nullptr;

LRESULT CALLBACK PlaceWhenStarted(int code, WPARAM wParam, LPARAM lParam) {
    PendingPlacement* const pending = tPending;
    if (code == HC_ACTION && pending != nullptr && !pending->placed) {
        const auto& call = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (call.message == WM_INITDIALOG && (::GetWindowLongPtrW(call.hwnd, GWL_STYLE) & WS_CHILD) == 0 && IsDialog(call.hwnd)) {
            pending->placed = true;
            MoveTopLeft(call.hwnd, pending->at);
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

class PlacementHook {
public:
    explicit PlacementHook(forms::Point at) noexcept
        : pending_{at},
          outer_(std::exchange(tPending, &pending_)),
          hook_(::SetWindowsHookExW(WH_CALLWNDPROCRET, &PlaceWhenStarted, nullptr, ::GetCurrentThreadId())) {}
    ~PlacementHook() {
        if (hook_ != nullptr) ::UnhookWindowsHookEx(hook_);
        tPending = outer_;
    }
    PlacementHook(const PlacementHook&) = delete;
    PlacementHook& operator=(const PlacementHook&) = delete;

private:
    PendingPlacement pending_;
    PendingPlacement* outer_;
    HHOOK hook_;
};

// ---- The Yes / No / Cancel / All box ----

constexpr int kIconId = 20;  // the icon control, as in the platform's box
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kStaticClass = 0x0082;

struct ButtonSpec {
    int id;
    const wchar_t* caption;
};
constexpr ButtonSpec kAllBoxButtons[] = {{IDYES, L"&Yes"}, {IDNO, L"&No"}, {IDCANCEL, L"Cancel"}, {kAllButtonId, L"&All"}};

// A dialog template in memory (DLGTEMPLATE and its DLGITEMTEMPLATEs, as a resource compiler
// lays them out: 16-bit words, each item on a 32-bit boundary). Everything is made at (0, 0)
// with no size: the box lays itself out in pixels when it starts, from its text and font.
class DialogTemplate {
public:
    explicit DialogTemplate(DWORD style) {
        Dword(style);
        Dword(0);                                   // extended style
        words_.insert(words_.end(), {0, 0, 0, 0, 0});  // item count (set by Get), x, y, cx, cy
        words_.insert(words_.end(), {0, 0, 0});        // no menu, the dialog class, no title
    }

    void Add(WORD windowClass, int id, DWORD style, const wchar_t* text) {
        if (words_.size() % 2 != 0) words_.push_back(0);
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        words_.insert(words_.end(), {0, 0, 0, 0, static_cast<WORD>(id), 0xFFFF, windowClass});
        for (const wchar_t* c = text; *c != L'\0'; ++c) words_.push_back(static_cast<WORD>(*c));
        words_.push_back(0);
        words_.push_back(0);  // no creation data
        ++items_;
    }

    const DLGTEMPLATE* Get() {
        words_[4] = items_;
        return reinterpret_cast<const DLGTEMPLATE*>(words_.data());
    }

private:
    void Dword(DWORD value) { words_.insert(words_.end(), {LOWORD(value), HIWORD(value)}); }

    std::vector<WORD> words_;
    WORD items_ = 0;
};

// What the box shows, handed to its dialog procedure.
struct AllBox {
    const std::wstring& text;
    const std::wstring& caption;
    forms::MsgIcon icon;
    std::optional<forms::Point> topLeft;
    HFONT font;         // the platform's message box font
    HFONT captionFont;  // for the caption's width
};

// The width `text` takes in `font`.
int TextWidth(HDC dc, HFONT font, const wchar_t* text) {
    const SelectedObject selected(dc, font);
    RECT rect{};
    ::DrawTextW(dc, text, -1, &rect, DT_CALCRECT | DT_SINGLELINE);
    return rect.right - rect.left;
}

// Lays the box out as the platform's box: the icon at the top left, the text beside it (wrapped
// to at most 5/8 of the work area's width), the buttons centred in a row below, sizes in the
// dialog units of the message font (a quarter of its average character width, an eighth of its
// height); then places it at the request's corner or in the middle of the owner's monitor.
void LayOut(HWND dialog, const AllBox& box) noexcept {
    ::SetWindowTextW(dialog, box.caption.c_str());
    const HWND textControl = ::GetDlgItem(dialog, kMessageTextId);
    const HWND iconControl = ::GetDlgItem(dialog, kIconId);
    ::SetWindowTextW(textControl, box.text.c_str());
    const HFONT font = box.font != nullptr ? box.font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    if (iconControl != nullptr) {
        ::SendMessageW(iconControl, STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconW(nullptr, MAKEINTRESOURCEW(IconResource(box.icon)))), 0);
    }

    const HWND owner = ::GetWindow(dialog, GW_OWNER);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (::GetMonitorInfoW(::MonitorFromWindow(owner != nullptr ? owner : dialog, MONITOR_DEFAULTTOPRIMARY), &monitor) == FALSE) {
        monitor.rcWork = {0, 0, 800, 600};
    }
    const RECT& work = monitor.rcWork;

    const WindowDc dc(dialog);
    const SelectedObject selected(dc.get(), font);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc.get(), &metrics);
    const int baseX = std::max<int>(metrics.tmAveCharWidth, 1);
    const int baseY = std::max<int>(metrics.tmHeight, 1);
    const auto unitsX = [baseX](int n) { return ::MulDiv(n, baseX, 4); };
    const auto unitsY = [baseY](int n) { return ::MulDiv(n, baseY, 8); };

    RECT textRect{0, 0, std::max(unitsX(100), static_cast<int>((work.right - work.left) * 5 / 8)), 0};
    if (box.text.empty()) {
        textRect.right = 0;
    } else {
        ::DrawTextW(dc.get(), box.text.c_str(), static_cast<int>(box.text.size()), &textRect,
                    DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_LEFT);
    }
    const int textWidth = textRect.right - textRect.left;
    const int textHeight = std::max<int>(textRect.bottom - textRect.top, baseY);

    const int margin = unitsX(7);
    const int iconWidth = iconControl != nullptr ? ::GetSystemMetrics(SM_CXICON) : 0;
    const int iconHeight = iconControl != nullptr ? ::GetSystemMetrics(SM_CYICON) : 0;
    const int textLeft = margin + (iconControl != nullptr ? iconWidth + margin : 0);
    const int contentHeight = std::max(iconHeight, textHeight);

    int buttonWidth = unitsX(50);
    for (const ButtonSpec& b : kAllBoxButtons) buttonWidth = std::max(buttonWidth, TextWidth(dc.get(), font, b.caption) + unitsX(8));
    const int buttonHeight = unitsY(14);
    const int buttonGap = unitsX(4);
    const int buttonCount = static_cast<int>(std::size(kAllBoxButtons));
    const int rowWidth = buttonCount * buttonWidth + (buttonCount - 1) * buttonGap;

    // As wide as the text, the buttons, and the caption with the close box need.
    const int captionWidth = TextWidth(dc.get(), box.captionFont != nullptr ? box.captionFont : font, box.caption.c_str()) +
                             2 * ::GetSystemMetrics(SM_CXSIZE) + margin;
    const int clientWidth = std::max({textLeft + textWidth + margin, rowWidth + 2 * margin, captionWidth});
    const int buttonsTop = margin + contentHeight + unitsY(7);
    const int clientHeight = buttonsTop + buttonHeight + margin;

    if (iconControl != nullptr) ::MoveWindow(iconControl, margin, margin, iconWidth, iconHeight, FALSE);
    // Text shorter than the icon stands beside its middle.
    ::MoveWindow(textControl, textLeft, margin + (contentHeight - textHeight) / 2, textWidth, textHeight, FALSE);
    int left = (clientWidth - rowWidth) / 2;
    for (const ButtonSpec& b : kAllBoxButtons) {
        ::MoveWindow(::GetDlgItem(dialog, b.id), left, buttonsTop, buttonWidth, buttonHeight, FALSE);
        left += buttonWidth + buttonGap;
    }

    RECT frame{0, 0, clientWidth, clientHeight};
    ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
    const SIZE size{frame.right - frame.left, frame.bottom - frame.top};
    const POINT corner = box.topLeft ? OnWorkArea(*box.topLeft, size)
                                     : POINT{work.left + (work.right - work.left - size.cx) / 2, work.top + (work.bottom - work.top - size.cy) / 2};
    ::SetWindowPos(dialog, nullptr, corner.x, corner.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool IsAnswer(int id) {
    return std::any_of(std::begin(kAllBoxButtons), std::end(kAllBoxButtons), [id](const ButtonSpec& b) { return b.id == id; });
}

INT_PTR CALLBACK AllBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    switch (message) {
        case WM_INITDIALOG:
            LayOut(dialog, *reinterpret_cast<const AllBox*>(lParam));
            ::SendMessageW(dialog, DM_SETDEFID, IDYES, 0);
            ::SetFocus(::GetDlgItem(dialog, IDYES));
            ::SetForegroundWindow(dialog);
            return FALSE;  // the focus is set
        case WM_COMMAND:
            // A button's click, Enter (the default button) and Esc (IDCANCEL, from the dialog manager).
            if (HIWORD(wParam) != BN_CLICKED || !IsAnswer(LOWORD(wParam))) return FALSE;
            ::EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        case WM_CLOSE:  // the close box, Alt+F4
            ::EndDialog(dialog, IDCANCEL);
            return TRUE;
        default: return FALSE;
    }
}

// A box with no owner is modal to the whole task, as MB_TASKMODAL makes the platform's: the
// thread's top-level windows are disabled while it is shown, and those it disabled enabled again.
class ThreadWindowsDisabled {
public:
    ThreadWindowsDisabled() {
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND window, LPARAM list) -> BOOL {
                // EnableWindow tells whether the window was disabled before.
                if (::EnableWindow(window, FALSE) != FALSE) return TRUE;
                try {
                    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
                } catch (...) {
                    ::EnableWindow(window, TRUE);  // out of memory: left enabled rather than never enabled again
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&disabled_));
    }
    ~ThreadWindowsDisabled() {
        for (const HWND window : disabled_) {
            if (::IsWindow(window) != FALSE) ::EnableWindow(window, TRUE);
        }
    }
    ThreadWindowsDisabled(const ThreadWindowsDisabled&) = delete;
    ThreadWindowsDisabled& operator=(const ThreadWindowsDisabled&) = delete;

private:
    std::vector<HWND> disabled_;
};

UniqueHfont SystemFont(LOGFONTW NONCLIENTMETRICSW::*which) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) == FALSE) return UniqueHfont();
    return UniqueHfont(::CreateFontIndirectW(&(metrics.*which)));
}

// The answer's id (IDYES, IDNO, IDCANCEL, kAllButtonId), or 0 when the box could not be shown.
INT_PTR ShowAllBox(HWND owner, const std::wstring& text, const std::wstring& caption, const forms::MessageRequest& request) {
    DialogTemplate dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    if (request.icon != forms::MsgIcon::None) dialog.Add(kStaticClass, kIconId, SS_ICON, L"");
    dialog.Add(kStaticClass, kMessageTextId, SS_LEFT | SS_NOPREFIX | WS_GROUP, L"");
    bool first = true;
    for (const ButtonSpec& b : kAllBoxButtons) {
        dialog.Add(kButtonClass, b.id, WS_TABSTOP | (first ? WS_GROUP | BS_DEFPUSHBUTTON : BS_PUSHBUTTON), b.caption);
        first = false;
    }
    const UniqueHfont font = SystemFont(&NONCLIENTMETRICSW::lfMessageFont);
    const UniqueHfont captionFont = SystemFont(&NONCLIENTMETRICSW::lfCaptionFont);
    const AllBox box{text, caption, request.icon, request.topLeft, font.get(), captionFont.get()};
    std::optional<ThreadWindowsDisabled> taskModal;
    if (owner == nullptr) taskModal.emplace();
    if (request.icon != forms::MsgIcon::None) ::MessageBeep(IconStyle(request.icon));
    // The dialog box disables its owner while it is shown and activates it again afterwards.
    const INT_PTR answer = ::DialogBoxIndirectParamW(OwnModule(), dialog.Get(), owner, &AllBoxProc, reinterpret_cast<LPARAM>(&box));
    return answer == -1 ? 0 : answer;
}

}  // namespace

forms::MsgResult Win32MessageBoxes::Show(const forms::MessageRequest& request) {
    const std::wstring text = ToWide(request.text);
    const std::wstring caption = ToWide(request.caption.empty() ? forms::kAppTitle : std::u16string_view(request.caption));
    HWND owner = ::GetActiveWindow();
    INT_PTR answer = 0;
    if (request.buttons == forms::MsgButtons::YesNoCancelAll) {
        answer = ShowAllBox(owner, text, caption, request);
    } else {
        std::optional<PlacementHook> placement;
        if (request.topLeft) placement.emplace(*request.topLeft);
        const UINT modality = owner != nullptr ? MB_APPLMODAL : MB_TASKMODAL;
        answer = ::MessageBoxW(owner, text.c_str(), caption.c_str(), ButtonStyle(request.buttons) | IconStyle(request.icon) | modality | MB_SETFOREGROUND);
    }
    // 0: the box could not be shown; as if it was dismissed.
    if (answer == 0) return request.buttons == forms::MsgButtons::Ok ? forms::MsgResult::Ok : forms::MsgResult::Cancel;
    return Result(answer);
}

}  // namespace lumo::win32
