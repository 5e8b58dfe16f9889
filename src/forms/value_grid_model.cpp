#include "forms/value_grid_model.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace lumo::forms {

ValueGridModel::ValueGridModel() : rows_(1), readOnly_(1, false) {}

std::size_t ValueGridModel::DataIndex(int row) const {
    if (row < 1 || row >= RowCount()) throw std::out_of_range("no data row " + std::to_string(row) + " in the grid");
    return static_cast<std::size_t>(row - 1);
}

void ValueGridModel::CheckCell(int col, int row) const {
    if (col < 0 || col > 1 || row < 0 || row >= RowCount()) {
        throw std::out_of_range("no cell " + std::to_string(col) + "," + std::to_string(row) + " in the grid");
    }
}

const std::u16string& ValueGridModel::Cell(int col, int row) const {
    CheckCell(col, row);
    const auto c = static_cast<std::size_t>(col);
    return row == 0 ? titles_[c] : rows_[static_cast<std::size_t>(row - 1)][c];
}

void ValueGridModel::SetCell(int col, int row, std::u16string_view text) {
    CheckCell(col, row);
    const auto c = static_cast<std::size_t>(col);
    (row == 0 ? titles_[c] : rows_[static_cast<std::size_t>(row - 1)][c]).assign(text);
}

int ValueGridModel::InsertRow(std::u16string_view key, std::u16string_view value, bool append) {
    GridRow made{std::u16string(key), std::u16string(value)};
    if (rows_.size() == 1 && rows_[0][0].empty() && rows_[0][1].empty()) {
        rows_[0] = std::move(made);
        readOnly_[0] = false;
        return 1;
    }
    if (append) {
        rows_.push_back(std::move(made));
        readOnly_.push_back(false);
        return RowCount() - 1;
    }
    const auto at = static_cast<std::ptrdiff_t>(row_ - 1);
    rows_.insert(rows_.begin() + at, std::move(made));
    readOnly_.insert(readOnly_.begin() + at, false);
    return row_;
}

void ValueGridModel::DeleteRow(int row) {
    const auto at = static_cast<std::ptrdiff_t>(DataIndex(row));
    rows_.erase(rows_.begin() + at);
    readOnly_.erase(readOnly_.begin() + at);
    if (rows_.empty()) {
        rows_.emplace_back();
        readOnly_.push_back(false);
    }
    row_ = std::min(row_, RowCount() - 1);
}

bool ValueGridModel::RowReadOnly(int row) const { return readOnly_[DataIndex(row)]; }

void ValueGridModel::SetRowReadOnly(int row, bool readOnly) { readOnly_[DataIndex(row)] = readOnly; }

void ValueGridModel::SetRow(int row) {
    DataIndex(row);
    row_ = row;
}

void ValueGridModel::SetCol(int col) {
    if (col < 0 || col > 1) throw std::out_of_range("no column " + std::to_string(col) + " in the grid");
    col_ = col;
}

GridKeyOutcome ValueGridModel::UserKey(KeyCode key, ShiftState shift) {
    switch (key) {
        case vk::Up:
            if (row_ == 1) return GridKeyOutcome::Unchanged;
            SetRow(row_ - 1);
            return GridKeyOutcome::Changed;
        case vk::Down:
            if (row_ < RowCount() - 1) {
                SetRow(row_ + 1);
                return GridKeyOutcome::Changed;
            }
            if (!options_.addRows || (Cell(0, row_).empty() && Cell(1, row_).empty())) return GridKeyOutcome::Unchanged;
            SetRow(InsertRow(u"", u"", true));
            return GridKeyOutcome::Changed;
        case vk::Delete:
            if (!shift.ctrl) return GridKeyOutcome::NotMine;
            if (!options_.deleteRows) return GridKeyOutcome::Unchanged;
            DeleteRow(row_);
            return GridKeyOutcome::Changed;
        case vk::Insert:
            if (!shift.None()) return GridKeyOutcome::NotMine;
            if (!options_.addRows) return GridKeyOutcome::Unchanged;
            SetRow(InsertRow(u"", u"", false));
            return GridKeyOutcome::Changed;
        default: return GridKeyOutcome::NotMine;
    }
}

bool ValueGridModel::RefusesCharacter(char16_t ch) const {
    return RowReadOnly(row_) && (ch == 0x08 || (ch >= 0x20 && ch != 0x7F));
}

bool ValueGridModel::RefusesDelete(ShiftState shift) const { return RowReadOnly(row_) && shift.None(); }

}  // namespace lumo::forms
