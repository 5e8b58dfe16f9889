// The Win32 message boxes on real windows (under Wine with a virtual X display in CI): the
// add-in's own Yes / No / Cancel / All box against what the platform's boxes are and do, and
// boxes of both kinds at a requested place. The test thread shows the box; a "user" thread
// finds it, looks at it and answers it.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "real_input.h"
#include "win32/forms/message_boxes_win.h"
#include "win32/toolkit/handles_win.h"

namespace lumo::win32 {
namespace {

using namespace std::chrono_literals;
using forms::MsgButtons;
using forms::MsgIcon;
using forms::MsgResult;
using test::FindDialog;
using test::FocusOf;
using test::WaitFor;

using test::TextOf;

RECT WindowRect(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return r;
}

// A control's place in its dialog's client area.
RECT ClientRectOf(HWND control) {
    RECT r = WindowRect(control);
    ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

RECT WorkArea() {
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// Shows `request` on this thread while `user` is the person at the box on another thread. A box
// the user leaves open is cancelled after a few seconds, so a failing test ends.
MsgResult ShowAnswered(const forms::MessageRequest& request, const std::function<void(HWND box)>& user) {
    const DWORD uiThread = ::GetCurrentThreadId();
    std::thread person([&] {
        HWND box = nullptr;
        if (!WaitFor([&] { return (box = FindDialog(uiThread)) != nullptr; }, 5s)) return;
        user(box);
        if (!WaitFor([&] { return ::IsWindow(box) == FALSE || ::IsWindowVisible(box) == FALSE; }, 5s)) {
            ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
        }
    });
    Win32MessageBoxes boxes;
    const MsgResult result = boxes.Show(request);
    person.join();
    return result;
}

// The user's ways of answering the box.
void Click(HWND box, int id) { ::PostMessageW(::GetDlgItem(box, id), BM_CLICK, 0, 0); }
void Key(HWND box, UINT vk) {
    const HWND focus = FocusOf(::GetWindowThreadProcessId(box, nullptr));
    ::PostMessageW(focus, WM_KEYDOWN, vk, 1);
    ::PostMessageW(focus, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
}

constexpr int kAnswerIds[] = {IDYES, IDNO, IDCANCEL, kAllButtonId};

// What the user saw of the box, taken on the user's thread and checked on the test's.
struct SeenBox {
    std::wstring caption, text;
    std::vector<std::wstring> buttonCaptions;  // in kAnswerIds' order, empty for a missing button
    bool yesIsDefault = false, yesHasFocus = false, inFront = false;
    HICON icon = nullptr;
    HWND owner = nullptr;
    bool ownerEnabled = true, otherWindowEnabled = true;
    bool textFits = false;     // the text's lines all inside the text control
    bool controlsInside = false;  // every control inside the client area, the buttons below the text in a row
    RECT frame{};
};

SeenBox Look(HWND box, HWND other) {
    SeenBox seen;
    seen.caption = TextOf(box);
    const HWND text = ::GetDlgItem(box, kMessageTextId);
    seen.text = TextOf(text);
    for (const int id : kAnswerIds) {
        const HWND button = ::GetDlgItem(box, id);
        seen.buttonCaptions.push_back(button != nullptr && ::IsWindowVisible(button) != FALSE ? TextOf(button) : L"");
    }
    const HWND yes = ::GetDlgItem(box, IDYES);
    seen.yesIsDefault = (::GetWindowLongW(yes, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    seen.yesHasFocus = FocusOf(::GetWindowThreadProcessId(box, nullptr)) == yes;
    seen.inFront = ::GetForegroundWindow() == box;
    ::EnumChildWindows(
        box,
        [](HWND child, LPARAM out) -> BOOL {
            if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) return TRUE;
            *reinterpret_cast<HICON*>(out) = reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&seen.icon));
    seen.owner = ::GetWindow(box, GW_OWNER);
    seen.ownerEnabled = seen.owner != nullptr && ::IsWindowEnabled(seen.owner) != FALSE;
    seen.otherWindowEnabled = ::IsWindowEnabled(other) != FALSE;

    // The text as its control draws it, at the control's width.
    const RECT textRect = ClientRectOf(text);
    {
        const WindowDc dc(text);
        const SelectedObject font(dc.get(), reinterpret_cast<HFONT>(::SendMessageW(text, WM_GETFONT, 0, 0)));
        RECT needed{0, 0, textRect.right - textRect.left, 0};
        ::DrawTextW(dc.get(), seen.text.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
        seen.textFits = needed.right <= textRect.right - textRect.left && needed.bottom <= textRect.bottom - textRect.top;
    }
    RECT client{};
    ::GetClientRect(box, &client);
    const auto inside = [&client](const RECT& r) {
        return r.left >= client.left && r.top >= client.top && r.right <= client.right && r.bottom <= client.bottom && r.right > r.left &&
               r.bottom > r.top;
    };
    seen.controlsInside = inside(textRect);
    LONG right = client.left;
    for (const int id : kAnswerIds) {
        const RECT b = ClientRectOf(::GetDlgItem(box, id));
        seen.controlsInside = seen.controlsInside && inside(b) && b.top >= textRect.bottom && b.left >= right;
        right = b.right;
    }
    seen.frame = WindowRect(box);
    return seen;
}

// The four-button box is a dialog as the platform's boxes are, owned by the thread's active
// window (disabled while it is shown) or, with none, modal to the thread's windows.
TEST(Win32MessageBoxes, TheAllBoxLooksAndBehavesAsThePlatformsBox) {
    // Long enough to wrap: the box stays narrower than the screen and grows downwards.
    std::u16string text = u"\u05E9\u05DC\u05D5\u05DD: replace \"a&b\" here?\n";
    for (int i = 0; i < 12; ++i) text += u"The quick brown fox jumps over the lazy dog. ";
    struct Case {
        const char* what;
        bool activeOwner;
        std::u16string caption;
        std::wstring shownCaption;
    };
    const Case cases[] = {
        {"owned by the active window", true, u"Replace", L"Replace"},
        {"no active window: modal to the thread", false, u"", L"Lumo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UniqueHwnd window(::CreateWindowExW(0, L"Static", L"Host", WS_OVERLAPPEDWINDOW, 60, 60, 300, 200, nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(window);
        if (c.activeOwner) {
            ::ShowWindow(window.get(), SW_SHOW);
            ::SetForegroundWindow(window.get());
            ::SetActiveWindow(window.get());
        }
        ASSERT_EQ(::GetActiveWindow(), c.activeOwner ? window.get() : nullptr);
        SeenBox seen;
        const MsgResult result = ShowAnswered({.text = text, .caption = c.caption, .buttons = MsgButtons::YesNoCancelAll, .icon = MsgIcon::Warning},
                                              [&](HWND box) {
                                                  seen = Look(box, window.get());
                                                  Click(box, kAllButtonId);
                                              });
        EXPECT_EQ(result, MsgResult::All);
        EXPECT_EQ(seen.caption, c.shownCaption);
        EXPECT_EQ(seen.text, std::wstring(text.begin(), text.end()));
        EXPECT_EQ(seen.buttonCaptions, (std::vector<std::wstring>{L"&Yes", L"&No", L"Cancel", L"&All"}));
        EXPECT_TRUE(seen.yesIsDefault);
        EXPECT_TRUE(seen.yesHasFocus);
        EXPECT_TRUE(seen.inFront);
        EXPECT_EQ(seen.icon, ::LoadIconW(nullptr, MAKEINTRESOURCEW(32515))) << "IDI_WARNING";
        EXPECT_EQ(seen.owner, c.activeOwner ? window.get() : nullptr);
        EXPECT_FALSE(seen.ownerEnabled);
        EXPECT_FALSE(seen.otherWindowEnabled) << "the host's window is disabled while the box is shown";
        EXPECT_TRUE(::IsWindowEnabled(window.get())) << "and enabled again afterwards";
        EXPECT_TRUE(seen.textFits);
        EXPECT_TRUE(seen.controlsInside);
        const RECT work = WorkArea();
        EXPECT_LE(seen.frame.right - seen.frame.left, (work.right - work.left) * 3 / 4);
        // Without a place asked for, in the middle of the screen.
        EXPECT_NEAR((seen.frame.left + seen.frame.right) / 2, (work.left + work.right) / 2, 1);
        EXPECT_NEAR((seen.frame.top + seen.frame.bottom) / 2, (work.top + work.bottom) / 2, 1);
    }
}

TEST(Win32MessageBoxes, EveryWayOfAnsweringTheAllBoxGivesItsAnswer) {
    struct Case {
        const char* what;
        std::function<void(HWND)> answer;
        MsgResult result;
    };
    const Case cases[] = {
        {"Yes", [](HWND box) { Click(box, IDYES); }, MsgResult::Yes},
        {"No", [](HWND box) { Click(box, IDNO); }, MsgResult::No},
        {"Cancel", [](HWND box) { Click(box, IDCANCEL); }, MsgResult::Cancel},
        {"All", [](HWND box) { Click(box, kAllButtonId); }, MsgResult::All},
        {"Esc", [](HWND box) { Key(box, VK_ESCAPE); }, MsgResult::Cancel},
        {"Enter: the default button", [](HWND box) { Key(box, VK_RETURN); }, MsgResult::Yes},
        {"the close box", [](HWND box) { ::PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); }, MsgResult::Cancel},
        {"All's underlined letter", [](HWND box) { ::PostMessageW(FocusOf(::GetWindowThreadProcessId(box, nullptr)), WM_CHAR, L'a', 1); },
         MsgResult::All},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShowAnswered({.text = u"Replace this one?", .buttons = MsgButtons::YesNoCancelAll}, c.answer), c.result);
    }
}

// Both the platform's box and ours go to the corner asked for, and stay on the work area when it
// would put them partly off it.
TEST(Win32MessageBoxes, ABoxGoesToTheTopLeftCornerAskedForKeptOnTheWorkArea) {
    const RECT work = WorkArea();
    struct Case {
        const char* what;
        forms::Point at;
        // The corner expected for a box of that frame.
        std::function<POINT(const RECT& frame)> expected;
    };
    const Case cases[] = {
        {"on the screen", {work.left + 37, work.top + 53}, [&](const RECT&) { return POINT{work.left + 37, work.top + 53}; }},
        {"past the bottom right", {work.right - 20, work.bottom - 10},
         [&](const RECT& f) { return POINT{work.right - (f.right - f.left), work.bottom - (f.bottom - f.top)}; }},
        {"before the top left", {work.left - 300, work.top - 400}, [&](const RECT&) { return POINT{work.left, work.top}; }},
    };
    for (const MsgButtons buttons : {MsgButtons::YesNoCancelAll, MsgButtons::YesNoCancel}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (buttons == MsgButtons::YesNoCancelAll ? ", our box" : ", the platform's box"));
            RECT frame{};
            const MsgResult result = ShowAnswered({.text = u"Save the changes?", .buttons = buttons, .icon = MsgIcon::Question, .topLeft = c.at},
                                                  [&](HWND box) {
                                                      frame = WindowRect(box);
                                                      Click(box, IDNO);
                                                  });
            EXPECT_EQ(result, MsgResult::No);
            const POINT corner = c.expected(frame);
            EXPECT_EQ(frame.left, corner.x);
            EXPECT_EQ(frame.top, corner.y);
        }
    }
    // The place asked for is the box's own: the next box without one is where the platform puts it.
    RECT frame{};
    ShowAnswered({.text = u"Save the changes?", .buttons = MsgButtons::YesNoCancel}, [&](HWND box) {
        frame = WindowRect(box);
        Click(box, IDNO);
    });
    EXPECT_NE(frame.left, work.left);
    EXPECT_NE(frame.top, work.top);
}

}  // namespace
}  // namespace lumo::win32
