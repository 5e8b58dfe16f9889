#pragma once
// The name/value grid of the Win32 forms backend: a window of our own class that draws the
// title row and the rows, with an EDIT over the current cell as its editor.

#include <windows.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "forms/value_grid.h"
#include "win32/forms/form_win.h"
#include "win32/forms/window_win.h"

namespace lumo::win32 {

class WinValueGrid final : public WinControl<forms::ValueGrid>, public Window<WinValueGrid> {
public:
    static constexpr WindowClass kClass{L"LumoValueGrid", COLOR_WINDOW};
    // The editor's notifications while the grid is being made or destroyed go nowhere.
    static LRESULT Unbound(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    WinValueGrid(WinForm& form, const forms::ControlSpec& spec);

    void SetTitles(std::u16string_view keyTitle, std::u16string_view valueTitle) override;
    void SetColWidths(int keyWidth, int valueWidth) override;
    void SetRowHeight(int height) override;
    forms::ValueGridOptions Options() const override { return options_; }
    void SetOptions(const forms::ValueGridOptions& options) override;
    int RowCount() const override { return static_cast<int>(rows_.size()) + 1; }
    std::u16string Cell(int col, int row) const override;
    void SetCell(int col, int row, std::u16string_view text) override;
    int InsertRow(std::u16string_view key, std::u16string_view value, bool append) override;
    void DeleteRow(int row) override;
    int Row() const override { return row_; }
    void SetRow(int row) override;
    int Col() const override { return col_; }
    void SetCol(int col) override;

    void Command(WORD code, WORD id) override;
    bool OwnKey(UINT vk, forms::ShiftState shift) override;
    void FocusedByKeyboard() override;

    // The window's own messages.
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    HWND editor() const { return editor_.get(); }

private:
    using GridRow = std::array<std::u16string, 2>;
    void CheckCell(int col, int row) const;
    bool Editable() const { return col_ == 1 || options_.editKeys; }
    // Puts the editor over the current cell with the cell's text, all selected.
    void PlaceEditor();
    void Paint(HDC dc) const;
    RECT CellRect(int col, int row) const;

    std::array<std::u16string, 2> titles_{};
    std::array<int, 2> widths_{120, 200};
    int rowHeight_ = 20;
    forms::ValueGridOptions options_{};
    std::vector<GridRow> rows_{GridRow{}};
    int row_ = 1;
    int col_ = 1;
    bool placing_ = false;
    HFONT shownFont_ = nullptr;  // WM_SETFONT's, owned by whoever set it
    UniqueHwnd editor_;
};

}  // namespace lumo::win32
