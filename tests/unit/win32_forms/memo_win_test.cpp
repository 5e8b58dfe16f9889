// The memo and the tool bar's check groups in real windows, with a person's keys and clicks
// (SendInput), on a form laid out as the multiline editor is: a tool bar with two groups of check
// buttons, a memo that fills the client area, OK and Cancel on a panel, a status bar.
//
// The edit control takes its alignment and scroll bars only when it is made, so a change of the
// memo's direction makes its window again: what the user typed, the caret, the undo step and the
// place in the tab order must come through.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "forms/forms.h"
#include "real_input.h"
#include "win32/forms/forms_win.h"

namespace lumo::win32 {
namespace {

using namespace std::chrono_literals;
using forms::ModalResult;
using test::CaretOf;
using test::FocusOf;
using test::SendClick;
using test::SendStroke;
using test::WaitFor;
using Lines = std::vector<std::u16string>;

using test::TextOf;

DWORD StyleOf(HWND window) { return static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE)); }
DWORD ExStyleOf(HWND window) { return static_cast<DWORD>(::GetWindowLongW(window, GWL_EXSTYLE)); }

// What the memo was like right after a change of direction, taken on the UI thread.
struct MemoState {
    std::u16string text;
    int caret = -1;
    bool canUndo = false;
    bool focused = false;
    DWORD style = 0;
    DWORD exStyle = 0;
};

class MemoWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = backend.CreateForm({.name = u"frmmtext", .caption = u"Memo", .position = {40, 40}, .clientSize = {480, 260}});
        bar = &form->AddToolBar({.name = u"ToolBar1", .bounds = {0, 0, 480, 26}, .align = forms::Align::Top});
        btnHeb = CheckButton(u"btnHeb", forms::picture::Hebrew);
        btnEng = CheckButton(u"btnEng", forms::picture::English);
        form->AddToolButton({.name = u"ToolButton3", .parent = bar}).SetStyle(forms::ToolButtonStyle::Separator);
        btnR = CheckButton(u"btnR", 9);
        btnL = CheckButton(u"btnL", 8);
        status = &form->AddStatusBar({.name = u"StatusBar1", .bounds = {0, 238, 480, 22}, .align = forms::Align::Bottom});
        status->SetPanelWidths({120, 120, 50});
        auto& panel = form->AddPanel({.name = u"Panel1", .bounds = {0, 204, 480, 34}, .align = forms::Align::Bottom});
        auto& ok = form->AddButton({.name = u"BitBtn1", .parent = &panel, .bounds = {8, 4, 80, 26}});
        ok.SetCaption(u"OK");
        ok.SetDefault(true);
        ok.SetModalResult(ModalResult::Ok);
        auto& cancel = form->AddButton({.name = u"BitBtn3", .parent = &panel, .bounds = {96, 4, 80, 26}});
        cancel.SetCaption(u"Cancel");
        cancel.SetModalResult(ModalResult::Cancel);
        memo = &form->AddMemo({.name = u"Memo1", .align = forms::Align::Client});
        memo->SetRightToLeft(true);
        memo->SetScrollBars(forms::ScrollBars::Both);
        form->Loaded();
        barWindow = NativeHandle(*bar);
    }

    void TearDown() override {
        if (user.joinable()) user.join();
        BYTE released[256]{};
        ::SetKeyboardState(released);
        // The mouse leaves the place where the next test's window shows its tool bar, whose
        // tool tips would come up under it.
        test::ParkMouse();
    }

    forms::ToolButton* CheckButton(std::u16string_view name, int picture) {
        auto& b = form->AddToolButton({.name = std::u16string(name), .parent = bar});
        b.SetStyle(forms::ToolButtonStyle::Check);
        b.SetGrouped(true);
        b.SetImageIndex(picture);
        b.SetHint(name);
        return &b;
    }

    // Runs the form modally while `script` plays the user on another thread, with the form in
    // the foreground and the focus in the memo first.
    ModalResult RunModal(std::function<void()> script) {
        const HWND window = NativeHandle(*form);
        form->SetActiveControl(memo);
        const HWND memoWindow = NativeHandle(*memo);
        ended = false;
        user = std::thread([=, this, script = std::move(script)] {
            if (!WaitFor([window] { return ::IsWindowVisible(window) != FALSE; })) return;
            ::SetForegroundWindow(window);
            inFront = WaitFor([&] { return ::GetForegroundWindow() == window && FocusOf(uiThread) == memoWindow; });
            if (inFront) script();
            if (!WaitFor([this] { return ended.load(); }, 10s)) ::PostMessageW(window, WM_CLOSE, 0, 0);
        });
        const ModalResult result = form->ShowModal();
        ended = true;
        user.join();
        return result;
    }

    // A real click in the middle of a tool button.
    void ClickToolButton(const forms::ToolButton& button) const {
        RECT r{};
        ::SendMessageW(barWindow, TB_GETRECT, static_cast<WPARAM>(ToolButtonCommand(button)), reinterpret_cast<LPARAM>(&r));
        SendClick(barWindow, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }

    // Taken on the UI thread.
    MemoState StateOfMemo() const {
        const HWND w = NativeHandle(*memo);
        return {memo->Text(), memo->CaretPos(), memo->CanUndo(), memo->Focused(), StyleOf(w), ExStyleOf(w)};
    }

    Win32FormsBackend backend;
    std::unique_ptr<forms::Form> form;
    forms::ToolBar* bar = nullptr;
    forms::ToolButton* btnHeb = nullptr;
    forms::ToolButton* btnEng = nullptr;
    forms::ToolButton* btnR = nullptr;
    forms::ToolButton* btnL = nullptr;
    forms::StatusBar* status = nullptr;
    forms::Memo* memo = nullptr;
    HWND barWindow = nullptr;
    std::atomic<bool> ended{false};
    std::atomic<bool> inFront{false};
    std::thread user;
    const DWORD uiThread = ::GetCurrentThreadId();
};

TEST_F(MemoWindowTest, IsAMultiLineEditWithBothScrollBarsRightToLeftAtFirst) {
    const HWND w = NativeHandle(*memo);
    wchar_t name[32]{};
    ::GetClassNameW(w, name, 32);
    EXPECT_STREQ(name, L"Edit");
    const DWORD style = StyleOf(w);
    for (const DWORD bit : {DWORD{ES_MULTILINE}, DWORD{ES_WANTRETURN}, DWORD{ES_AUTOVSCROLL}, DWORD{ES_AUTOHSCROLL}, DWORD{WS_VSCROLL},
                            DWORD{WS_HSCROLL}, DWORD{ES_RIGHT}}) {
        EXPECT_EQ(style & bit, bit) << std::hex << bit;
    }
    EXPECT_EQ(ExStyleOf(w) & WS_EX_RTLREADING, DWORD{WS_EX_RTLREADING});
    // Filling the client area between the tool bar and the panel.
    const forms::Bounds b = memo->GetBounds();
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.top, 26);
    EXPECT_EQ(b.width, 480);
    EXPECT_EQ(b.Bottom(), form->Find<forms::Panel>(u"Panel1").Top());
    EXPECT_EQ(status->PanelWidth(2), 50);
}

// Made again for a change of direction, alignment or scroll bars, the memo keeps its text, its
// selection, the lines scrolled into view and its place among its siblings; the program's
// changes run no OnChange.
TEST_F(MemoWindowTest, ChangesOfShapeKeepTextSelectionScrollAndPlace) {
    int changes = 0;
    memo->OnChange = [&] { ++changes; };
    Lines lines;
    for (int i = 0; i < 60; ++i) lines.push_back(u"line " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)));
    memo->SetLines(lines);
    changes = 0;
    memo->Select(memo->LineIndex(50) + 2, 3);
    const HWND before = NativeHandle(*memo);
    const HWND previous = ::GetWindow(before, GW_HWNDPREV);
    const LRESULT firstLine = ::SendMessageW(before, EM_GETFIRSTVISIBLELINE, 0, 0);
    ASSERT_GT(firstLine, 0);

    struct Step {
        const char* what;
        std::function<void()> change;
        DWORD alignment;  // ES_LEFT, ES_RIGHT or ES_CENTER as shown
        bool rtlReading;
        bool scrollBars;
    };
    const Step steps[] = {
        {"left to right", [&] { memo->SetRightToLeft(false); }, ES_LEFT, false, true},
        {"right alignment, left to right", [&] { memo->SetAlignment(forms::TextAlignment::Right); }, ES_RIGHT, false, true},
        {"right alignment, right to left", [&] { memo->SetRightToLeft(true); }, ES_LEFT, true, true},
        {"centred", [&] { memo->SetAlignment(forms::TextAlignment::Center); }, ES_CENTER, true, true},
        {"no scroll bars", [&] { memo->SetScrollBars(forms::ScrollBars::None); }, ES_CENTER, true, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const HWND w = NativeHandle(*memo);
        EXPECT_EQ(StyleOf(w) & (ES_CENTER | ES_RIGHT), step.alignment);
        EXPECT_EQ((ExStyleOf(w) & WS_EX_RTLREADING) != 0, step.rtlReading);
        EXPECT_EQ((StyleOf(w) & (WS_VSCROLL | WS_HSCROLL)) != 0, step.scrollBars);
        EXPECT_TRUE(memo->Visible());
        EXPECT_EQ(memo->Lines(), lines);
        EXPECT_EQ(memo->SelStart(), memo->LineIndex(50) + 2);
        EXPECT_EQ(memo->SelLength(), 3);
        EXPECT_EQ(::SendMessageW(w, EM_GETFIRSTVISIBLELINE, 0, 0), firstLine);
        EXPECT_EQ(::GetWindow(w, GW_HWNDPREV), previous) << "the same place in the tab order";
        EXPECT_EQ(FindControlOfForm(NativeHandle(*form), u"Memo1", 1000)->window, w);
    }
    EXPECT_NE(NativeHandle(*memo), before);
    EXPECT_EQ(changes, 0);
    // The same shape again makes nothing new.
    const HWND now = NativeHandle(*memo);
    memo->SetAlignment(forms::TextAlignment::Center);
    memo->SetRightToLeft(true);
    EXPECT_EQ(NativeHandle(*memo), now);
}

// A person types lines into the memo, switches it to left to right and back with the tool
// bar's check buttons while typing, undoes with Ctrl+Z and pastes with Ctrl+V: each key acts
// once, in whichever window the memo has, and the undo step outlives the switches.
TEST_F(MemoWindowTest, TypingUndoAndPasteCarryOverDirectionChanges) {
    memo->SetText(u"x");
    memo->SetSelStart(1);
    btnHeb->SetDown(true);
    btnR->SetDown(true);
    std::vector<std::string> clicks;
    std::vector<MemoState> states;
    std::atomic<int> switched{0};
    btnHeb->OnClick = [&] { clicks.push_back(btnHeb->Down() ? "Heb down" : "Heb up"); };
    btnEng->OnClick = [&] { clicks.push_back(btnEng->Down() ? "Eng down" : "Eng up"); };
    btnL->OnClick = [&] {
        clicks.push_back(btnL->Down() ? "L down" : "L up");
        memo->SetRightToLeft(false);
        states.push_back(StateOfMemo());
        ++switched;
    };
    btnR->OnClick = [&] {
        clicks.push_back(btnR->Down() ? "R down" : "R up");
        memo->SetRightToLeft(true);
        states.push_back(StateOfMemo());
        ++switched;
    };
    backend.clipboard().SetText(u"p\r\nq");
    std::wstring afterUndo;
    std::wstring afterPaste;
    std::atomic<bool> keptEsc{false};
    const auto focusText = [&] { return TextOf(FocusOf(uiThread)); };
    const ModalResult result = RunModal([&] {
        ClickToolButton(*btnEng);
        ClickToolButton(*btnEng);  // a group keeps its pressed button down
        for (const WORD vk : {WORD{'A'}, WORD{'B'}, WORD{VK_RETURN}, WORD{'C'}}) SendStroke(vk);
        if (!WaitFor([&] { return focusText() == L"xab\r\nc"; })) return;
        ClickToolButton(*btnL);
        if (!WaitFor([&] { return switched == 1; })) return;
        SendStroke('D');
        WaitFor([&] { return focusText() == L"xab\r\ncd"; });
        SendStroke('Z', {VK_CONTROL});
        WaitFor([&] { return focusText() == L"x"; });
        afterUndo = focusText();
        ClickToolButton(*btnR);
        if (!WaitFor([&] { return switched == 2; })) return;
        SendStroke('Z', {VK_CONTROL});  // the undo step again: it redoes
        WaitFor([&] { return focusText() == L"xab\r\ncd"; });
        SendStroke(VK_HOME, {VK_CONTROL});
        SendStroke('V', {VK_CONTROL});
        // End after the keys: once the caret is at the end of the pasted line, a second paste,
        // were there one, would have come before it.
        SendStroke(VK_END);
        WaitFor([&] { return focusText() == L"p\r\nqxab\r\ncd" && CaretOf(FocusOf(uiThread)) == 7; });
        afterPaste = focusText();
        SendStroke(VK_ESCAPE);  // the memo keeps Esc
        SendStroke(VK_HOME);    // and handles the next key
        keptEsc = WaitFor([&] { return CaretOf(FocusOf(uiThread)) == 3; });
        ::PostMessageW(NativeHandle(*form), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(result, ModalResult::Cancel);
    ASSERT_TRUE(inFront);
    ASSERT_EQ(states.size(), 2u);
    // Switched to left to right with what was typed, the caret after it and the undo step.
    EXPECT_EQ(states[0].text, u"xab\r\nc");
    EXPECT_EQ(states[0].caret, 6);
    EXPECT_TRUE(states[0].canUndo);
    EXPECT_TRUE(states[0].focused);
    EXPECT_EQ(states[0].style & ES_RIGHT, 0u);
    EXPECT_EQ(states[0].exStyle & WS_EX_RTLREADING, 0u);
    EXPECT_EQ(afterUndo, L"x") << "Ctrl+Z took back the typing from before the switch and after it";
    // Back to right to left after the undo: its redo is still there.
    EXPECT_EQ(states[1].text, u"x");
    EXPECT_TRUE(states[1].canUndo);
    EXPECT_TRUE(states[1].focused);
    EXPECT_EQ(states[1].style & ES_RIGHT, DWORD{ES_RIGHT});
    EXPECT_EQ(afterPaste, L"p\r\nqxab\r\ncd") << "pasted once";
    EXPECT_TRUE(keptEsc) << "Esc closed the window or stopped the keys";
    EXPECT_EQ(memo->Lines(), (Lines{u"p", u"qxab", u"cd"}));
    // The memo's own undo through the forms interface: the paste, then back again.
    memo->Undo();
    EXPECT_EQ(memo->Text(), u"xab\r\ncd");
    memo->Undo();
    EXPECT_EQ(memo->Text(), u"p\r\nqxab\r\ncd");
    // Each group keeps one button down; the groups do not touch each other.
    const std::vector<std::string> expected{"Eng down", "Eng down", "L down", "R down"};
    EXPECT_EQ(clicks, expected);
    EXPECT_TRUE(btnEng->Down());
    EXPECT_FALSE(btnHeb->Down());
    EXPECT_TRUE(btnR->Down());
    EXPECT_FALSE(btnL->Down());
}

// Cut, copy and paste through the forms interface put plain UTF-16 text, line breaks as CR LF,
// on the system's clipboard and take it from there.
TEST_F(MemoWindowTest, ClipboardCommandsMovePlainText) {
    memo->SetLines({u"\u05D0\u05D1", u"cd"});
    memo->Select(1, 5);
    memo->CopyToClipboard();
    EXPECT_EQ(backend.clipboard().Text(), u"\u05D1\r\ncd");
    memo->CutToClipboard();
    EXPECT_EQ(memo->Text(), u"\u05D0\r\n");
    EXPECT_TRUE(memo->CanUndo());
    memo->SetSelStart(0);
    memo->PasteFromClipboard();
    EXPECT_EQ(memo->Lines(), (Lines{u"\u05D1", u"cd\u05D0"}));
    memo->Undo();
    EXPECT_EQ(memo->Text(), u"\u05D0\r\n");
}

// ---- Drawn as stored ----

// A picture of part of the screen, one COLORREF-like value a pixel, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Picture Take(HDC from, int left, int top, int width, int height) {
    Picture p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height))};
    const HDC dc = ::CreateCompatibleDC(from);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::BitBlt(dc, 0, 0, width, height, from, left, top, SRCCOPY);
    ::GdiFlush();
    std::memcpy(p.pixels.data(), bits, p.pixels.size() * sizeof(std::uint32_t));
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return p;
}

// Which pixels of a cell are ink: any colour but the background's.
std::vector<bool> Ink(const Picture& p, int left, int top, int width, int height, std::uint32_t background) {
    std::vector<bool> ink;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) ink.push_back((p.At(x, y) & 0xFFFFFF) != (background & 0xFFFFFF));
    }
    return ink;
}

// One character drawn alone (nothing to reorder) in `font`, on the window's colours.
std::vector<bool> GlyphAlone(HFONT font, char16_t ch, int width, int height) {
    const HDC screen = ::GetDC(nullptr);
    const HDC dc = ::CreateCompatibleDC(screen);
    const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    const HGDIOBJ oldFont = ::SelectObject(dc, font);
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
    RECT cell{0, 0, width, height};
    const wchar_t text[1] = {static_cast<wchar_t>(ch)};
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &cell, text, 1, nullptr);
    const Picture p = Take(dc, 0, 0, width, height);
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return Ink(p, 0, 0, width, height, ::GetSysColor(COLOR_WINDOW) | 0u);
}

// COLORREF is 0x00BBGGRR, a 32-bit DIB pixel 0x00RRGGBB.
std::uint32_t AsPixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// The find-and-replace memo's way: the lines hold Hebrew in visual order, and each is drawn left
// to right exactly as stored (the picture, compared glyph by glyph with each character drawn
// alone), right-aligned in a memo that reads left to right. A person's clicks, arrow keys and
// typing go by those columns.
TEST_F(MemoWindowTest, DrawnAsStoredShowsEveryLineLeftToRightAsItIsHeld) {
    memo->SetRightToLeft(false);
    memo->SetAlignment(forms::TextAlignment::Right);
    memo->SetFont({.name = u"Courier New", .pointSize = 12, .bold = true, .charset = forms::FontCharset::Oem});
    memo->SetDrawnAsStored(true);
    EXPECT_TRUE(memo->DrawnAsStored());
    const std::u16string first = u"\u05D7\u05D1\u05D8\u05DE 12";           // "חבטמ 12", stored
    const std::u16string second = u"1\u05D4\u05E0\u05D9\u05E9 \u05E8\u05D3\u05D7";  // "1הניש רדח"
    memo->SetLines({first, second});
    const HWND w = NativeHandle(*memo);
    int clicks = 0;
    memo->OnClick = [&] { ++clicks; };
    std::vector<std::string> unlike;
    std::vector<std::string> missed;
    const auto expect = [&missed](bool held, const char* what) {
        if (!held) missed.push_back(what);
    };
    std::pair<DWORD, DWORD> afterClick{}, afterTyping{}, afterShiftRight{};
    const auto selection = [w] {
        DWORD start = 0, end = 0;
        ::SendMessageW(w, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return std::make_pair(start, end);
    };
    const auto cellOf = [w](int position) {
        const LRESULT at = ::SendMessageW(w, EM_POSFROMCHAR, static_cast<WPARAM>(position), 0);
        return POINT{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    };
    const ModalResult result = RunModal([&] {
        const auto font = reinterpret_cast<HFONT>(::SendMessageW(w, WM_GETFONT, 0, 0));
        const POINT a = cellOf(0), b = cellOf(1);
        const int width = b.x - a.x;
        TEXTMETRICW tm{};
        const HDC screen = ::GetDC(nullptr);
        const HGDIOBJ old = ::SelectObject(screen, font);
        ::GetTextMetricsW(screen, &tm);
        ::SelectObject(screen, old);
        const int height = tm.tmHeight;
        // Columns one after the other, the line ending at the right.
        expect(width > 0 && cellOf(static_cast<int>(first.size()) - 1).x == a.x + (static_cast<int>(first.size()) - 1) * width,
               "one column a character");
        RECT client{};
        ::GetClientRect(w, &client);
        POINT origin{0, 0};
        ::ClientToScreen(w, &origin);
        // The caret goes below the lines compared, where its blinking covers none of them.
        SendStroke(VK_END, {VK_CONTROL});
        expect(WaitFor([&] { return selection().first == first.size() + second.size() + 4; }), "Ctrl+End");
        ::Sleep(200);  // the painting is done
        const Picture shown = Take(screen, origin.x, origin.y, client.right, client.bottom);
        ::ReleaseDC(nullptr, screen);
        const std::uint32_t background = shown.At(2, 2);
        expect(background == AsPixel(::GetSysColor(COLOR_WINDOW)), "the memo is on the window's colour");
        int lineStart = 0;
        for (const std::u16string& line : {first, second}) {
            for (std::size_t i = 0; i < line.size(); ++i) {
                const POINT at = cellOf(lineStart + static_cast<int>(i));
                if (Ink(shown, at.x, at.y, width, height, background) != GlyphAlone(font, line[i], width, height)) {
                    unlike.push_back("line " + std::to_string(lineStart) + " column " + std::to_string(i));
                }
            }
            lineStart += static_cast<int>(line.size()) + 2;
        }
        // The comparison tells letters apart: the first and the last Hebrew letter differ.
        expect(GlyphAlone(font, first[0], width, height) != GlyphAlone(font, first[3], width, height), "distinct glyphs");

        // A click in the middle of the third column of the first line puts the caret before it.
        const POINT third = cellOf(2);
        SendClick(w, {third.x + width / 4, third.y + height / 2});
        expect(WaitFor([&] { return selection() == std::make_pair(DWORD{2}, DWORD{2}); }), "the click's column");
        afterClick = selection();
        test::SendText(u"x");
        expect(WaitFor([&] { return selection() == std::make_pair(DWORD{3}, DWORD{3}); }), "typed at the caret");
        afterTyping = selection();
        SendStroke(VK_LEFT);
        SendStroke(VK_RIGHT, {VK_SHIFT});
        SendStroke(VK_RIGHT, {VK_SHIFT});
        expect(WaitFor([&] { return selection() == std::make_pair(DWORD{2}, DWORD{4}); }), "Shift+Right selects the next columns");
        afterShiftRight = selection();
        ::PostMessageW(NativeHandle(*form), WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(inFront);
    EXPECT_EQ(result, ModalResult::Cancel);
    EXPECT_EQ(missed, std::vector<std::string>{});
    EXPECT_EQ(unlike, std::vector<std::string>{});
    EXPECT_EQ(afterClick, std::make_pair(DWORD{2}, DWORD{2}));
    EXPECT_EQ(afterTyping, std::make_pair(DWORD{3}, DWORD{3}));
    EXPECT_EQ(afterShiftRight, std::make_pair(DWORD{2}, DWORD{4}));
    EXPECT_EQ(memo->Line(0), u"\u05D7\u05D1x\u05D8\u05DE 12");
    EXPECT_EQ(memo->CaretPos(), 4);
    EXPECT_GE(clicks, 1);
}

}  // namespace
}  // namespace lumo::win32
