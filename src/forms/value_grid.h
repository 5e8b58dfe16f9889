#pragma once
// A name/value grid: a title row, then one row per key and value (the platform's value list
// editor). Column 0 holds the keys, column 1 the values; row 0 is the title row, data rows
// count from 1.
//
// A grid without data shows one empty data row, so RowCount is never below 2. The current cell
// has an editor: typing goes into the cell's text at once (Cell reads it back straight away);
// when the current cell changes the new cell's text is selected, so typing replaces it.
//
// Keys from the user: Up and Down move the current row (Left and Right the caret in the cell's
// editor), Ctrl+Delete deletes the current row (when rows may be deleted), Insert inserts an
// empty row before it and Down on a filled last row appends one (when rows may be added).
// Enter, Esc and Tab stay the form's dialog keys.
//
// Right to left the grid is mirrored: the keys column at the right edge, the values column on
// its left, texts right-aligned and read right to left. A change of direction while the grid
// is shown moves the columns and the editor, which keeps its text.

#include <string>
#include <string_view>

#include "forms/control.h"

namespace lumo::forms {

struct ValueGridOptions {
    bool editKeys = false;    // the keys column can be edited (the values column always can)
    bool addRows = false;
    bool deleteRows = false;
    bool uniqueKeys = false;  // kept for the platform grid; the headless grid does not check it
};

class ValueGrid : public Control {
public:
    virtual void SetTitles(std::u16string_view keyTitle, std::u16string_view valueTitle) = 0;
    virtual void SetColWidths(int keyWidth, int valueWidth) = 0;
    virtual void SetRowHeight(int height) = 0;
    virtual ValueGridOptions Options() const = 0;
    virtual void SetOptions(const ValueGridOptions& options) = 0;

    // Rows with the title row.
    virtual int RowCount() const = 0;
    int DataRowCount() const { return RowCount() - 1; }
    // Cells[col, row]: std::out_of_range outside the grid. Writing into the empty row of a
    // grid without data makes it a data row.
    virtual std::u16string Cell(int col, int row) const = 0;
    virtual void SetCell(int col, int row, std::u16string_view text) = 0;
    std::u16string Key(int row) const { return Cell(0, row); }
    std::u16string Value(int row) const { return Cell(1, row); }

    // Adds a row and returns its number. When the grid's only data row is empty (no key, no
    // value), that row takes the key and value; otherwise the row is appended at the end
    // (`append`) or inserted before the current row.
    virtual int InsertRow(std::u16string_view key, std::u16string_view value, bool append) = 0;
    // Removes data row `row`; the grid keeps one empty row when it was the last.
    virtual void DeleteRow(int row) = 0;

    // A read-only data row: the user cannot change its cells (typing, Backspace, Delete, cut
    // and paste are refused with the platform's beep); the program still can. The flag stays
    // with its row. std::out_of_range for a row that does not exist.
    virtual bool RowReadOnly(int row) const = 0;
    virtual void SetRowReadOnly(int row, bool readOnly) = 0;

    // The current cell.
    virtual int Row() const = 0;
    virtual void SetRow(int row) = 0;
    virtual int Col() const = 0;
    virtual void SetCol(int col) = 0;

protected:
    using Control::Control;
};

}  // namespace lumo::forms
