#include "win32/forms/value_grid_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "win32/forms/controls_win.h"
#include "win32/toolkit/own_module.h"
#include "win32/toolkit/text.h"

namespace lumo::win32 {

namespace {

constexpr int kEditorInset = 1;  // the current cell's frame shows around the editor

// A client rectangle in the 64 bits of a message's result, 16 bits a side.
static_assert(sizeof(LRESULT) >= 8, "the grid answers a cell's rectangle in 64 bits");

LRESULT PackRect(const RECT& r) {
    const auto side = [](LONG v, int shift) { return static_cast<std::uint64_t>(static_cast<std::uint16_t>(v)) << shift; };
    return static_cast<LRESULT>(side(r.left, 0) | side(r.top, 16) | side(r.right, 32) | side(r.bottom, 48));
}

RECT UnpackRect(LRESULT packed) {
    const auto side = [packed](int shift) {
        return static_cast<LONG>(static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(packed) >> shift)));
    };
    return RECT{side(0), side(16), side(32), side(48)};
}

}  // namespace

std::optional<RECT> GridCellRect(HWND grid, int col, int row, UINT timeoutMs) {
    std::array<wchar_t, 64> name{};
    if (col < 0 || row < 0 || ::GetClassNameW(grid, name.data(), static_cast<int>(name.size())) == 0 ||
        std::wcscmp(name.data(), kValueGridWindowClass) != 0) {
        return std::nullopt;
    }
    DWORD_PTR result = 0;
    if (::SendMessageTimeoutW(grid, kGridCellRectMessage, static_cast<WPARAM>(col), static_cast<LPARAM>(row), SMTO_ABORTIFHUNG,
                              timeoutMs, &result) == 0 ||
        result == 0) {
        return std::nullopt;
    }
    if (static_cast<LRESULT>(result) == kGridCellHidden) return RECT{};
    return UnpackRect(static_cast<LRESULT>(result));
}

LRESULT WinValueGrid::Unbound(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) return 0;
    return ::DefWindowProcW(window, message, wParam, lParam);
}

WinValueGrid::WinValueGrid(WinForm& form, const forms::ControlSpec& spec) : WinControl(form, spec) {
    rtl_ = form.RightToLeft();
    CreateChild(ClassName(), WS_TABSTOP | WS_CLIPCHILDREN | WS_VSCROLL, WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT | ReadingStyle(), spec,
                {}, CreateParam());
    MakeEditor();
    UpdateScrollBar();
}

WinValueGrid::~WinValueGrid() {
    // The editor's last notifications, and the grid window's, find no grid.
    if (hwnd() != nullptr) Unbind(hwnd());
    editorHook_.Detach();
    editor_.reset();
}

LRESULT WinValueGrid::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (reinterpret_cast<HWND>(lParam) == editor()) Command(HIWORD(wParam), LOWORD(wParam));
            return 0;
        case WM_SETFONT:
            shownFont_ = reinterpret_cast<HFONT>(wParam);
            if (editor() != nullptr) ::SendMessageW(editor(), WM_SETFONT, wParam, lParam);
            if (LOWORD(lParam) != 0) ::InvalidateRect(hwnd(), nullptr, TRUE);
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(shownFont_);
        case WM_SETFOCUS: ::SetFocus(editor()); return 0;
        case WM_SIZE:
            // Right to left the columns hang from the right edge, so a new width moves them.
            ScrollTo(topRow_);
            ::InvalidateRect(hwnd(), nullptr, TRUE);
            return 0;
        case WM_LBUTTONDOWN: Click({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}); return 0;
        case WM_VSCROLL: Scrolled(LOWORD(wParam)); return 0;
        case WM_MOUSEWHEEL: Wheel(static_cast<short>(HIWORD(wParam))); return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC dc = ::BeginPaint(hwnd(), &paint);
            Paint(dc);
            ::EndPaint(hwnd(), &paint);
            return 0;
        }
        case kGridCellRectMessage: return AnswerCellRect(wParam, lParam);
        default: break;
    }
    return ::DefWindowProcW(hwnd(), message, wParam, lParam);
}

// ---- Geometry ----

int WinValueGrid::ClientWidth() const {
    RECT r{};
    ::GetClientRect(hwnd(), &r);
    return static_cast<int>(r.right);
}

int WinValueGrid::VisibleRows() const {
    RECT r{};
    ::GetClientRect(hwnd(), &r);
    return std::max(static_cast<int>(r.bottom) / rowHeight_ - 1, 1);
}

RECT WinValueGrid::CellRect(int col, int row) const {
    if (row != 0 && row < topRow_) return RECT{};
    const int top = row == 0 ? 0 : (row - topRow_ + 1) * rowHeight_;
    const int left = col == 0 ? 0 : widths_[0];
    const int right = left + widths_[static_cast<size_t>(col)];
    if (!rtl_) return RECT{left, top, right, top + rowHeight_};
    const int width = ClientWidth();
    return RECT{width - right, top, width - left, top + rowHeight_};
}

bool WinValueGrid::CellAt(POINT at, int& col, int& row) const {
    if (at.y < rowHeight_) return false;
    const int x = rtl_ ? ClientWidth() - 1 - at.x : at.x;
    if (x < 0) return false;
    if (x < widths_[0]) {
        col = 0;
    } else if (x < widths_[0] + widths_[1]) {
        col = 1;
    } else {
        return false;
    }
    row = topRow_ + at.y / rowHeight_ - 1;
    return row >= 1 && row < RowCount();
}

// ---- Scrolling ----

void WinValueGrid::ScrollTo(int topRow) {
    topRow = std::clamp(topRow, 1, std::max(DataRowCount() - VisibleRows() + 1, 1));
    if (topRow != topRow_) {
        topRow_ = topRow;
        ::InvalidateRect(hwnd(), nullptr, TRUE);
    }
    UpdateScrollBar();
    MoveEditor();
}

void WinValueGrid::ShowRow(int row) {
    const int visible = VisibleRows();
    if (row < topRow_) {
        ScrollTo(row);
    } else if (row >= topRow_ + visible) {
        ScrollTo(row - visible + 1);
    } else {
        ScrollTo(topRow_);
    }
}

// The bar shows while the rows do not all fit (the system hides it when the page holds the range).
void WinValueGrid::UpdateScrollBar() {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = DataRowCount() - 1;
    info.nPage = static_cast<UINT>(VisibleRows());
    info.nPos = topRow_ - 1;
    ::SetScrollInfo(hwnd(), SB_VERT, &info, TRUE);
}

void WinValueGrid::Scrolled(WORD request) {
    const int page = VisibleRows();
    switch (request) {
        case SB_LINEUP: ScrollTo(topRow_ - 1); break;
        case SB_LINEDOWN: ScrollTo(topRow_ + 1); break;
        case SB_PAGEUP: ScrollTo(topRow_ - page); break;
        case SB_PAGEDOWN: ScrollTo(topRow_ + page); break;
        case SB_TOP: ScrollTo(1); break;
        case SB_BOTTOM: ScrollTo(RowCount()); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_TRACKPOS;
            if (::GetScrollInfo(hwnd(), SB_VERT, &info) != FALSE) ScrollTo(info.nTrackPos + 1);
            break;
        }
        default: break;
    }
}

void WinValueGrid::Wheel(short delta) {
    UINT lines = 3;
    ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    wheel_ += delta;
    const int notches = wheel_ / WHEEL_DELTA;
    wheel_ %= WHEEL_DELTA;
    if (notches != 0) ScrollTo(topRow_ - notches * static_cast<int>(std::clamp<UINT>(lines, 1, 100)));
}

// ---- The editor ----

void WinValueGrid::MakeEditor() {
    const HWND old = editor();
    DWORD start = 0;
    DWORD end = static_cast<DWORD>(-1);
    bool focused = false;
    if (old != nullptr) {
        ::SendMessageW(old, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        focused = ::GetFocus() == old;
    }
    const DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (rtl_ ? ES_RIGHT : ES_LEFT) | (model_.Editable() ? 0 : ES_READONLY);
    // Made in its place with the cell's text (the old editor's: every change went into the
    // cell), so the selection below scrolls the text for the editor's real width.
    const RECT r = EditorPlace();
    const HWND made = ::CreateWindowExW(ReadingStyle(), L"EDIT", ToWide(Cell(Col(), Row())).c_str(), style, r.left, r.top,
                                        r.right - r.left, r.bottom - r.top, hwnd(), nullptr, OwnModule(), nullptr);
    if (made == nullptr) throw std::runtime_error("cannot make the grid's editor");
    ::SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(shownFont_), FALSE);
    ::SendMessageW(made, EM_SETLIMITTEXT, 0, 0);  // no 32,767-character limit on typing
    ::SendMessageW(made, EM_SETSEL, start, static_cast<LPARAM>(end));
    // The focus moves before the old editor goes, so it never passes through the grid.
    if (focused) ::SetFocus(made);
    editorHook_.Detach();
    editor_.reset(made);
    editorHook_.Attach(made, form().boxes(), [this](UINT message, WPARAM wParam, LPARAM lParam) {
        return EditorMessage(message, wParam, lParam);
    });
}

LRESULT WinValueGrid::EditorMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (RowReadOnly(Row())) {
        bool refused = false;
        switch (message) {
            case WM_CHAR: refused = model_.RefusesCharacter(static_cast<char16_t>(wParam)); break;
            case WM_KEYDOWN: refused = wParam == VK_DELETE && model_.RefusesDelete(KeyboardShiftState()); break;
            case WM_CUT:
            case WM_PASTE:
            case WM_CLEAR:
            case WM_UNDO:
            case EM_UNDO: refused = true; break;
            default: break;
        }
        if (refused) {
            ::MessageBeep(MB_OK);
            return 0;
        }
    }
    return editorHook_.CallNext(message, wParam, lParam);
}

RECT WinValueGrid::EditorPlace() const {
    // A row scrolled away takes its editor above the client area, where nothing of it shows; it
    // keeps its size, and with it the text's scrolling.
    const int row = CurrentRowInView() ? Row() : topRow_;
    RECT r = CellRect(Col(), row);
    if (row != Row()) ::OffsetRect(&r, 0, -r.bottom);
    ::InflateRect(&r, -kEditorInset, -kEditorInset);
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

void WinValueGrid::MoveEditor() {
    if (editor() == nullptr) return;
    const RECT r = EditorPlace();
    ::SetWindowPos(editor(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void WinValueGrid::LoadEditor() {
    if (editor() == nullptr) return;
    placing_ = true;
    ::SetWindowTextW(editor(), ToWide(Cell(Col(), Row())).c_str());
    placing_ = false;
    UpdateEditorReadOnly();
    ::SendMessageW(editor(), EM_SETSEL, 0, -1);
}

void WinValueGrid::UpdateEditorReadOnly() {
    if (editor() != nullptr) ::SendMessageW(editor(), EM_SETREADONLY, model_.Editable() ? FALSE : TRUE, 0);
}

void WinValueGrid::CurrentCellChanged() {
    ShowRow(Row());
    LoadEditor();
    ::InvalidateRect(hwnd(), nullptr, TRUE);
}

void WinValueGrid::Click(POINT at) {
    int col = 0;
    int row = 0;
    if (CellAt(at, col, row)) {
        model_.SetCol(col);
        model_.SetRow(row);
        CurrentCellChanged();
    }
    ::SetFocus(editor());
}

LRESULT WinValueGrid::AnswerCellRect(WPARAM col, LPARAM row) {
    if (col > 1 || row < 1 || row >= RowCount()) return 0;
    ShowRow(static_cast<int>(row));
    RECT client{};
    ::GetClientRect(hwnd(), &client);
    const RECT cell = CellRect(static_cast<int>(col), static_cast<int>(row));
    RECT shown{};
    if (::IntersectRect(&shown, &cell, &client) == FALSE) return kGridCellHidden;
    return PackRect(shown);
}

void WinValueGrid::Command(WORD code, WORD) {
    if (code != EN_CHANGE || placing_) return;
    // Typing goes into the cell at once.
    model_.SetCurrentCell(WindowText(editor()));
}

bool WinValueGrid::OwnKey(UINT vk, forms::ShiftState shift) {
    // A key for a row scrolled out of sight brings it back first, as it goes to its editor.
    if (vk != VK_SHIFT && vk != VK_CONTROL && vk != VK_MENU && !CurrentRowInView()) ShowRow(Row());
    switch (model_.UserKey(static_cast<forms::KeyCode>(vk), shift)) {
        case forms::GridKeyOutcome::Changed: CurrentCellChanged(); return true;
        case forms::GridKeyOutcome::Unchanged: return true;
        case forms::GridKeyOutcome::NotMine: break;
    }
    return false;
}

void WinValueGrid::FocusedByKeyboard() {
    ::SetFocus(editor());
    ::SendMessageW(editor(), EM_SETSEL, 0, -1);
}

void WinValueGrid::SetRightToLeftImpl(bool rightToLeft) {
    const bool changed = rightToLeft != rtl_;
    WinWidget::SetRightToLeftImpl(rightToLeft);
    if (!changed || !hwnd_) return;
    // The scroll bar changes sides, the columns and the editor change places.
    ::SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    MakeEditor();
    ::InvalidateRect(hwnd(), nullptr, TRUE);
}

// ---- Painting ----

void WinValueGrid::Paint(HDC dc) const {
    SelectedObject font(dc, shownFont_);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    RECT client{};
    ::GetClientRect(hwnd(), &client);
    // The shown cells: the title row, then the rows from the first shown down to the bottom.
    std::vector<std::pair<int, int>> cells{{0, 0}, {1, 0}};
    for (int row = topRow_; row < RowCount() && CellRect(0, row).top < client.bottom; ++row) {
        cells.emplace_back(0, row);
        cells.emplace_back(1, row);
    }
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | (rtl_ ? DT_RIGHT | DT_RTLREADING : DT_LEFT);
    for (const auto& [col, row] : cells) {
        RECT r = CellRect(col, row);
        ::FillRect(dc, &r, ::GetSysColorBrush(row == 0 || col == 0 ? COLOR_BTNFACE : COLOR_WINDOW));
        RECT text = r;
        ::InflateRect(&text, -3, 0);
        const std::wstring cell = ToWide(Cell(col, row));
        ::DrawTextW(dc, cell.c_str(), -1, &text, format);
    }
    // The lines between the cells, each shared by the two cells it parts: a cell's line on its
    // far side (right, or left when mirrored) and below it.
    for (const auto& [col, row] : cells) {
        const RECT r = CellRect(col, row);
        const RECT lines = rtl_ ? RECT{r.left - 1, r.top - (row == 0 ? 0 : 1), r.right, r.bottom}
                                : RECT{r.left, r.top - (row == 0 ? 0 : 1), r.right + 1, r.bottom};
        ::FrameRect(dc, &lines, ::GetSysColorBrush(COLOR_BTNSHADOW));
    }
    if (CurrentRowInView()) {
        const RECT current = CellRect(Col(), Row());
        ::FrameRect(dc, &current, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    }
}

// ---- The forms interface ----

void WinValueGrid::SetTitles(std::u16string_view keyTitle, std::u16string_view valueTitle) {
    model_.SetCell(0, 0, keyTitle);
    model_.SetCell(1, 0, valueTitle);
    ::InvalidateRect(hwnd(), nullptr, TRUE);
}

void WinValueGrid::SetColWidths(int keyWidth, int valueWidth) {
    widths_ = {std::max(keyWidth, 0), std::max(valueWidth, 0)};
    MoveEditor();
    ::InvalidateRect(hwnd(), nullptr, TRUE);
}

void WinValueGrid::SetRowHeight(int height) {
    rowHeight_ = std::max(height, 1);
    ShowRow(Row());
    ::InvalidateRect(hwnd(), nullptr, TRUE);
}

void WinValueGrid::SetOptions(const forms::ValueGridOptions& options) {
    model_.SetOptions(options);
    UpdateEditorReadOnly();
}

void WinValueGrid::SetCell(int col, int row, std::u16string_view text) {
    model_.SetCell(col, row, text);
    if (row == Row() && col == Col()) LoadEditor();
    ::InvalidateRect(hwnd(), nullptr, TRUE);
}

int WinValueGrid::InsertRow(std::u16string_view key, std::u16string_view value, bool append) {
    const int at = model_.InsertRow(key, value, append);
    CurrentCellChanged();
    return at;
}

void WinValueGrid::DeleteRow(int row) {
    model_.DeleteRow(row);
    CurrentCellChanged();
}

void WinValueGrid::SetRowReadOnly(int row, bool readOnly) {
    model_.SetRowReadOnly(row, readOnly);
    if (row == Row()) UpdateEditorReadOnly();
}

void WinValueGrid::SetRow(int row) {
    model_.SetRow(row);
    CurrentCellChanged();
}

void WinValueGrid::SetCol(int col) {
    model_.SetCol(col);
    CurrentCellChanged();
}

}  // namespace lumo::win32
