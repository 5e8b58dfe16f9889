// The value grid's rules, which both window backends take from the model: rows from keys, the
// empty-row model, read-only rows and the errors for cells that are not there.

#include "forms/value_grid_model.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace lumo::forms {
namespace {

using Rows = std::vector<std::u16string>;  // "key=value" per data row

Rows RowsOf(const ValueGridModel& grid) {
    Rows rows;
    for (int row = 1; row < grid.RowCount(); ++row) rows.push_back(grid.Cell(0, row) + u"=" + grid.Cell(1, row));
    return rows;
}

ValueGridModel GridOf(const Rows& rows, int current, ValueGridOptions options) {
    ValueGridModel grid;
    grid.SetOptions(options);
    for (const auto& row : rows) {
        const auto eq = row.find(u'=');
        grid.InsertRow(row.substr(0, eq), row.substr(eq + 1), true);
    }
    grid.SetRow(current);
    return grid;
}

constexpr ShiftState kNone{};
constexpr ShiftState kCtrl{.ctrl = true};
constexpr ShiftState kShift{.shift = true};
constexpr ValueGridOptions kFixed{};
constexpr ValueGridOptions kEditable{.editKeys = true, .addRows = true, .deleteRows = true};

struct KeyCase {
    const char* what;
    Rows before;
    int row;
    ValueGridOptions options;
    KeyCode key;
    ShiftState shift;
    GridKeyOutcome outcome;
    Rows after;
    int rowAfter;
};

TEST(ValueGridModel, KeysMoveAddAndDeleteRowsAsTheOptionsAllow) {
    const KeyCase cases[] = {
        {"Up moves a row up", {u"a=1", u"b=2"}, 2, kFixed, vk::Up, kNone, GridKeyOutcome::Changed, {u"a=1", u"b=2"}, 1},
        {"Up on the first row is taken, nothing moves", {u"a=1"}, 1, kEditable, vk::Up, kNone, GridKeyOutcome::Unchanged, {u"a=1"}, 1},
        {"Down moves a row down", {u"a=1", u"b=2"}, 1, kFixed, vk::Down, kNone, GridKeyOutcome::Changed, {u"a=1", u"b=2"}, 2},
        {"Down on a filled last row appends one", {u"a=1"}, 1, kEditable, vk::Down, kNone, GridKeyOutcome::Changed, {u"a=1", u"="}, 2},
        {"Down on a last row with a key only appends too", {u"a="}, 1, kEditable, vk::Down, kNone, GridKeyOutcome::Changed, {u"a=", u"="}, 2},
        {"Down on an empty last row appends nothing", {u"a=1", u"="}, 2, kEditable, vk::Down, kNone, GridKeyOutcome::Unchanged, {u"a=1", u"="}, 2},
        {"Down on the last row of a fixed grid", {u"a=1"}, 1, kFixed, vk::Down, kNone, GridKeyOutcome::Unchanged, {u"a=1"}, 1},
        {"Insert puts an empty row before the current one", {u"a=1", u"b=2"}, 2, kEditable, vk::Insert, kNone, GridKeyOutcome::Changed, {u"a=1", u"=", u"b=2"}, 2},
        {"Insert in a fixed grid is taken, nothing added", {u"a=1"}, 1, kFixed, vk::Insert, kNone, GridKeyOutcome::Unchanged, {u"a=1"}, 1},
        {"Shift+Insert is the editor's paste", {u"a=1"}, 1, kEditable, vk::Insert, kShift, GridKeyOutcome::NotMine, {u"a=1"}, 1},
        {"Ctrl+Delete deletes the current row", {u"a=1", u"b=2", u"c=3"}, 2, kEditable, vk::Delete, kCtrl, GridKeyOutcome::Changed, {u"a=1", u"c=3"}, 2},
        {"Ctrl+Delete on the last row moves up", {u"a=1", u"b=2"}, 2, kEditable, vk::Delete, kCtrl, GridKeyOutcome::Changed, {u"a=1"}, 1},
        {"Ctrl+Delete of the only row leaves an empty one", {u"a=1"}, 1, kEditable, vk::Delete, kCtrl, GridKeyOutcome::Changed, {u"="}, 1},
        {"Ctrl+Delete in a fixed grid is taken, nothing deleted", {u"a=1"}, 1, kFixed, vk::Delete, kCtrl, GridKeyOutcome::Unchanged, {u"a=1"}, 1},
        {"Delete is the editor's", {u"a=1"}, 1, kEditable, vk::Delete, kNone, GridKeyOutcome::NotMine, {u"a=1"}, 1},
        {"Left is the editor's", {u"a=1"}, 1, kEditable, vk::Left, kNone, GridKeyOutcome::NotMine, {u"a=1"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto grid = GridOf(c.before, c.row, c.options);
        EXPECT_EQ(grid.UserKey(c.key, c.shift), c.outcome);
        EXPECT_EQ(RowsOf(grid), c.after);
        EXPECT_EQ(grid.Row(), c.rowAfter);
    }
}

TEST(ValueGridModel, AGridWithoutDataHoldsOneEmptyRowThatTheFirstRowFills) {
    ValueGridModel grid;
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(RowsOf(grid), Rows{u"="});
    grid.SetRowReadOnly(1, true);
    EXPECT_EQ(grid.InsertRow(u"TAG", u"v", false), 1);  // fills the empty row, read-only no more
    EXPECT_FALSE(grid.RowReadOnly(1));
    EXPECT_EQ(grid.InsertRow(u"NEXT", u"w", false), 1);  // before the current row
    EXPECT_EQ(RowsOf(grid), (Rows{u"NEXT=w", u"TAG=v"}));

    // Typed text goes into the current cell; a key typed into the empty row makes it a row.
    ValueGridModel typed;
    typed.SetCol(0);
    typed.SetCurrentCell(u"K");
    EXPECT_EQ(typed.InsertRow(u"L", u"", true), 2);
}

TEST(ValueGridModel, ReadOnlyRowsRefuseTheUsersChangesAndStayWithTheirRow) {
    auto grid = GridOf({u"a=1", u"b=2"}, 2, kEditable);
    grid.SetRowReadOnly(2, true);
    EXPECT_FALSE(grid.Editable());
    EXPECT_TRUE(grid.RefusesCharacter(u'x'));
    EXPECT_TRUE(grid.RefusesCharacter(0x08));  // Backspace
    EXPECT_FALSE(grid.RefusesCharacter(0x7F));  // Ctrl+Backspace's character types nothing anyway
    EXPECT_FALSE(grid.RefusesCharacter(0x03));  // Ctrl+C copies
    EXPECT_TRUE(grid.RefusesDelete(kNone));
    EXPECT_FALSE(grid.RefusesDelete(kCtrl));  // deleting the row is the grid's rule, not an edit

    grid.SetRow(1);
    EXPECT_EQ(grid.UserKey(vk::Insert, kNone), GridKeyOutcome::Changed);
    EXPECT_FALSE(grid.RowReadOnly(2));
    EXPECT_TRUE(grid.RowReadOnly(3));  // moved down with "b"
    EXPECT_FALSE(grid.RefusesCharacter(u'x'));

    // The keys column is the user's only when the options say so.
    auto fixedKeys = GridOf({u"a=1"}, 1, kFixed);
    fixedKeys.SetCol(0);
    EXPECT_FALSE(fixedKeys.Editable());
    fixedKeys.SetCol(1);
    EXPECT_TRUE(fixedKeys.Editable());
}

TEST(ValueGridModel, CellsAndRowsOutsideTheGridAreErrors) {
    auto grid = GridOf({u"a=1"}, 1, kEditable);
    EXPECT_THROW(grid.Cell(2, 1), std::out_of_range);
    EXPECT_THROW(grid.Cell(0, 2), std::out_of_range);
    EXPECT_THROW(grid.SetCell(-1, 1, u"x"), std::out_of_range);
    EXPECT_THROW(grid.SetRow(0), std::out_of_range);  // the title row is no current row
    EXPECT_THROW(grid.SetRow(2), std::out_of_range);
    EXPECT_THROW(grid.SetCol(2), std::out_of_range);
    EXPECT_THROW(grid.DeleteRow(0), std::out_of_range);
    EXPECT_THROW(grid.RowReadOnly(2), std::out_of_range);
    grid.SetCell(1, 0, u"Value");  // the titles are cells of row 0
    EXPECT_EQ(grid.Cell(1, 0), u"Value");
    EXPECT_EQ(RowsOf(grid), Rows{u"a=1"});
}

}  // namespace
}  // namespace lumo::forms
