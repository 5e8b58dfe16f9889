#include "win32/forms/value_grid_win.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "win32/forms/controls_win.h"
#include "win32/own_module.h"
#include "win32/text.h"

namespace lumo::win32 {

LRESULT WinValueGrid::Unbound(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) return 0;
    return ::DefWindowProcW(window, message, wParam, lParam);
}

WinValueGrid::WinValueGrid(WinForm& form, const forms::ControlSpec& spec) : WinControl(form, spec) {
    rtl_ = form.RightToLeft();
    const HWND parent = form.ParentWindow(spec.parent);
    const UINT id = form.NextControlId();
    hwnd_.reset(::CreateWindowExW(WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT, ClassName(), L"",
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, spec.bounds.left,
                                  spec.bounds.top, spec.bounds.width, spec.bounds.height, parent,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), OwnModule(), CreateParam()));
    if (!hwnd_) throw std::runtime_error("cannot create the grid");
    editor_.reset(::CreateWindowExW(ReadingStyle(), L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (rtl_ ? ES_RIGHT : ES_LEFT),
                                    0, 0, 0, 0, hwnd(), nullptr, OwnModule(), nullptr));
    form.Register(*this);
    ApplyFont();
    ::SendMessageW(editor(), WM_SETFONT, ::SendMessageW(hwnd(), WM_GETFONT, 0, 0), FALSE);
    PlaceEditor();
}

LRESULT WinValueGrid::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (reinterpret_cast<HWND>(lParam) == editor()) Command(HIWORD(wParam), LOWORD(wParam));
            return 0;
        case WM_SETFONT:
            shownFont_ = reinterpret_cast<HFONT>(wParam);
            if (editor() != nullptr) ::SendMessageW(editor(), WM_SETFONT, wParam, lParam);
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(shownFont_);
        case WM_SETFOCUS: ::SetFocus(editor()); return 0;
        case WM_LBUTTONDOWN: {
            const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            const int row = at.y / std::max(rowHeight_, 1);
            const int col = at.x < widths_[0] ? 0 : 1;
            if (row >= 1 && row < RowCount()) {
                row_ = row;
                col_ = col;
                PlaceEditor();
            }
            ::SetFocus(editor());
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC dc = ::BeginPaint(hwnd(), &paint);
            Paint(dc);
            ::EndPaint(hwnd(), &paint);
            return 0;
        }
        default: break;
    }
    return ::DefWindowProcW(hwnd(), message, wParam, lParam);
}

RECT WinValueGrid::CellRect(int col, int row) const {
    const int left = col == 0 ? 0 : widths_[0];
    return RECT{left, row * rowHeight_, left + widths_[static_cast<size_t>(col)], (row + 1) * rowHeight_};
}

void WinValueGrid::Paint(HDC dc) const {
    SelectedObject font(dc, shownFont_);
    ::SetBkMode(dc, TRANSPARENT);
    const UINT align = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | (rtl_ ? DT_RIGHT | DT_RTLREADING : DT_LEFT);
    for (int row = 0; row < RowCount(); ++row) {
        for (int col = 0; col < 2; ++col) {
            RECT r = CellRect(col, row);
            ::FillRect(dc, &r, ::GetSysColorBrush(row == 0 || col == 0 ? COLOR_BTNFACE : COLOR_WINDOW));
            ::FrameRect(dc, &r, ::GetSysColorBrush(COLOR_BTNSHADOW));
            RECT text = r;
            ::InflateRect(&text, -3, 0);
            const std::wstring cell = ToWide(Cell(col, row));
            ::DrawTextW(dc, cell.c_str(), -1, &text, align);
        }
    }
}

void WinValueGrid::PlaceEditor() {
    if (editor() == nullptr) return;
    placing_ = true;
    RECT r = CellRect(col_, row_);
    ::InflateRect(&r, -1, -1);
    ::SetWindowPos(editor(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowTextW(editor(), ToWide(Cell(col_, row_)).c_str());
    ::SendMessageW(editor(), EM_SETREADONLY, Editable() ? FALSE : TRUE, 0);
    ::SendMessageW(editor(), EM_SETSEL, 0, -1);
    placing_ = false;
    ::InvalidateRect(hwnd(), nullptr, TRUE);
}

void WinValueGrid::Command(WORD code, WORD) {
    if (code != EN_CHANGE || placing_) return;
    // Typing goes into the cell at once.
    rows_[static_cast<size_t>(row_ - 1)][static_cast<size_t>(col_)] = WindowText(editor());
}

bool WinValueGrid::OwnKey(UINT vk, forms::ShiftState shift) {
    switch (vk) {
        case VK_UP:
            if (row_ > 1) SetRow(row_ - 1);
            return true;
        case VK_DOWN:
            if (row_ < RowCount() - 1) {
                SetRow(row_ + 1);
            } else if (options_.addRows && !(Cell(0, row_).empty() && Cell(1, row_).empty())) {
                SetRow(InsertRow(u"", u"", true));
            }
            return true;
        case VK_DELETE:
            if (!shift.ctrl) return false;
            if (options_.deleteRows) DeleteRow(row_);
            return true;
        case VK_INSERT:
            if (!shift.None()) return false;
            if (options_.addRows) SetRow(InsertRow(u"", u"", false));
            return true;
        default: return false;
    }
}

void WinValueGrid::FocusedByKeyboard() {
    ::SetFocus(editor());
    ::SendMessageW(editor(), EM_SETSEL, 0, -1);
}

void WinValueGrid::SetTitles(std::u16string_view keyTitle, std::u16string_view valueTitle) {
    titles_ = {std::u16string(keyTitle), std::u16string(valueTitle)};
    ::InvalidateRect(hwnd(), nullptr, TRUE);
}

void WinValueGrid::SetColWidths(int keyWidth, int valueWidth) {
    widths_ = {keyWidth, valueWidth};
    PlaceEditor();
}

void WinValueGrid::SetRowHeight(int height) {
    rowHeight_ = std::max(height, 1);
    PlaceEditor();
}

void WinValueGrid::SetOptions(const forms::ValueGridOptions& options) {
    options_ = options;
    PlaceEditor();
}

void WinValueGrid::CheckCell(int col, int row) const {
    if (col < 0 || col > 1 || row < 0 || row >= RowCount()) {
        throw std::out_of_range("no cell " + std::to_string(col) + "," + std::to_string(row) + " in the grid");
    }
}

std::u16string WinValueGrid::Cell(int col, int row) const {
    CheckCell(col, row);
    if (row == 0) return titles_[static_cast<size_t>(col)];
    return rows_[static_cast<size_t>(row - 1)][static_cast<size_t>(col)];
}

void WinValueGrid::SetCell(int col, int row, std::u16string_view text) {
    CheckCell(col, row);
    if (row == 0) {
        titles_[static_cast<size_t>(col)].assign(text);
    } else {
        rows_[static_cast<size_t>(row - 1)][static_cast<size_t>(col)].assign(text);
    }
    if (row == row_ && col == col_) {
        PlaceEditor();
    } else {
        ::InvalidateRect(hwnd(), nullptr, TRUE);
    }
}

int WinValueGrid::InsertRow(std::u16string_view key, std::u16string_view value, bool append) {
    GridRow made{std::u16string(key), std::u16string(value)};
    int at = 0;
    if (rows_.size() == 1 && rows_[0][0].empty() && rows_[0][1].empty()) {
        rows_[0] = std::move(made);
        at = 1;
    } else if (append) {
        rows_.push_back(std::move(made));
        at = static_cast<int>(rows_.size());
    } else {
        rows_.insert(rows_.begin() + (row_ - 1), std::move(made));
        at = row_;
    }
    PlaceEditor();
    return at;
}

void WinValueGrid::DeleteRow(int row) {
    if (row < 1 || row >= RowCount()) throw std::out_of_range("no data row " + std::to_string(row) + " in the grid");
    rows_.erase(rows_.begin() + (row - 1));
    if (rows_.empty()) rows_.push_back(GridRow{});
    row_ = std::min(row_, RowCount() - 1);
    PlaceEditor();
}

void WinValueGrid::SetRow(int row) {
    if (row < 1 || row >= RowCount()) throw std::out_of_range("no data row " + std::to_string(row) + " in the grid");
    row_ = row;
    PlaceEditor();
}

void WinValueGrid::SetCol(int col) {
    if (col < 0 || col > 1) throw std::out_of_range("no column " + std::to_string(col) + " in the grid");
    col_ = col;
    PlaceEditor();
}

}  // namespace lumo::win32
