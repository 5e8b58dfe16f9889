// The name/value grid in its real window, made as the attribute editor makes it, with a person's
// keys and clicks (SendInput): the mirrored layout right to left and a change of direction while
// it shows, clicks into cells either way, the cell editor with typing (Hebrew as Unicode input),
// the rows the keys move, and the dialog keys that leave the grid. The test thread runs the form;
// a user thread plays the input and reads only windows (their places, styles and texts).

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "real_input.h"
#include "forms/forms.h"
#include "win32/forms/forms_win.h"

namespace lumo::win32 {
namespace {

using namespace std::chrono_literals;
using forms::ModalResult;
using test::FocusOf;
using test::SendClick;
using test::SendStroke;
using test::SendText;
using test::WaitFor;

constexpr int kRowHeight = 18;
constexpr int kNameWidth = 150;
constexpr int kValueWidth = 370;

// The attribute editor's form: a tool bar with the button that turns the grid's direction, the
// grid filling the client area, OK (the default button) and Cancel below it; key preview on.
class GridWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = backend.CreateForm({.name = u"frmAttributes",
                                   .caption = u"Attributes",
                                   .position = {40, 40},
                                   .clientSize = {kNameWidth + kValueWidth + 4, 200},
                                   .keyPreview = true,
                                   .rightToLeft = true});
        auto& bar = form->AddToolBar({.name = u"ToolBar1", .bounds = {0, 0, 524, 26}, .align = forms::Align::Top});
        btnDir = &form->AddToolButton({.name = u"btnDir", .parent = &bar});
        btnDir->SetCaption(u"Direction");
        auto& buttons = form->AddPanel({.name = u"Panel1", .bounds = {0, 164, 524, 36}, .align = forms::Align::Bottom});
        grid = &form->AddValueGrid({.name = u"grid", .bounds = {0, 26, 524, 138}, .align = forms::Align::Client});
        grid->SetTitles(u"Name", u"Value");
        grid->SetColWidths(kNameWidth, kValueWidth);
        grid->SetRowHeight(kRowHeight);
        grid->SetOptions({});
        grid->SetRightToLeft(true);
        grid->InsertRow(u"TAG", u"A-101", true);
        grid->InsertRow(u"ROOM", u"\u05D7\u05D3\u05E8", true);
        grid->InsertRow(u"FLOOR", u"2", true);
        ok = &form->AddButton({.name = u"btnOk", .parent = &buttons, .bounds = {8, 5, 80, 26}});
        ok->SetCaption(u"OK");
        ok->SetDefault(true);
        ok->SetModalResult(ModalResult::Ok);
        auto& cancel = form->AddButton({.name = u"btnCancel", .parent = &buttons, .bounds = {96, 5, 80, 26}});
        cancel.SetCaption(u"Cancel");
        cancel.SetCancel(true);
        cancel.SetModalResult(ModalResult::Cancel);
        form->OnShow = [this] {
            grid->SetFocus();
            grid->SetCol(1);
            grid->SetRow(1);
        };
        form->OnClose = [this] {
            closedWith.clear();
            for (int row = 1; row < grid->RowCount(); ++row) closedWith.push_back(grid->Value(row));
        };
        btnDir->OnClick = [this] { grid->SetRightToLeft(!grid->RightToLeft()); };
        form->Loaded();
        formWindow = NativeHandle(*form);
        gridWindow = NativeHandle(*grid);
        okWindow = NativeHandle(*ok);
        barWindow = NativeHandle(bar);
        dirCommand = ToolButtonCommand(*btnDir);
    }

    void TearDown() override {
        if (user.joinable()) user.join();
        BYTE released[256]{};
        ::SetKeyboardState(released);
        // The pointer goes out of the way of the windows the next tests show where this one was
        // (over a tool bar it would show a tool tip there).
        ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    }

    // Runs the form modally while `script` plays the user on another thread; a run that does
    // not end within a few seconds is closed (and the test fails on its result).
    ModalResult RunModal(std::function<void()> script) {
        ended = false;
        user = std::thread([script = std::move(script), this] {
            if (!WaitFor([this] { return ::IsWindowVisible(formWindow) != FALSE; })) return;
            script();
            if (!WaitFor([this] { return ended.load(); }, 10s)) ::PostMessageW(formWindow, WM_CLOSE, 0, 0);
        });
        const ModalResult result = form->ShowModal();
        ended = true;
        user.join();
        return result;
    }

    // ---- For the user thread: the grid's windows as the screen has them ----

    // The form in front, with the keyboard focus in the grid's editor.
    bool InFront() const {
        ::SetForegroundWindow(formWindow);
        return WaitFor([this] { return ::GetForegroundWindow() == formWindow && FocusOf(uiThread) == Editor(); });
    }
    // The cell editor: the grid's only child window (made again when the direction changes).
    HWND Editor() const { return ::GetWindow(gridWindow, GW_CHILD); }
    int Width() const {
        RECT r{};
        ::GetClientRect(gridWindow, &r);
        return r.right;
    }
    RECT EditorRect() const {
        RECT r{};
        ::GetWindowRect(Editor(), &r);
        ::MapWindowPoints(nullptr, gridWindow, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    std::wstring EditorText() const {
        wchar_t text[64]{};
        ::SendMessageW(Editor(), WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text));
        return text;
    }
    std::pair<int, int> EditorSelection() const {
        DWORD start = 0;
        DWORD end = 0;
        ::SendMessageW(Editor(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {static_cast<int>(start), static_cast<int>(end)};
    }
    bool EditorReadsRightToLeft() const {
        return (::GetWindowLongW(Editor(), GWL_EXSTYLE) & WS_EX_RTLREADING) != 0 && (::GetWindowLongW(Editor(), GWL_STYLE) & ES_RIGHT) != 0;
    }
    bool EditorReadsLeftToRight() const {
        return (::GetWindowLongW(Editor(), GWL_EXSTYLE) & WS_EX_RTLREADING) == 0 && (::GetWindowLongW(Editor(), GWL_STYLE) & ES_RIGHT) == 0;
    }
    // Where the editor of a cell sits: the cell inside its one-pixel frame. Left to right the
    // names column starts at the left edge; right to left at the right edge, the values on its left.
    RECT EditorOver(int col, int row, bool rtl) const {
        const int left = col == 0 ? 0 : kNameWidth;
        const int right = left + (col == 0 ? kNameWidth : kValueWidth);
        const int top = row * kRowHeight;
        const RECT cell = rtl ? RECT{Width() - right, top, Width() - left, top + kRowHeight} : RECT{left, top, right, top + kRowHeight};
        return RECT{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
    }
    bool EditorIsOver(int col, int row, bool rtl) const {
        const RECT want = EditorOver(col, row, rtl);
        const RECT now = EditorRect();
        return ::EqualRect(&want, &now) != FALSE;
    }
    void ClickCell(int col, int row, bool rtl) {
        const RECT r = EditorOver(col, row, rtl);
        Expect(SendClick(gridWindow, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}), "the mouse reaches the cell");
    }
    void ClickDirection() {
        buttonRect = RECT{};
        ::SendMessageW(barWindow, TB_GETRECT, static_cast<WPARAM>(dirCommand), reinterpret_cast<LPARAM>(&buttonRect));
        Expect(SendClick(barWindow, {(buttonRect.left + buttonRect.right) / 2, (buttonRect.top + buttonRect.bottom) / 2}),
               "the mouse reaches the direction button");
    }

    Win32FormsBackend backend;
    std::unique_ptr<forms::Form> form;
    forms::ValueGrid* grid = nullptr;
    forms::ToolButton* btnDir = nullptr;
    forms::Button* ok = nullptr;
    std::vector<std::u16string> closedWith;  // the values as OnClose read them
    HWND formWindow = nullptr;  // and the others: read by the user thread
    HWND gridWindow = nullptr;
    HWND okWindow = nullptr;
    HWND barWindow = nullptr;
    int dirCommand = -1;
    RECT buttonRect{};
    std::atomic<bool> ended{false};
    std::thread user;
    const DWORD uiThread = ::GetCurrentThreadId();
    // What the user thread found amiss, in its words (read once the run is over).
    std::vector<std::string> missed;
    void Expect(bool held, const char* what) {
        if (!held) missed.push_back(what);
    }
};

TEST_F(GridWindowTest, RightToLeftIsMirroredAndADirectionChangeWhileShownMovesEverything) {
    const ModalResult result = RunModal([this] {
        Expect(InFront(), "the editor has the focus once the form shows");
        Expect(EditorSelection() == std::make_pair(0, 5), "SetFocus selects the cell's text");
        // Right to left: the names column at the right edge, the values on its left.
        Expect(EditorIsOver(1, 1, true), "the editor over row 1's value, left of the names");
        Expect(EditorReadsRightToLeft(), "the editor reads right to left");
        const auto answered = GridCellRect(gridWindow, 0, 2, 2000);
        const RECT nameCell{Width() - kNameWidth, 2 * kRowHeight, Width(), 3 * kRowHeight};
        Expect(answered && ::EqualRect(&*answered, &nameCell) != FALSE, "the grid answers where a name cell is shown");
        Expect(!GridCellRect(gridWindow, 1, 4, 2000), "and that it has no row 4");

        ClickCell(0, 2, true);
        Expect(WaitFor([this] { return EditorText() == L"ROOM"; }), "a click at the right selects row 2's name");
        Expect(EditorIsOver(0, 2, true), "the editor over the name, at the right edge");
        SendText(u"x");  // the names cannot be edited
        ClickCell(1, 3, true);
        Expect(WaitFor([this] { return EditorText() == L"2" && EditorIsOver(1, 3, true); }), "a click on row 3's value");
        Expect(EditorSelection() == std::make_pair(0, 1), "the clicked cell's text is selected");
        SendText(u"\u05E7\u05D5\u05DE\u05D4");
        Expect(WaitFor([this] { return EditorText() == L"\u05E7\u05D5\u05DE\u05D4"; }), "Hebrew typed into the value");

        // Left to right while shown: the editor moves with its cell, keeps its text and the focus.
        ClickDirection();
        Expect(WaitFor([this] { return EditorReadsLeftToRight() && EditorIsOver(1, 3, false); }),
               "the editor reads left to right, over row 3's value right of the names");
        Expect(EditorText() == L"\u05E7\u05D5\u05DE\u05D4", "the editor keeps the text typed");
        Expect(EditorSelection() == std::make_pair(4, 4), "and the caret after it");
        Expect(FocusOf(uiThread) == Editor(), "and the focus");
        ClickCell(0, 1, false);
        Expect(WaitFor([this] { return EditorText() == L"TAG" && EditorIsOver(0, 1, false); }), "a click at the left selects row 1's name");
        SendStroke(VK_DOWN);
        Expect(WaitFor([this] { return EditorText() == L"ROOM" && EditorIsOver(0, 2, false); }), "Down moves to row 2");
        Expect(EditorSelection() == std::make_pair(0, 4), "the new cell's text is selected");
        ClickCell(1, 1, false);
        Expect(WaitFor([this] { return EditorText() == L"A-101"; }), "a click on row 1's value");
        SendText(u"B");

        ClickDirection();
        Expect(WaitFor([this] { return EditorReadsRightToLeft() && EditorIsOver(1, 1, true); }),
               "right to left again, the editor back over row 1's value at the left");
        Expect(EditorText() == L"B", "with the text typed");
        SendStroke(VK_RETURN);
    });
    EXPECT_EQ(missed, std::vector<std::string>{});
    EXPECT_EQ(result, ModalResult::Ok);
    EXPECT_EQ(closedWith, (std::vector<std::u16string>{u"B", u"\u05D7\u05D3\u05E8", u"\u05E7\u05D5\u05DE\u05D4"}));
    EXPECT_EQ(grid->Key(2), u"ROOM");
    EXPECT_TRUE(grid->RightToLeft());
}

TEST_F(GridWindowTest, KeysTypeIntoTheCellMoveTheRowAndLeaveTheGridAsTheDialogWants) {
    // The current value as the key preview sees it when a typed letter's key comes up.
    std::vector<std::u16string> atKeyUp;
    form->OnKeyUp = [this, &atKeyUp](forms::KeyCode& key, forms::ShiftState) {
        if (key == forms::vk::Packet) atKeyUp.push_back(grid->Value(grid->Row()));
    };
    const ModalResult result = RunModal([this] {
        Expect(InFront(), "the editor has the focus once the form shows");
        SendText(u"\u05E9\u05DC\u05D5\u05DD");  // replaces the selected "A-101"
        Expect(WaitFor([this] { return EditorText() == L"\u05E9\u05DC\u05D5\u05DD"; }), "Hebrew typed into the value");
        SendStroke(VK_DOWN);
        Expect(WaitFor([this] { return EditorIsOver(1, 2, true); }), "Down moves the editor to row 2");
        Expect(EditorText() == L"\u05D7\u05D3\u05E8" && EditorSelection() == std::make_pair(0, 3), "with row 2's value selected");
        SendStroke(VK_DOWN);
        // On the last row, without the options: no row added, inserted or deleted, and Ctrl+Delete
        // leaves the value alone.
        SendStroke(VK_DOWN);
        SendStroke(VK_INSERT);
        SendStroke(VK_DELETE, {VK_CONTROL});
        SendStroke(VK_UP);
        Expect(WaitFor([this] { return EditorIsOver(1, 2, true); }), "Up from the last row back to row 2");
        SendStroke(VK_TAB);
        Expect(WaitFor([this] { return FocusOf(uiThread) == okWindow; }), "Tab leaves the grid for the next control");
        SendStroke(VK_TAB, {VK_SHIFT});
        Expect(WaitFor([this] { return FocusOf(uiThread) == Editor(); }), "Shift+Tab comes back into the editor");
        Expect(EditorSelection() == std::make_pair(0, 3), "which selects the cell's text");
        SendStroke(VK_ESCAPE);
    });
    EXPECT_EQ(missed, std::vector<std::string>{});
    EXPECT_EQ(result, ModalResult::Cancel);
    EXPECT_EQ(closedWith, (std::vector<std::u16string>{u"\u05E9\u05DC\u05D5\u05DD", u"\u05D7\u05D3\u05E8", u"2"}));
    EXPECT_EQ(grid->DataRowCount(), 3);
    EXPECT_EQ(grid->Row(), 2);
    // The cell had each letter as it was typed.
    EXPECT_EQ(atKeyUp, (std::vector<std::u16string>{u"\u05E9", u"\u05E9\u05DC", u"\u05E9\u05DC\u05D5", u"\u05E9\u05DC\u05D5\u05DD"}));

    // Whatever ends the dialog, a value being typed is the cell's: Enter (the default button) and
    // the close box.
    struct Ending {
        const char* what;
        std::u16string typed;
        std::function<void()> end;
        ModalResult result;
    };
    const Ending endings[] = {
        {"Enter", u"z9", [] { SendStroke(VK_RETURN); }, ModalResult::Ok},
        {"the close box", u"y8", [this] { ::PostMessageW(formWindow, WM_SYSCOMMAND, SC_CLOSE, 0); }, ModalResult::Cancel},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.what);
        missed.clear();
        const ModalResult closed = RunModal([this, &ending] {
            Expect(InFront(), "the editor has the focus once the form shows");
            SendText(ending.typed);
            const std::wstring typed(ending.typed.begin(), ending.typed.end());
            Expect(WaitFor([this, &typed] { return EditorText() == typed; }), "typed into the value");
            ending.end();
        });
        EXPECT_EQ(missed, std::vector<std::string>{});
        EXPECT_EQ(closed, ending.result);
        ASSERT_FALSE(closedWith.empty());
        EXPECT_EQ(closedWith[0], ending.typed);
    }
}

// A read-only row refuses what the user types, deletes, cuts or pastes there; the program can
// still change it, and the rows around it stay editable.
TEST_F(GridWindowTest, AReadOnlyRowRefusesTheUsersChanges) {
    grid->SetRowReadOnly(2, true);
    EXPECT_TRUE(grid->RowReadOnly(2));
    EXPECT_FALSE(grid->RowReadOnly(3));
    const ModalResult result = RunModal([this] {
        Expect(InFront(), "the editor has the focus once the form shows");
        SendStroke(VK_DOWN);
        Expect(WaitFor([this] { return EditorIsOver(1, 2, true); }), "Down moves the editor to the read-only row");
        SendText(u"x\u05D0");
        SendStroke(VK_BACK);
        SendStroke(VK_DELETE);
        SendStroke('X', {VK_CONTROL});
        SendStroke('V', {VK_CONTROL});
        SendStroke(VK_DOWN);
        Expect(WaitFor([this] { return EditorIsOver(1, 3, true); }), "Down leaves it for the next row");
        SendText(u"7");
        Expect(WaitFor([this] { return EditorText() == L"7"; }), "which takes typing");
        SendStroke(VK_RETURN);
    });
    EXPECT_EQ(missed, std::vector<std::string>{});
    EXPECT_EQ(result, ModalResult::Ok);
    EXPECT_EQ(closedWith, (std::vector<std::u16string>{u"A-101", u"\u05D7\u05D3\u05E8", u"7"}));
    grid->SetCell(1, 2, u"set");
    EXPECT_EQ(grid->Value(2), u"set");
}

}  // namespace
}  // namespace lumo::win32
