#pragma once
// The value grid's data and rules, shared by every window backend: the title row, the data rows
// with their read-only flags, the current cell, and what the user's keys do to them. A backend
// keeps only what it shows (painting, its cell editor, scrolling) and calls these after each
// change to show it.
//
// The grid always holds at least one data row: a grid without data holds one empty row, which
// the first inserted row fills (see forms/value_grid.h for the interface these rules serve).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "forms/keys.h"
#include "forms/value_grid.h"

namespace lumo::forms {

// What a key did to the grid.
enum class GridKeyOutcome {
    NotMine,    // the grid has no rule for it: the cell's editor or the form takes it
    Unchanged,  // taken, nothing changed (Up on the first row, Insert where rows cannot be added)
    Changed,    // taken; the current cell or the rows changed
};

class ValueGridModel {
public:
    ValueGridModel();

    const ValueGridOptions& Options() const { return options_; }
    void SetOptions(const ValueGridOptions& options) { options_ = options; }

    // Rows with the title row (never below 2).
    int RowCount() const { return static_cast<int>(rows_.size()) + 1; }
    // Column 0 the keys, 1 the values; row 0 the titles. std::out_of_range outside the grid.
    const std::u16string& Cell(int col, int row) const;
    void SetCell(int col, int row, std::u16string_view text);
    // The current cell's text as the user typed it.
    void SetCurrentCell(std::u16string_view text) { SetCell(col_, row_, text); }

    // Fills the only data row when it is empty, else appends (`append`) or inserts before the
    // current row; returns the row. The current row stays where it was.
    int InsertRow(std::u16string_view key, std::u16string_view value, bool append);
    // Removes a data row; the last one leaves an empty row behind. The current row stays on the
    // grid.
    void DeleteRow(int row);
    bool RowReadOnly(int row) const;
    void SetRowReadOnly(int row, bool readOnly);

    int Row() const { return row_; }
    void SetRow(int row);
    int Col() const { return col_; }
    void SetCol(int col);

    // Whether the user may change the current cell: the values column, the keys column when the
    // options allow, and never in a read-only row.
    bool Editable() const { return (col_ == 1 || options_.editKeys) && !RowReadOnly(row_); }

    // The user's keys for rows: Up and Down move the current row, Down on a filled last row
    // appends an empty one (when rows may be added), Insert inserts an empty row before the
    // current one (when rows may be added), Ctrl+Delete deletes the current row (when rows may
    // be deleted). Every other key is NotMine.
    GridKeyOutcome UserKey(KeyCode key, ShiftState shift);

    // A change the user tries in a read-only row, which the backend refuses with the platform's
    // beep: a typed character or Backspace, or Delete with no modifier.
    bool RefusesCharacter(char16_t ch) const;
    bool RefusesDelete(ShiftState shift) const;

private:
    using GridRow = std::array<std::u16string, 2>;
    void CheckCell(int col, int row) const;
    // The index into rows_ of data row `row`; std::out_of_range when there is none.
    std::size_t DataIndex(int row) const;

    ValueGridOptions options_;
    std::array<std::u16string, 2> titles_;
    std::vector<GridRow> rows_;
    std::vector<bool> readOnly_;  // per data row, beside rows_
    int row_ = 1;
    int col_ = 1;
};

}  // namespace lumo::forms
