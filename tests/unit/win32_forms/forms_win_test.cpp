// The Win32 forms backend on real windows (under Wine with a virtual X display in CI). The test
// thread is the UI thread: it builds a form and runs it modally, while a "user" thread drives
// the real windows: by posting messages to them, as the scenario runner does, or, where the key
// state, TranslateMessage and the controls' own shortcuts must take part, with real keyboard
// input (SendInput) into the form in the foreground.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../forms/recording_component.h"
#include "real_input.h"
#include "forms/forms.h"
#include "win32/forms/forms_win.h"
#include "win32/forms/window_picture_win.h"

namespace lumo::win32 {
namespace {

using namespace std::chrono_literals;
using forms::ModalResult;
using test::FindDialog;
using test::CaretOf;
using test::FocusOf;
using test::SendKeys;
using test::SendStroke;
using test::WaitFor;

// A keystroke as the keyboard makes it: key down, its character (for the keys that have one
// here), key up. Wine under a virtual display does not translate posted key-downs into
// characters, so the driver posts the character itself.
// A key down and up; the form's message loop makes its character (TranslateMessage), as for a
// real key, so none is posted here: one posted beside it would type the key twice.
void PostKey(HWND window, UINT vk) {
    ::PostMessageW(window, WM_KEYDOWN, vk, 1);
    ::PostMessageW(window, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
}

void PostText(HWND window, std::u16string_view text) {
    for (const char16_t c : text) ::PostMessageW(window, WM_CHAR, c, 1);
}

void PostClick(HWND window, POINT at) {
    const auto where = static_cast<LPARAM>(MAKELONG(at.x, at.y));
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
    ::PostMessageW(window, WM_LBUTTONUP, 0, where);
}

using test::TextOf;

// A form like the line editor's: an edit line, OK and Cancel, a tool bar with a group of two
// check buttons, a spin button, a status bar and a timer.
class Win32FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = backend.CreateForm({.name = u"frmTest",
                                   .caption = u"Test",
                                   .position = {40, 40},
                                   .clientSize = {420, 140},
                                   .keyPreview = true,
                                   .rightToLeft = true});
        bar = &form->AddToolBar({.name = u"ToolBar1", .bounds = {0, 0, 420, 26}, .align = forms::Align::Top});
        btnHe = &form->AddToolButton({.name = u"btnHe", .parent = bar});
        btnEn = &form->AddToolButton({.name = u"btnEn", .parent = bar});
        for (forms::ToolButton* b : {btnHe, btnEn}) {
            b->SetStyle(forms::ToolButtonStyle::Check);
            b->SetGrouped(true);
        }
        btnHe->SetImageIndex(0);
        btnEn->SetImageIndex(1);
        edit = &form->AddEdit({.name = u"Edit1", .bounds = {8, 34, 300, 27}});
        edit->SetFont({.name = u"Arial", .height = -16});
        spin = &form->AddSpinButton({.name = u"SpinButton1", .bounds = {316, 34, 20, 27}});
        ok = &form->AddButton({.name = u"btnOk", .bounds = {8, 70, 80, 26}});
        ok->SetCaption(u"OK");
        ok->SetDefault(true);
        ok->SetModalResult(ModalResult::Ok);
        cancel = &form->AddButton({.name = u"btnCancel", .bounds = {96, 70, 80, 26}});
        cancel->SetCaption(u"Cancel");
        cancel->SetCancel(true);
        cancel->SetModalResult(ModalResult::Cancel);
        status = &form->AddStatusBar({.name = u"StatusBar1", .bounds = {0, 118, 420, 22}, .align = forms::Align::Bottom});
        status->SetPanelWidths({100, 100});
        timer = &form->AddTimer(u"tmr1");
        edit->OnChange = [this] { ++changes; };
        form->Loaded();
    }

    void TearDown() override {
        if (user.joinable()) user.join();
        // Real keys released after a form closed (Alt after Alt+F4) reach no window of this
        // thread, whose key state would still hold them down in the next test.
        BYTE released[256]{};
        ::SetKeyboardState(released);
    }

    // Runs the form modally while `script` plays the user on another thread; a run that does
    // not end within a few seconds is closed (and the test fails on its result).
    ModalResult RunModal(std::function<void()> script) {
        const HWND window = NativeHandle(*form);
        ended = false;
        user = std::thread([window, script = std::move(script), this] {
            if (!WaitFor([window] { return ::IsWindowVisible(window) != FALSE; })) return;
            script();
            // Long enough that a close meant for a run that hangs never reaches a later run.
            if (!WaitFor([this] { return ended.load(); }, 10s)) ::PostMessageW(window, WM_CLOSE, 0, 0);
        });
        const ModalResult result = form->ShowModal();
        ended = true;
        user.join();
        return result;
    }

    // From the user thread: the form in the foreground (real keys go there) with the focus in
    // the edit line.
    bool EditInFront() {
        const HWND window = NativeHandle(*form);
        ::SetForegroundWindow(window);
        return WaitFor([&] { return ::GetForegroundWindow() == window && FocusOf(uiThread) == NativeHandle(*edit); });
    }

    Win32FormsBackend backend;
    std::unique_ptr<forms::Form> form;
    forms::ToolBar* bar = nullptr;
    forms::ToolButton* btnHe = nullptr;
    forms::ToolButton* btnEn = nullptr;
    forms::Edit* edit = nullptr;
    forms::SpinButton* spin = nullptr;
    forms::Button* ok = nullptr;
    forms::Button* cancel = nullptr;
    forms::StatusBar* status = nullptr;
    forms::Timer* timer = nullptr;
    int changes = 0;
    std::atomic<bool> ended{false};
    std::thread user;
    const DWORD uiThread = ::GetCurrentThreadId();
};

TEST_F(Win32FormTest, ControlsAreNativeWindowsReachableByName) {
    for (const char16_t* name : {u"ToolBar1", u"btnHe", u"Edit1", u"SpinButton1", u"btnOk", u"btnCancel", u"StatusBar1"}) {
        auto* control = dynamic_cast<forms::Control*>(form->FindComponent(name));
        ASSERT_NE(control, nullptr);
        EXPECT_NE(NativeHandle(*control), nullptr);
    }
    EXPECT_EQ(&form->Find<forms::Timer>(u"tmr1"), timer);
    EXPECT_EQ(NativeHandle(*btnHe), NativeHandle(*bar));
    EXPECT_THROW(form->AddEdit({.name = u"Edit1"}), std::invalid_argument);

    wchar_t name[32]{};
    ::GetClassNameW(NativeHandle(*edit), name, 32);
    EXPECT_STREQ(name, L"Edit");
    const auto ex = ::GetWindowLongW(NativeHandle(*edit), GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_RTLREADING);
    EXPECT_TRUE(ex & WS_EX_RIGHT);
    EXPECT_EQ(form->ClientSize(), (forms::Size{420, 140}));
    // Aligned: the tool bar along the top, the status bar along the bottom.
    EXPECT_EQ(bar->GetBounds(), (forms::Bounds{0, 0, 420, 26}));
    EXPECT_EQ(status->Top() + status->Height(), 140);

    status->SetPanelText(1, u"\u05E2\u05D1\u05E8\u05D9\u05EA");
    wchar_t text[32]{};
    ::SendMessageW(NativeHandle(*status), SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::wstring(text), L"\u05E2\u05D1\u05E8\u05D9\u05EA");
    EXPECT_THROW(status->SetPanelText(2, u"x"), std::out_of_range);

    // A change of direction keeps the text and the window's place in the form.
    edit->SetText(u"abc");
    edit->SetRightToLeft(false);
    EXPECT_EQ(::GetWindowLongW(NativeHandle(*edit), GWL_EXSTYLE) & WS_EX_RTLREADING, 0);
    EXPECT_EQ(edit->Text(), u"abc");
    EXPECT_EQ(&form->Find<forms::Edit>(u"Edit1"), edit);
}

TEST_F(Win32FormTest, ADriverFindsControlsByNameAndForeignQueriesAreHarmless) {
    const HWND window = NativeHandle(*form);
    const auto found = FindControlOfForm(window, u"Edit1", 1000);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->window, NativeHandle(*edit));
    EXPECT_EQ(found->toolButton, -1);
    const auto tool = FindControlOfForm(window, u"btnEn", 1000);
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->window, NativeHandle(*bar));
    EXPECT_EQ(tool->toolButton, ToolButtonCommand(*btnEn));
    EXPECT_FALSE(FindControlOfForm(window, u"NoSuchControl", 1000));
    EXPECT_FALSE(FindControlOfForm(window, u"tmr1", 1000));  // a timer has no window

    // What any other program might send: no atom, a number that names no control, a pointer.
    const UINT message = ::RegisterWindowMessageW(kFindControlMessage);
    for (const WPARAM junk : {WPARAM{0}, WPARAM{0xC123}, WPARAM{0x10000}, reinterpret_cast<WPARAM>(&message)}) {
        EXPECT_EQ(::SendMessageW(window, message, junk, kFindWindow), 0);
        EXPECT_EQ(::SendMessageW(window, message, junk, kFindToolButton), 0);
    }
}

TEST_F(Win32FormTest, ProgramChangesRunOnChangeOnlyForRealChanges) {
    edit->SetText(u"\u05E9\u05DC\u05D5\u05DD");
    EXPECT_EQ(changes, 1);
    edit->SetText(u"\u05E9\u05DC\u05D5\u05DD");
    EXPECT_EQ(changes, 1);
    edit->Select(1, 2);
    EXPECT_EQ(edit->SelStart(), 1);
    EXPECT_EQ(edit->SelLength(), 2);
    EXPECT_EQ(edit->SelText(), u"\u05DC\u05D5");
    edit->SetSelText(u"x");
    EXPECT_EQ(edit->Text(), u"\u05E9x\u05DD");
    EXPECT_EQ(edit->CaretPos(), 2);
    EXPECT_EQ(changes, 2);
    edit->SetSelText(u"");
    EXPECT_EQ(changes, 2);
    edit->SetReadOnly(true);
    EXPECT_TRUE(edit->ReadOnly());
}

TEST_F(Win32FormTest, TypedTextAndEnterClickTheDefaultButton) {
    int okClicks = 0;
    ok->OnClick = [&] {
        ++okClicks;
        // The modal result is set before the button's OnClick runs.
        EXPECT_EQ(form->GetModalResult(), ModalResult::Ok);
    };
    const HWND window = NativeHandle(*edit);
    const ModalResult result = RunModal([&] {
        PostText(window, u"\u05E9\u05DC\u05D5\u05DD 12");
        if (WaitFor([&] { return TextOf(window) == L"\u05E9\u05DC\u05D5\u05DD 12"; })) {
            SaveWindowPicture(NativeHandle(*form), L"forms_win_line_editor.bmp");
        }
        PostKey(window, VK_RETURN);
    });
    EXPECT_EQ(result, ModalResult::Ok);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(edit->Text(), u"\u05E9\u05DC\u05D5\u05DD 12");
    EXPECT_EQ(changes, 7);
    EXPECT_FALSE(form->Visible());
}

TEST_F(Win32FormTest, EscapeClicksTheCancelButton) {
    EXPECT_EQ(RunModal([&] { PostKey(NativeHandle(*edit), VK_ESCAPE); }), ModalResult::Cancel);
}

TEST_F(Win32FormTest, KeysReachTheFormFirstAndMayBeSwallowed) {
    std::vector<std::string> log;
    form->OnKeyDown = [&](forms::KeyCode& key, forms::ShiftState) {
        log.push_back("form down " + std::to_string(key));
        if (key == forms::vk::Delete) key = 0;
    };
    form->OnKeyUp = [&](forms::KeyCode& key, forms::ShiftState) { log.push_back("form up " + std::to_string(key)); };
    edit->OnKeyDown = [&](forms::KeyCode& key, forms::ShiftState) { log.push_back("edit down " + std::to_string(key)); };
    edit->OnKeyUp = [&](forms::KeyCode& key, forms::ShiftState) { log.push_back("edit up " + std::to_string(key)); };
    edit->OnChange = [&] {
        const std::u16string text = edit->Text();
        log.push_back("change " + std::string(text.begin(), text.end()));
    };
    const HWND window = NativeHandle(*edit);
    const ModalResult result = RunModal([&] {
        // A key, then a character, then the key's release. The key is one with no character
        // of its own (F5): the loop translates every key it passes on, and a letter key's own
        // translation would type a second character whenever the system makes one of it.
        ::PostMessageW(window, WM_KEYDOWN, VK_F5, 1);
        ::PostMessageW(window, WM_CHAR, 'a', 1);
        ::PostMessageW(window, WM_KEYUP, VK_F5, static_cast<LPARAM>(0xC0000001u));
        // Home, then a Delete that the form swallows: the text stays.
        ::PostMessageW(window, WM_KEYDOWN, VK_HOME, 1);
        ::PostMessageW(window, WM_KEYDOWN, VK_DELETE, 1);
        PostKey(window, VK_ESCAPE);
    });
    EXPECT_EQ(result, ModalResult::Cancel);
    EXPECT_EQ(edit->Text(), u"a");
    const std::vector<std::string> expected{"form down 116", "edit down 116", "change a", "form up 116", "edit up 116",
                                            "form down 36", "edit down 36", "form down 46"};
    EXPECT_EQ(log, expected);
}

TEST_F(Win32FormTest, TabMovesTheFocusInCreationOrder) {
    std::vector<std::string> entered;
    edit->OnEnter = [&] { entered.push_back("Edit1"); };
    ok->OnEnter = [&] { entered.push_back("btnOk"); };
    cancel->OnEnter = [&] { entered.push_back("btnCancel"); };
    edit->SetText(u"abc");
    std::atomic<bool> allSelected{false};
    const ModalResult result = RunModal([&] {
        const HWND window = NativeHandle(*edit);
        // The edit line got the focus at the start, with all its text selected.
        DWORD start = 0;
        DWORD end = 0;
        ::SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        allSelected = start == 0 && end == 3;
        PostKey(window, VK_TAB);
        WaitFor([&] { return FocusOf(uiThread) == NativeHandle(*ok); });
        PostKey(FocusOf(uiThread), VK_TAB);
        WaitFor([&] { return FocusOf(uiThread) == NativeHandle(*cancel); });
        // Enter on the focused Cancel button clicks it, not the default button.
        PostKey(FocusOf(uiThread), VK_RETURN);
    });
    EXPECT_EQ(result, ModalResult::Cancel);
    EXPECT_TRUE(allSelected);
    const std::vector<std::string> expected{"Edit1", "btnOk", "btnCancel"};
    EXPECT_EQ(entered, expected);
}

TEST_F(Win32FormTest, AHandlerErrorIsShownAndTheFormStaysOpen) {
    edit->OnChange = [] { throw std::runtime_error("bad change"); };
    std::atomic<bool> boxSeen{false};
    std::atomic<bool> openAfterBox{false};
    const HWND window = NativeHandle(*edit);
    const ModalResult result = RunModal([&] {
        PostText(window, u"x");
        HWND box = nullptr;
        boxSeen = WaitFor([&] { return (box = FindDialog(uiThread)) != nullptr; });
        if (box != nullptr) ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        WaitFor([&] { return FindDialog(uiThread) == nullptr; });
        openAfterBox = ::IsWindowVisible(NativeHandle(*form)) != FALSE;
        PostKey(window, VK_RETURN);
    });
    EXPECT_TRUE(boxSeen);
    EXPECT_TRUE(openAfterBox);
    EXPECT_EQ(result, ModalResult::Ok);
    EXPECT_EQ(edit->Text(), u"x");
}

TEST_F(Win32FormTest, AFailingOnCloseKeepsTheFormOpen) {
    int closes = 0;
    form->OnClose = [&] {
        if (++closes == 1) throw std::runtime_error("not yet");
    };
    const HWND window = NativeHandle(*edit);
    const ModalResult result = RunModal([&] {
        PostKey(window, VK_ESCAPE);
        HWND box = nullptr;
        if (WaitFor([&] { return (box = FindDialog(uiThread)) != nullptr; })) ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        WaitFor([&] { return FindDialog(uiThread) == nullptr; });
        PostKey(window, VK_RETURN);
    });
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(result, ModalResult::Ok);
}

TEST_F(Win32FormTest, TopmostIsTheWindowsTopmostBand) {
    const HWND window = NativeHandle(*form);
    form->SetTopmost(true);
    EXPECT_TRUE(::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(form->Topmost());
    form->SetTopmost(false);
    EXPECT_FALSE(::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(Win32FormTest, TimerFiresWhileEnabled) {
    int ticks = 0;
    timer->SetInterval(20);
    timer->OnTimer = [&] {
        if (++ticks == 3) {
            timer->SetEnabled(false);
            form->SetModalResult(ModalResult::Ok);
        }
    };
    form->OnShow = [&] { timer->SetEnabled(true); };
    EXPECT_EQ(RunModal([] {}), ModalResult::Ok);
    EXPECT_EQ(ticks, 3);
}

TEST_F(Win32FormTest, SpinButtonAndToolButtonClicks) {
    int ups = 0;
    int downs = 0;
    spin->OnUpClick = [&] { ++ups; };
    spin->OnDownClick = [&] { ++downs; };
    std::vector<std::string> clicks;
    btnHe->OnClick = [&] { clicks.push_back(btnHe->Down() ? "He down" : "He up"); };
    btnEn->OnClick = [&] { clicks.push_back(btnEn->Down() ? "En down" : "En up"); };
    btnHe->SetDown(true);
    EXPECT_TRUE(clicks.empty());

    const HWND spinWindow = NativeHandle(*spin);
    const HWND barWindow = NativeHandle(*bar);
    const int idEn = ToolButtonCommand(*btnEn);
    const int idHe = ToolButtonCommand(*btnHe);
    const ModalResult result = RunModal([&] {
        RECT r{};
        ::GetClientRect(spinWindow, &r);
        PostClick(spinWindow, {r.right / 2, r.bottom / 4});
        PostClick(spinWindow, {r.right / 2, r.bottom * 3 / 4});
        PostClick(spinWindow, {r.right / 2, r.bottom / 4});
        for (const int id : {idEn, idEn, idHe}) {
            RECT b{};
            ::SendMessageW(barWindow, TB_GETRECT, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&b));
            ::PostMessageW(barWindow, WM_MOUSEMOVE, 0, MAKELPARAM((b.left + b.right) / 2, (b.top + b.bottom) / 2));
            PostClick(barWindow, {(b.left + b.right) / 2, (b.top + b.bottom) / 2});
            std::this_thread::sleep_for(50ms);
        }
        PostKey(NativeHandle(*edit), VK_ESCAPE);
    });
    EXPECT_EQ(result, ModalResult::Cancel);
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(downs, 1);
    // A grouped check button stays down when clicked again; pressing another releases it.
    const std::vector<std::string> expected{"En down", "En down", "He down"};
    EXPECT_EQ(clicks, expected);
    EXPECT_TRUE(btnHe->Down());
    EXPECT_FALSE(btnEn->Down());
}

TEST_F(Win32FormTest, AQuitMessageEndsTheRunAndIsPostedAgain) {
    const DWORD thread = uiThread;
    EXPECT_EQ(RunModal([thread] { ::PostThreadMessageW(thread, WM_QUIT, 7, 0); }), ModalResult::Cancel);
    MSG msg{};
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(Win32FormTest, MemoLinesAndEnterInAMemo) {
    forms::Memo& memo = form->AddMemo({.name = u"Memo1", .bounds = {8, 100, 200, 60}});
    int memoChanges = 0;
    memo.OnChange = [&] { ++memoChanges; };
    memo.SetLines({u"\u05D0", u"b"});
    EXPECT_EQ(memo.Text(), u"\u05D0\r\nb\r\n");
    EXPECT_EQ(memo.LineCount(), 2);
    EXPECT_EQ(memo.LineIndex(2), 6);
    EXPECT_EQ(memo.LineIndex(3), -1);
    EXPECT_EQ(memo.LineFromChar(4), 1);
    memo.SetLine(1, u"cd");
    EXPECT_EQ(memo.Lines(), (std::vector<std::u16string>{u"\u05D0", u"cd"}));
    EXPECT_EQ(memo.CaretPosition(), (forms::TextPosition{1, 2}));
    EXPECT_THROW(static_cast<void>(memo.Line(2)), std::out_of_range);
    EXPECT_EQ(memoChanges, 2);

    // Enter in a memo that wants it is a line break, not the default button; Esc stays in the
    // memo too.
    memo.SetText(u"");
    form->SetActiveControl(&memo);
    const HWND window = NativeHandle(memo);
    std::atomic<bool> openAfterEscape{false};
    const ModalResult result = RunModal([&] {
        // A posted key's character comes after what is posted meanwhile: each key is let through
        // before the next goes in.
        PostText(window, u"x");
        PostKey(window, VK_RETURN);
        WaitFor([&] { return TextOf(window) == L"x\r\n"; });
        PostText(window, u"y");
        PostKey(window, VK_ESCAPE);
        // Home after Esc: once the caret is at the line's start, Esc has been handled.
        PostKey(window, VK_HOME);
        openAfterEscape = WaitFor([&] { return TextOf(window) == L"x\r\ny" && CaretOf(window) == 3; }) &&
                          ::IsWindowVisible(NativeHandle(*form)) != FALSE;
        ::PostMessageW(NativeHandle(*form), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(result, ModalResult::Cancel);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(memo.Lines(), (std::vector<std::u16string>{u"x", u"y"}));
}

TEST_F(Win32FormTest, ComboBoxItemsFillTheEditPart) {
    forms::ComboBox& combo = form->AddComboBox({.name = u"cmb1", .bounds = {8, 100, 200, 24}});
    int comboChanges = 0;
    combo.OnChange = [&] { ++comboChanges; };
    combo.SetItems({u"Arial", u"David"});
    EXPECT_EQ(comboChanges, 0);
    combo.SetItemIndex(1);
    EXPECT_EQ(combo.Text(), u"David");
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(comboChanges, 1);
    combo.SetItemIndex(1);
    EXPECT_EQ(comboChanges, 1);
    combo.Select(1, 2);
    EXPECT_EQ(combo.SelText(), u"av");
    combo.SetItemIndex(-1);
    EXPECT_EQ(combo.Text(), u"");
    EXPECT_EQ(comboChanges, 2);
    EXPECT_LT(combo.Height(), 40);  // the closed combo box, without its list
}

TEST_F(Win32FormTest, ValueGridCellsTakeTypingAndRowsFollowTheKeys) {
    forms::ValueGrid& grid = form->AddValueGrid({.name = u"Grid1", .bounds = {8, 100, 300, 100}});
    grid.SetOptions({.addRows = true, .deleteRows = true});
    grid.SetTitles(u"Key", u"Value");
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.InsertRow(u"a", u"1", true), 1);
    EXPECT_EQ(grid.InsertRow(u"b", u"2", true), 2);
    EXPECT_EQ(grid.Cell(0, 0), u"Key");
    EXPECT_THROW(static_cast<void>(grid.Cell(2, 1)), std::out_of_range);
    grid.SetRow(2);
    grid.SetCol(1);
    form->SetActiveControl(&grid);
    const HWND window = NativeHandle(grid);
    const ModalResult result = RunModal([&] {
        HWND editor = ::GetWindow(window, GW_CHILD);
        PostText(editor, u"\u05D2");  // replaces the selected "2"
        PostKey(editor, VK_DOWN);     // past a filled last row: a new row
        PostText(editor, u"z");
        PostKey(editor, VK_UP);
        PostKey(editor, VK_ESCAPE);
    });
    EXPECT_EQ(result, ModalResult::Cancel);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.Value(2), u"\u05D2");
    EXPECT_EQ(grid.Value(3), u"z");
    EXPECT_EQ(grid.Row(), 2);
    grid.DeleteRow(1);
    grid.DeleteRow(1);
    grid.DeleteRow(1);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Value(1), u"");
}

// ---- Real keys (SendInput) ----

TEST_F(Win32FormTest, CtrlVPastesOnce) {
    backend.clipboard().SetText(u"abc");
    edit->SetText(u"");
    std::atomic<bool> inFront{false};
    std::wstring afterCtrlV;
    const HWND window = NativeHandle(*edit);
    const ModalResult result = RunModal([&] {
        inFront = EditInFront();
        SendStroke('V', {VK_CONTROL});
        // Home after the keys: once the caret is at the start, a second paste, were there one,
        // would have come before it.
        SendStroke(VK_HOME);
        WaitFor([&] { return CaretOf(window) == 0 && !TextOf(window).empty(); });
        afterCtrlV = TextOf(window);
        SendStroke(VK_ESCAPE);
    });
    EXPECT_EQ(result, ModalResult::Cancel);
    EXPECT_TRUE(inFront);
    EXPECT_EQ(afterCtrlV, L"abc");
    EXPECT_EQ(edit->Text(), u"abc");
}

// A handler of the program's takes the command over, from every source of it: the keys, and a
// program's (or a context menu's) message.
TEST_F(Win32FormTest, OnPasteTakesOverEveryPaste) {
    backend.clipboard().SetText(u"abc");
    edit->SetText(u"x");
    std::atomic<int> takenOver{0};
    edit->OnPaste = [&] { ++takenOver; };
    std::atomic<bool> inFront{false};
    const HWND window = NativeHandle(*edit);
    const ModalResult result = RunModal([&] {
        inFront = EditInFront();
        SendStroke('V', {VK_CONTROL});
        SendStroke(VK_INSERT, {VK_SHIFT});
        WaitFor([&] { return takenOver == 2; });
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutW(window, WM_PASTE, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
        SendStroke(VK_ESCAPE);
    });
    EXPECT_EQ(result, ModalResult::Cancel);
    EXPECT_TRUE(inFront);
    EXPECT_EQ(takenOver, 3);
    EXPECT_EQ(edit->Text(), u"x");
}

TEST_F(Win32FormTest, CtrlASelectsAllAndTypingReplacesIt) {
    edit->SetText(u"hello");
    std::vector<std::u16string> changes_seen;
    edit->OnChange = [&] { changes_seen.push_back(edit->Text()); };
    std::atomic<bool> inFront{false};
    const HWND window = NativeHandle(*edit);
    const ModalResult result = RunModal([&] {
        inFront = EditInFront();
        SendStroke(VK_END);  // nothing selected, the caret at the end
        SendStroke('A', {VK_CONTROL});
        SendStroke('X');
        WaitFor([&] { return TextOf(window) == L"x"; });
        SendStroke(VK_ESCAPE);
    });
    EXPECT_EQ(result, ModalResult::Cancel);
    EXPECT_TRUE(inFront);
    EXPECT_EQ(edit->Text(), u"x");
    EXPECT_EQ(changes_seen, (std::vector<std::u16string>{u"x"})) << "Ctrl+A changes nothing";

    // The same in a memo.
    forms::Memo& memo = form->AddMemo({.name = u"Memo1", .bounds = {8, 100, 200, 40}});
    memo.SetText(u"one\r\ntwo");
    form->SetActiveControl(&memo);
    const HWND memoWindow = NativeHandle(memo);
    RunModal([&] {
        ::SetForegroundWindow(NativeHandle(*form));
        WaitFor([&] { return FocusOf(uiThread) == memoWindow; });
        SendStroke(VK_END);
        SendStroke('A', {VK_CONTROL});
        SendStroke('Y');
        WaitFor([&] { return TextOf(memoWindow) == L"y"; });
        ::PostMessageW(NativeHandle(*form), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(memo.Text(), u"y");
}

TEST_F(Win32FormTest, AltShiftReachesTheFormsKeyPreviewWithTheKeyState) {
    std::vector<std::string> log;
    bool asyncShiftAndAlt = false;
    std::atomic<bool> shiftSeen{false};
    form->OnKeyDown = [&](forms::KeyCode& key, forms::ShiftState shift) {
        log.push_back("down " + std::to_string(key) + (shift.alt ? " alt" : "") + (shift.shift ? " shift" : ""));
        if (key == forms::vk::Shift) {
            asyncShiftAndAlt = (::GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0 && (::GetAsyncKeyState(VK_MENU) & 0x8000) != 0;
            shiftSeen = true;
        }
    };
    std::atomic<bool> markerUp{false};
    form->OnKeyUp = [&](forms::KeyCode& key, forms::ShiftState) {
        log.push_back("up " + std::to_string(key));
        if (key == VK_F24) markerUp = true;
    };
    std::atomic<bool> inFront{false};
    const ModalResult result = RunModal([&] {
        inFront = EditInFront();
        // As a person presses them: the keys are still down while the form handles them.
        SendKeys({{VK_MENU, true}});
        SendKeys({{VK_SHIFT, true}});
        WaitFor([&] { return shiftSeen.load(); });
        SendKeys({{VK_SHIFT, false}});
        SendKeys({{VK_MENU, false}});
        // A marker key after them: once it is up, every key before it has been handled.
        SendStroke(VK_F24);
        WaitFor([&] { return markerUp.load(); });
        ::PostMessageW(NativeHandle(*form), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(result, ModalResult::Cancel);
    EXPECT_TRUE(inFront);
    const std::vector<std::string> expected{"down 18 alt", "down 16 alt shift", "up 16", "up 18", "down 135", "up 135"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(asyncShiftAndAlt);
}

TEST_F(Win32FormTest, AltF4StillClosesTheForm) {
    std::atomic<bool> inFront{false};
    std::atomic<bool> closed{false};
    const ModalResult result = RunModal([&] {
        inFront = EditInFront();
        SendStroke(VK_F4, {VK_MENU});
        closed = WaitFor([&] { return ::IsWindowVisible(NativeHandle(*form)) == FALSE; });
    });
    EXPECT_TRUE(inFront);
    EXPECT_TRUE(closed);
    EXPECT_EQ(result, ModalResult::Cancel);
}

// ---- Form components ----

TEST_F(Win32FormTest, ComponentsRestoreBeforeOnShowAndSaveOnCloseAndDestroy) {
    std::vector<std::string> log;
    form->AddComponent(std::make_unique<forms_test::RecordingComponent>(log));
    form->OnShow = [&] { log.push_back("show"); };
    form->OnActivate = [&] { log.push_back("activate"); };
    form->OnClose = [&] { log.push_back("close"); };
    form->OnDestroy = [&] { log.push_back("destroy"); };
    EXPECT_EQ(RunModal([&] { PostKey(NativeHandle(*edit), VK_ESCAPE); }), ModalResult::Cancel);
    form.reset();
    EXPECT_EQ(log, forms_test::kComponentLifeLog);
}

}  // namespace
}  // namespace lumo::win32
