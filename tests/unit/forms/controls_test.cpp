// The other controls as the editors use them, and finding any of them by designer name.

#include <stdexcept>
#include <string>
#include <vector>

#include "forms/busy_cursor.h"
#include "forms_test_support.h"
#include "headless/user.h"

namespace lumo::forms_test {
namespace {

namespace vk = forms::vk;

TEST_F(FormTest, EveryComponentIsFoundByItsDesignerName) {
    auto& bar = form->AddToolBar({.name = u"ToolBar1", .align = forms::Align::Top});
    auto& lang = form->AddToolButton({.name = u"btnLang", .parent = &bar});
    auto& timer = form->AddTimer(u"tmr3");
    auto& dialog = form->AddSaveDialog(u"SaveDialog1");
    EXPECT_EQ(&form->Find<forms::Edit>(u"Edit1"), edit);
    EXPECT_EQ(&form->Find<forms::ToolButton>(u"btnLang"), &lang);
    EXPECT_EQ(&form->Find<forms::Control>(u"btnOk"), ok);
    EXPECT_EQ(&form->Find<forms::Timer>(u"tmr3"), &timer);
    EXPECT_EQ(form->Find<forms::FileDialog>(u"SaveDialog1").Kind(), forms::FileDialogKind::Save);
    EXPECT_EQ(&form->Find<forms::FileDialog>(u"SaveDialog1"), &dialog);
    EXPECT_EQ(form->FindComponent(u"edit1"), nullptr) << "names are matched exactly";
    EXPECT_THROW(form->Find<forms::Edit>(u"Edit9"), std::out_of_range);
    EXPECT_THROW(form->Find<forms::Memo>(u"Edit1"), std::invalid_argument);
    EXPECT_THROW(form->AddButton({.name = u"btnOk"}), std::invalid_argument) << "names are unique";
    EXPECT_THROW(form->AddTimer(u"Edit1"), std::invalid_argument);
    EXPECT_THROW(form->AddToolButton({.name = u"tbLoose"}), std::invalid_argument) << "a tool button needs a tool bar";
    auto other = backend.CreateForm({.name = u"frmOther"});
    EXPECT_THROW(other->AddEdit({.name = u"EditX", .parent = &bar}), std::invalid_argument) << "a parent of another form";
}

TEST_F(FormTest, GroupedToolButtonsKeepOneDown) {
    auto& bar = form->AddToolBar({.name = u"ToolBar1"});
    auto make = [&](const char16_t* name, bool grouped) -> forms::ToolButton& {
        auto& b = form->AddToolButton({.name = name, .parent = &bar});
        b.SetStyle(forms::ToolButtonStyle::Check);
        b.SetGrouped(grouped);
        return b;
    };
    auto& heb = make(u"btnHeb", true);
    auto& eng = make(u"btnEng", true);
    auto& plain = make(u"btnPlain", false);  // breaks the group
    auto& r = make(u"btnR", true);
    auto& l = make(u"btnL", true);
    heb.SetDown(true);
    r.SetDown(true);
    int engClicks = 0;
    eng.OnClick = [&] { ++engClicks; };
    backend.user()
        .Click(u"btnEng")
        .Then([&](forms::Form&) {
            EXPECT_TRUE(eng.Down());
            EXPECT_FALSE(heb.Down());
            EXPECT_TRUE(r.Down()) << "another group";
        })
        .Click(u"btnEng")
        .Then([&](forms::Form&) { EXPECT_TRUE(eng.Down()) << "the down button of a group stays down"; })
        .Click(u"btnPlain")
        .Click(u"btnPlain")
        .Click(u"btnPlain");
    RunThenCancel();
    EXPECT_EQ(engClicks, 2);
    EXPECT_TRUE(plain.Down());
    l.SetDown(true);  // from the program: releases the group, no click
    EXPECT_FALSE(r.Down());
    EXPECT_TRUE(eng.Down());
    heb.Click();
    EXPECT_FALSE(heb.Down()) << "a program's click changes nothing but runs OnClick";
}

TEST_F(FormTest, CheckBoxClickRunsOnEveryChangeOfState) {
    auto& box = form->AddCheckBox({.name = u"CheckBox1"});
    std::vector<bool> seen;
    box.OnClick = [&] { seen.push_back(box.Checked()); };
    box.SetChecked(true);
    box.SetChecked(true);
    backend.user().Click(u"CheckBox1").Press(vk::Space);
    RunThenCancel();
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
}

TEST_F(FormTest, ComboBoxItemsAndTyping) {
    auto& combo = form->AddComboBox({.name = u"cbxsearch"});
    combo.SetRightToLeft(true);
    combo.SetItems({u"אחד", u"שתיים"});
    int changes = 0;
    combo.OnChange = [&] { ++changes; };
    backend.user()
        .ChooseItem(u"cbxsearch", 1)
        .Then([&](forms::Form&) {
            EXPECT_EQ(combo.Text(), u"שתיים");
            EXPECT_EQ(combo.ItemIndex(), 1);
        })
        .Press(vk::Tab)
        .Press(vk::Tab, {.shift = true})
        .Then([&](forms::Form&) { EXPECT_EQ(combo.SelText(), u"שתיים") << "the keyboard's focus selects the text"; })
        .Type(u"cbxsearch", u"אחד");
    RunThenCancel();
    EXPECT_EQ(combo.Text(), u"אחד");
    EXPECT_EQ(combo.ItemIndex(), 0);
    EXPECT_EQ(changes, 4);
    combo.SetItemIndex(-1);
    EXPECT_EQ(combo.Text(), u"");
    EXPECT_THROW(combo.SetItemIndex(2), std::out_of_range);
}

class GridTest : public FormTest {
protected:
    GridTest() {
        grid = &form->AddValueGrid({.name = u"grid", .bounds = {0, 27, 400, 100}});
        grid->SetTitles(u"Name", u"Value");
        grid->SetOptions({.editKeys = true, .addRows = true, .deleteRows = true, .uniqueKeys = true});
    }
    std::vector<std::u16string> Values() const {
        std::vector<std::u16string> v;
        for (int r = 1; r < grid->RowCount(); ++r) v.push_back(grid->Value(r));
        return v;
    }
    forms::ValueGrid* grid = nullptr;
};

TEST_F(GridTest, EmptyGridShowsOneRowThatTheFirstInsertFills) {
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Cell(0, 0), u"Name");
    EXPECT_EQ(grid->Key(1), u"");
    EXPECT_EQ(grid->InsertRow(u"1", u"a", true), 1);
    EXPECT_EQ(grid->InsertRow(u"2", u"b", true), 2);
    EXPECT_EQ(grid->InsertRow(u"3", u"c", true), 3);
    EXPECT_EQ(grid->DataRowCount(), 3);
    EXPECT_EQ(Values(), (std::vector<std::u16string>{u"a", u"b", u"c"}));
    grid->SetCell(0, 1, u"");
    grid->SetCell(1, 1, u"");
    EXPECT_EQ(grid->InsertRow(u"x", u"y", true), 4) << "only a grid's single empty row is reused";
    EXPECT_THROW(grid->Cell(2, 1), std::out_of_range);
    EXPECT_THROW(grid->Cell(1, 5), std::out_of_range);
}

TEST_F(GridTest, TypingReplacesTheCurrentValueAndDeletingARowShiftsTheRest) {
    grid->InsertRow(u"1", u"a", true);
    grid->InsertRow(u"2", u"b", true);
    grid->InsertRow(u"3", u"c", true);
    backend.user()
        .Type(u"grid", u"שלום")
        .Then([&](forms::Form&) { EXPECT_EQ(grid->Value(1), u"שלום") << "the cell takes the typing at once"; })
        .Press(vk::Back)
        .Press(vk::Down)
        .Press(vk::Delete, {.ctrl = true})  // deletes row 2
        .Then([&](forms::Form&) { EXPECT_EQ(grid->Row(), 2); })
        .Type(u"grid", u"C");
    RunThenCancel();
    EXPECT_EQ(Values(), (std::vector<std::u16string>{u"שלו", u"C"}));
    EXPECT_EQ(grid->Key(2), u"3");
}

TEST_F(GridTest, RowsAddedByKeysAndKeysOnlyEditableWhenAllowed) {
    grid->InsertRow(u"1", u"a", true);
    grid->SetOptions({});
    backend.user().SelectCell(u"grid", 0, 1).Type(u"grid", u"x").Press(vk::Down).Press(vk::Insert).Press(vk::Delete, {.ctrl = true});
    RunThenCancel();
    EXPECT_EQ(grid->Key(1), u"1") << "the keys column is read-only";
    EXPECT_EQ(grid->DataRowCount(), 1) << "no rows added or deleted without the options";
    grid->SetOptions({.addRows = true});
    backend.user().SelectCell(u"grid", 1, 1).Press(vk::Down).Type(u"grid", u"new").Press(vk::Insert);
    RunThenCancel();
    EXPECT_EQ(Values(), (std::vector<std::u16string>{u"a", u"", u"new"}));
    EXPECT_EQ(grid->Row(), 2);
}

// A click into a cell selects it; the current cell has its editor over it, where a click
// places the caret as the platform's edit control does, so the scripts may not click it.
TEST_F(GridTest, SelectCellNeedsACellOtherThanTheCurrentOne) {
    grid->InsertRow(u"1", u"a", true);
    grid->InsertRow(u"2", u"b", true);
    const struct {
        int col, row;
        const char* message;
    } cases[] = {
        {1, 3, "SelectCell 1,3 in grid: the grid has no such cell"},
        {2, 1, "the grid has no such cell"},
        {1, 0, "the grid has no such cell"},
        {1, 1, "SelectCell 1,1 in grid: it is the current cell"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        user().Clear();
        user().SelectCell(u"grid", c.col, c.row);
        try {
            form->ShowModal();
            ADD_FAILURE() << "no script error";
        } catch (const headless::ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    user().Clear();
    user().SelectCell(u"grid", 0, 2).SelectCell(u"grid", 1, 2).Type({}, u"c");
    RunThenCancel();
    EXPECT_EQ(Values(), (std::vector<std::u16string>{u"a", u"c"})) << "the cell another click selected takes the typing";
}

TEST_F(FormTest, SpinStatusBarAndBusyCursor) {
    auto& spin = form->AddSpinButton({.name = u"btn1"});
    int step = 0;
    spin.OnUpClick = [&] { ++step; };
    spin.OnDownClick = [&] { --step; };
    backend.user().ClickDown(u"btn1").ClickDown(u"btn1").ClickUp(u"btn1");
    RunThenCancel();
    EXPECT_EQ(step, -1);

    auto& status = form->AddStatusBar({.name = u"StatusBar1", .align = forms::Align::Bottom});
    status.SetPanelWidths({170, 50});
    status.SetPanelText(0, u"Windows Screen Editor");
    EXPECT_EQ(status.PanelCount(), 2);
    EXPECT_EQ(status.PanelWidth(1), 50);
    EXPECT_EQ(status.PanelText(0), u"Windows Screen Editor");
    EXPECT_THROW(status.SetPanelText(2, u"x"), std::out_of_range);

    {
        forms::BusyCursor busy(backend);
        forms::BusyCursor nested(backend);
        EXPECT_EQ(backend.busyDepth(), 2);
    }
    EXPECT_EQ(backend.busyDepth(), 0);
    EXPECT_EQ(backend.busyShown(), 1);
}

TEST_F(FormTest, AlignedControlsShareTheClientArea) {
    auto& bar = form->AddToolBar({.name = u"ToolBar1", .bounds = {0, 0, 10, 29}, .align = forms::Align::Top});
    auto& bottom = form->AddPanel({.name = u"Panel1", .bounds = {0, 0, 10, 32}, .align = forms::Align::Bottom});
    auto& right = form->AddPanel({.name = u"Panel2", .parent = &bottom, .bounds = {0, 0, 158, 10}, .align = forms::Align::Right});
    auto& memo = form->AddMemo({.name = u"Memo1", .align = forms::Align::Client});
    EXPECT_EQ(bar.GetBounds(), (forms::Bounds{0, 0, 400, 29}));
    EXPECT_EQ(bottom.GetBounds(), (forms::Bounds{0, 168, 400, 32}));
    EXPECT_EQ(right.GetBounds(), (forms::Bounds{242, 0, 158, 32}));
    EXPECT_EQ(memo.GetBounds(), (forms::Bounds{0, 29, 400, 139}));
    form->SetClientSize({600, 300});
    EXPECT_EQ(memo.GetBounds(), (forms::Bounds{0, 29, 600, 239}));
    EXPECT_EQ(right.GetBounds(), (forms::Bounds{442, 0, 158, 32}));
    bar.SetVisible(false);
    EXPECT_EQ(memo.GetBounds(), (forms::Bounds{0, 0, 600, 268}));
}

TEST(ScreenTest, MonitorAtAndPrimary) {
    headless::Backend backend;
    backend.screenSettings().SetMonitors({{{-1280, 0, 0, 1024}, {-1280, 0, 0, 1024}, false}, {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
    backend.screenSettings().SetPixelsPerInch(120);
    const forms::Screen& screen = backend.screen();
    EXPECT_EQ(screen.PixelsPerInch(), 120);
    EXPECT_EQ(screen.MonitorAt({-1, 5})->bounds.left, -1280);
    EXPECT_FALSE(screen.MonitorAt({0, 1080}).has_value());
    EXPECT_TRUE(screen.Primary()->primary);
}

}  // namespace
}  // namespace lumo::forms_test
