// The edit line as the editors use it: where typed text goes, caret and selection after each
// kind of edit, SelText, the change event and its detaching, focus selection, clipboard, undo.

#include <cctype>
#include <string>
#include <vector>

#include "forms_test_support.h"

namespace lumo::forms_test {
namespace {

namespace vk = forms::vk;

struct Step {
    std::u16string type;  // typed when not empty, else `key` is pressed
    forms::KeyCode key = 0;
    forms::ShiftState shift{};
};
Step Typed(std::u16string text) { return {std::move(text)}; }
Step Key(forms::KeyCode key, forms::ShiftState shift = {}) { return {{}, key, shift}; }

struct EditCase {
    const char* name;
    std::u16string initial;
    int selStart;  // set with the mouse, so the edit's focus selection does not apply
    int selLength;
    bool rightToLeft;
    std::vector<Step> steps;
    std::u16string text;
    int newSelStart;
    int newSelLength;
    int caret;
};

const forms::ShiftState kShift{.shift = true};
const forms::ShiftState kCtrl{.ctrl = true};

const EditCase kEditCases[] = {
    {"typing inserts at the caret, caret after", u"abcd", 2, 0, false, {Typed(u"XY")}, u"abXYcd", 4, 0, 4},
    {"typing replaces the selection", u"abcdef", 1, 3, false, {Typed(u"Z")}, u"aZef", 2, 0, 2},
    {"backspace removes the character before the caret", u"abc", 2, 0, false, {Key(vk::Back)}, u"ac", 1, 0, 1},
    {"backspace at the start does nothing", u"abc", 0, 0, false, {Key(vk::Back)}, u"abc", 0, 0, 0},
    {"backspace removes the selection", u"abcdef", 1, 3, false, {Key(vk::Back)}, u"aef", 1, 0, 1},
    {"delete removes the character after the caret", u"abc", 1, 0, false, {Key(vk::Delete)}, u"ac", 1, 0, 1},
    {"delete at the end does nothing", u"abc", 3, 0, false, {Key(vk::Delete)}, u"abc", 3, 0, 3},
    {"delete removes the selection", u"abcdef", 2, 2, false, {Key(vk::Delete)}, u"abef", 2, 0, 2},
    {"End then typing appends", u"abc", 1, 0, false, {Key(vk::End), Typed(u"X")}, u"abcX", 4, 0, 4},
    {"Home then typing prepends", u"abc", 2, 0, false, {Key(vk::Home), Typed(u"X")}, u"Xabc", 1, 0, 1},
    {"Shift+Home selects back to the start", u"abcd", 3, 0, false, {Key(vk::Home, kShift)}, u"abcd", 0, 3, 0},
    {"Shift+Right extends, typing replaces", u"abcd", 1, 0, false, {Key(vk::Right, kShift), Key(vk::Right, kShift), Typed(u"-")}, u"a-d", 2, 0, 2},
    {"an arrow collapses the selection", u"abcd", 1, 2, false, {Key(vk::Left)}, u"abcd", 2, 0, 2},
    {"Ctrl+A then typing replaces everything", u"abcd", 2, 0, false, {Key('A', kCtrl), Typed(u"z")}, u"z", 1, 0, 1},
    // Right to left: text is stored in logical order whatever the direction shows.
    {"Hebrew typed into a right-to-left line is stored in logical order", u"", 0, 0, true, {Typed(u"שלום")}, u"שלום", 4, 0, 4},
    {"digits between Hebrew letters stay in typing order", u"אב", 1, 0, true, {Typed(u"12")}, u"א12ב", 3, 0, 3},
    {"in a right-to-left line the left arrow moves on", u"אבג", 0, 0, true, {Key(vk::Left), Typed(u"ד")}, u"אדבג", 2, 0, 2},
    {"backspace in a right-to-left line removes the logically previous letter", u"אבג", 2, 0, true, {Key(vk::Back)}, u"אג", 1, 0, 1},
};

class EditCases : public FormTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditCases, TypingAndKeysLeaveTextCaretAndSelection) {
    const auto& c = GetParam();
    edit->SetRightToLeft(c.rightToLeft);
    edit->SetText(c.initial);
    user().Select(u"Edit1", c.selStart, c.selLength);
    for (const auto& step : c.steps) {
        if (!step.type.empty()) {
            user().Type(u"Edit1", step.type);
        } else {
            user().Press(step.key, step.shift);
        }
    }
    user().Then([&](forms::Form&) {
        EXPECT_EQ(edit->Text(), c.text);
        EXPECT_EQ(edit->SelStart(), c.newSelStart);
        EXPECT_EQ(edit->SelLength(), c.newSelLength);
        EXPECT_EQ(edit->CaretPos(), c.caret);
    });
    EXPECT_EQ(RunThenCancel(), forms::ModalResult::Cancel);
}

INSTANTIATE_TEST_SUITE_P(Edit, EditCases, ::testing::ValuesIn(kEditCases), [](const auto& p) {
    std::string name;
    for (const char ch : std::string(p.param.name)) name.push_back(std::isalnum(static_cast<unsigned char>(ch)) != 0 ? ch : '_');
    return name;
});

TEST_F(FormTest, ReadOnlyEditKeepsItsTextButMovesTheCaret) {
    edit->SetText(u"abc");
    edit->SetReadOnly(true);
    int changes = 0;
    edit->OnChange = [&] { ++changes; };
    user().Select(u"Edit1", 1, 0).Type(u"Edit1", u"x").Press(vk::Back).Press(vk::Delete).Press(vk::End).Then([&](forms::Form&) {
        EXPECT_EQ(edit->Text(), u"abc");
        EXPECT_EQ(edit->CaretPos(), 3);
    });
    RunThenCancel();
    EXPECT_EQ(changes, 0);
}

TEST_F(FormTest, SetTextPutsTheCaretAtTheStartAndSignalsOnlyRealChanges) {
    int changes = 0;
    edit->OnChange = [&] { ++changes; };
    edit->SetText(u"abc");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit->CaretPos(), 0);
    EXPECT_EQ(edit->SelLength(), 0);
    edit->SetText(u"abc");
    EXPECT_EQ(changes, 1) << "the same text again is no change";
    edit->Clear();
    EXPECT_EQ(changes, 2);
    edit->Clear();
    EXPECT_EQ(changes, 2);
}

TEST_F(FormTest, SelTextReplacesTheSelectionOrInsertsAtTheCaret) {
    std::vector<std::u16string> seen;
    edit->OnChange = [&] { seen.push_back(edit->Text()); };
    edit->SetText(u"abcdef");
    edit->Select(2, 2);
    EXPECT_EQ(edit->SelText(), u"cd");
    edit->SetSelText(u"°");
    EXPECT_EQ(edit->Text(), u"ab°ef");
    EXPECT_EQ(edit->CaretPos(), 3);
    EXPECT_EQ(edit->SelLength(), 0);
    edit->SetSelText(u"±");  // nothing selected: at the caret
    EXPECT_EQ(edit->Text(), u"ab°±ef");
    EXPECT_EQ(edit->CaretPos(), 4);
    edit->SetSelText(u"");  // nothing selected, nothing inserted: no change
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"abcdef", u"ab°ef", u"ab°±ef"}));
    EXPECT_FALSE(edit->CanUndo()) << "the program's replacement cannot be undone";
}

TEST_F(FormTest, ChangeHandlerDetachedWhileFillingSeesOnlyTheUsersChanges) {
    std::vector<std::u16string> written;
    const auto handler = [&] { written.push_back(edit->Text()); };
    edit->OnChange = handler;
    edit->OnChange = nullptr;  // detached while the program fills the line
    edit->SetText(u"abc");
    edit->OnChange = handler;  // attached again
    user().Click(u"Edit1").Type(u"Edit1", u"d").Press(vk::Back).Press(vk::Back);
    RunThenCancel();
    EXPECT_EQ(written, (std::vector<std::u16string>{u"abcd", u"abc", u"ab"}));
}

TEST_F(FormTest, HandlerMayDetachItselfWhileItRuns) {
    int calls = 0;
    edit->OnChange = [&] {
        ++calls;
        edit->OnChange = nullptr;
    };
    edit->SetText(u"a");
    edit->SetText(u"b");
    EXPECT_EQ(calls, 1);
}

TEST_F(FormTest, KeyboardFocusSelectsAllButAMouseClickDoesNot) {
    auto& second = form->AddEdit({.name = u"Edit2", .bounds = {8, 40, 300, 24}});
    edit->SetText(u"first");
    second.SetText(u"second");
    // The first edit gets the focus when the window opens: all selected, typing replaces.
    // Shift+Tab goes back round the tab order (creation order) to the last edit.
    user().Type(u"Edit1", u"1")
        .Press(vk::Tab, {.shift = true})
        .Then([&](forms::Form& f) {
            EXPECT_EQ(f.ActiveControl(), &second);
            EXPECT_EQ(second.SelText(), u"second");
        })
        .Click(u"Edit1")
        .Type(u"Edit1", u"!");
    RunThenCancel();
    EXPECT_EQ(edit->Text(), u"1!");
}

TEST_F(FormTest, ClipboardKeysCutCopyAndPastePlainText) {
    backend.clipboard().SetText(u"one\r\ntwo");
    edit->SetText(u"abcd");
    user()
        .Select(u"Edit1", 1, 2)
        .Press('C', {.ctrl = true})
        .Then([&](forms::Form&) { EXPECT_EQ(backend.clipboard().Text(), u"bc"); })
        .Press(vk::Delete, {.shift = true})  // cut
        .Then([&](forms::Form&) { EXPECT_EQ(edit->Text(), u"ad"); })
        .Press(vk::End)
        .Press('V', {.ctrl = true});
    RunThenCancel();
    EXPECT_EQ(edit->Text(), u"adbc");
    backend.clipboard().SetText(u"one\r\ntwo");
    edit->SelectAll();
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->Text(), u"one") << "a line break ends the paste into an edit line";
}

TEST_F(FormTest, PasteHandlerTakesThePasteOver) {
    backend.clipboard().SetText(u"xyz");
    int pastes = 0;
    edit->OnPaste = [&] {
        ++pastes;
        edit->SetSelText(u"[" + backend.clipboard().Text() + u"]");
    };
    user().Click(u"Edit1").Press('V', {.ctrl = true}).Press(vk::Insert, {.shift = true});
    RunThenCancel();
    EXPECT_EQ(pastes, 2);
    EXPECT_EQ(edit->Text(), u"[xyz][xyz]");
}

TEST_F(FormTest, UndoTakesBackATypedRunAndRedoes) {
    edit->SetText(u"ab");
    EXPECT_FALSE(edit->CanUndo());
    user().Select(u"Edit1", 2, 0).Type(u"Edit1", u"cd").Press('Z', {.ctrl = true}).Then([&](forms::Form&) {
        EXPECT_EQ(edit->Text(), u"ab");
    });
    user().Press('Z', {.ctrl = true});
    RunThenCancel();
    EXPECT_EQ(edit->Text(), u"abcd");
}

}  // namespace
}  // namespace lumo::forms_test
