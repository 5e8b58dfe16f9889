#pragma once
// The name/value grid of the Win32 forms backend: a window of our own class that draws the
// title row and the rows, with an EDIT over the current cell as its editor.
//
// Layout: the title row stays on top and the data rows below it scroll (a vertical scroll bar
// when they do not all fit; the current row is kept in view). Left to right, the names column
// starts at the left edge and the values column follows it; right to left the grid is mirrored:
// the names column starts at the right edge, the values column is on its left, texts are
// right-aligned with right-to-left reading and the scroll bar is on the left. A change of
// direction while the grid is shown lays it out again and makes the editor again (the EDIT
// takes its alignment when it is made), keeping its text, selection and focus.
//
// Keys: the form's loop runs the dialog keys first (Enter, Esc and Tab leave the editor to
// the form), then OwnKey takes Up and Down (the current row), Insert and Ctrl+Delete (rows, as
// the options allow); the rest go to the editor. Typing goes into the cell at once (EN_CHANGE),
// so a value being typed is there whatever ends the dialog.

#include <windows.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "forms/value_grid.h"
#include "forms/value_grid_model.h"
#include "win32/forms/form_win.h"
#include "win32/forms/forms_win.h"
#include "win32/forms/subclass_win.h"
#include "win32/forms/window_win.h"

namespace lumo::win32 {

class WinValueGrid final : public WinControl<forms::ValueGrid>, public Window<WinValueGrid> {
public:
    static constexpr WindowClass kClass{kValueGridWindowClass, COLOR_WINDOW};
    // The editor's notifications while the grid is being made or destroyed go nowhere.
    static LRESULT Unbound(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    WinValueGrid(WinForm& form, const forms::ControlSpec& spec);
    ~WinValueGrid() override;

    void SetTitles(std::u16string_view keyTitle, std::u16string_view valueTitle) override;
    void SetColWidths(int keyWidth, int valueWidth) override;
    void SetRowHeight(int height) override;
    forms::ValueGridOptions Options() const override { return model_.Options(); }
    void SetOptions(const forms::ValueGridOptions& options) override;
    int RowCount() const override { return model_.RowCount(); }
    std::u16string Cell(int col, int row) const override { return model_.Cell(col, row); }
    void SetCell(int col, int row, std::u16string_view text) override;
    int InsertRow(std::u16string_view key, std::u16string_view value, bool append) override;
    void DeleteRow(int row) override;
    bool RowReadOnly(int row) const override { return model_.RowReadOnly(row); }
    void SetRowReadOnly(int row, bool readOnly) override;
    int Row() const override { return model_.Row(); }
    void SetRow(int row) override;
    int Col() const override { return model_.Col(); }
    void SetCol(int col) override;

    void Command(WORD code, WORD id) override;
    bool OwnKey(UINT vk, forms::ShiftState shift) override;
    void FocusedByKeyboard() override;
    void SetRightToLeftImpl(bool rightToLeft) override;

    // The window's own messages.
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    HWND editor() const { return editor_.get(); }

private:
    // The editor takes typing where the user may change the cell.
    void UpdateEditorReadOnly();

    // ---- Geometry, in the grid's client area ----
    int ClientWidth() const;
    // Data rows that fit below the title row (at least one).
    int VisibleRows() const;
    bool RowInView(int row) const { return row >= topRow_ && row < topRow_ + VisibleRows(); }
    bool CurrentRowInView() const { return RowInView(model_.Row()); }
    // Where a cell is drawn (mirrored right to left); rows above the first shown get an empty
    // rectangle.
    RECT CellRect(int col, int row) const;
    // The cell under a point; false for none (the title row, past the columns or the rows).
    bool CellAt(POINT at, int& col, int& row) const;

    // ---- Scrolling ----
    void ScrollTo(int topRow);
    // Scrolls as little as needed for `row` to be in view.
    void ShowRow(int row);
    void UpdateScrollBar();
    void Scrolled(WORD request);
    void Wheel(short delta);

    // ---- The editor ----
    // Makes the EDIT for the current direction, with the old one's text, selection and focus.
    void MakeEditor();
    // Where the editor goes: over the current cell, inside its frame (out of sight while the row
    // is scrolled away).
    RECT EditorPlace() const;
    void MoveEditor();
    // The current cell's text into the editor, all selected; read-only where it cannot be edited.
    void LoadEditor();
    // The current cell changed (or its row moved): in view, editor over it with its text.
    void CurrentCellChanged();
    void Click(POINT at);
    // The editor's messages: a change the user tries in a read-only row is refused with a beep.
    LRESULT EditorMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // kGridCellRectMessage.
    LRESULT AnswerCellRect(WPARAM col, LPARAM row);

    void Paint(HDC dc) const;

    std::array<int, 2> widths_{120, 200};
    int rowHeight_ = 20;
    forms::ValueGridModel model_;
    int topRow_ = 1;  // the first data row shown
    int wheel_ = 0;   // wheel movement not yet turned into rows
    bool placing_ = false;
    HFONT shownFont_ = nullptr;  // WM_SETFONT's, owned by whoever set it
    UniqueHwnd editor_;
    WindowSubclass editorHook_;  // after editor_: let go of before the window goes
};

}  // namespace lumo::win32
