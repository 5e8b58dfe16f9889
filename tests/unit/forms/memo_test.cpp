// The memo: its line list as the platform's memo keeps it, line editing, Enter and Backspace
// across line breaks, positions, suspended redrawing, and clipboard commands taken over by the
// memo's owner.

#include <string>
#include <vector>

#include "forms_test_support.h"

namespace lumo::forms_test {
namespace {

namespace vk = forms::vk;
using Lines = std::vector<std::u16string>;

class MemoTest : public FormTest {
protected:
    MemoTest() { memo = &form->AddMemo({.name = u"Memo1", .bounds = {8, 40, 380, 100}}); }
    forms::Memo* memo = nullptr;
};

struct LinesCase {
    std::u16string text;
    Lines lines;
};

class MemoLines : public MemoTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(MemoLines, AFinalLineBreakMakesNoEmptyLine) {
    memo->SetText(GetParam().text);
    EXPECT_EQ(memo->LineCount(), static_cast<int>(GetParam().lines.size()));
    EXPECT_EQ(memo->Lines(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Memo, MemoLines,
                         ::testing::Values(LinesCase{u"", {}}, LinesCase{u"a", {u"a"}}, LinesCase{u"a\r\n", {u"a"}},
                                           LinesCase{u"a\r\nb", {u"a", u"b"}}, LinesCase{u"a\r\nb\r\n", {u"a", u"b"}},
                                           LinesCase{u"\r\n", {u""}}, LinesCase{u"a\r\n\r\n", {u"a", u""}},
                                           LinesCase{u"a\r\n\r\nb", {u"a", u"", u"b"}}));

TEST_F(MemoTest, AddLineAndSetLinesFollowTheLineBreaks) {
    int changes = 0;
    memo->OnChange = [&] { ++changes; };
    memo->AddLine(u"a");
    memo->AddLine(u"b");
    EXPECT_EQ(memo->Text(), u"a\r\nb\r\n");
    EXPECT_EQ(changes, 2);
    memo->SetText(u"x");
    memo->AddLine(u"y");
    EXPECT_EQ(memo->Text(), u"x\r\ny");
    memo->SetLines({u"1", u"", u"3"});
    EXPECT_EQ(memo->Text(), u"1\r\n\r\n3\r\n");
    EXPECT_EQ(memo->LineCount(), 3);
    memo->SetLines({});
    EXPECT_EQ(memo->LineCount(), 0);
}

TEST_F(MemoTest, SetLineReplacesOneLineAndKeepsTheOthers) {
    memo->SetLines({u"one", u"two", u"three"});
    int changes = 0;
    memo->OnChange = [&] { ++changes; };
    memo->SetLine(1, u"2");
    EXPECT_EQ(memo->Lines(), (Lines{u"one", u"2", u"three"}));
    EXPECT_EQ(memo->CaretPos(), memo->LineIndex(1) + 1);
    memo->SetLine(1, u"2");
    EXPECT_EQ(changes, 1);
    EXPECT_THROW(memo->SetLine(3, u"x"), std::out_of_range);
    EXPECT_THROW(memo->Line(-1), std::out_of_range);
}

TEST_F(MemoTest, PositionsCountALineBreakAsTwo) {
    memo->SetLines({u"ab", u"cde"});
    EXPECT_EQ(memo->LineIndex(0), 0);
    EXPECT_EQ(memo->LineIndex(1), 4);
    EXPECT_EQ(memo->LineIndex(2), 9) << "the empty line after the final line break";
    EXPECT_EQ(memo->LineIndex(3), -1);
    EXPECT_EQ(memo->LineFromChar(3), 0);
    EXPECT_EQ(memo->LineFromChar(4), 1);
    memo->SetSelStart(6);
    EXPECT_EQ(memo->CaretPosition(), (forms::TextPosition{1, 2}));
    memo->SetSelStart(3);  // between CR and LF: back before the line break
    EXPECT_EQ(memo->CaretPos(), 2);
}

TEST_F(MemoTest, EnterBreaksTheLineAndBackspaceJoinsItAgain) {
    memo->SetLines({u"abcd"});
    user()
        .Select(u"Memo1", 2, 0)
        .Press(vk::Return)
        .Then([&](forms::Form& f) {
            EXPECT_EQ(memo->Lines(), (Lines{u"ab", u"cd"}));
            EXPECT_EQ(memo->CaretPosition(), (forms::TextPosition{1, 0}));
            EXPECT_EQ(f.GetModalResult(), forms::ModalResult::None) << "a memo takes Enter; the default button does not";
        })
        .Press(vk::Back)
        .Then([&](forms::Form&) { EXPECT_EQ(memo->Lines(), (Lines{u"abcd"})); })
        .Press(vk::End)
        .Press(vk::Delete)
        .Then([&](forms::Form&) { EXPECT_EQ(memo->Text(), u"abcd") << "Delete took the final line break as one"; })
        .Press(vk::Escape)
        .Then([&](forms::Form& f) { EXPECT_EQ(f.GetModalResult(), forms::ModalResult::None) << "a memo takes Esc too"; })
        .Click(u"btnCancel");
    EXPECT_EQ(form->ShowModal(), forms::ModalResult::Cancel);
}

TEST_F(MemoTest, WithoutWantReturnsEnterGoesToTheDefaultButton) {
    memo->SetWantReturns(false);
    user().Click(u"Memo1").Press(vk::Return);
    EXPECT_EQ(form->ShowModal(), forms::ModalResult::Ok);
    EXPECT_EQ(memo->Text(), u"");
}

TEST_F(MemoTest, UpAndDownKeepTheColumn) {
    memo->SetLines({u"abcdef", u"xy", u"123456"});
    user().Select(u"Memo1", 4, 0).Press(vk::Down).Type(u"Memo1", u"!").Press(vk::Down).Type(u"Memo1", u"?");
    user().Click(u"btnCancel");
    form->ShowModal();
    EXPECT_EQ(memo->Lines(), (Lines{u"abcdef", u"xy!", u"123?456"}));
}

// The multiline editor's memo starts right to left and is switched while the user types: the
// switch keeps the text, the caret and the undo step, and the alignment stays in the reading
// order.
TEST_F(MemoTest, DirectionComesFromTheFormAndChangesKeepTheUndoStep) {
    auto rtlForm = backend.CreateForm({.name = u"frmRtl", .rightToLeft = true});
    auto& rtlMemo = rtlForm->AddMemo({.name = u"Memo1"});
    EXPECT_TRUE(rtlMemo.RightToLeft());
    EXPECT_TRUE(rtlForm->AddEdit({.name = u"Edit1"}).RightToLeft());
    EXPECT_FALSE(memo->RightToLeft());
    EXPECT_EQ(rtlMemo.Alignment(), forms::TextAlignment::Left);

    memo->SetText(u"x");
    memo->SetRightToLeft(true);
    user()
        .Select(u"Memo1", 1, 0)
        .Type({}, u"ab")
        .Then([&](forms::Form&) { memo->SetRightToLeft(false); })
        .Type({}, u"c")
        .Then([&](forms::Form&) {
            EXPECT_EQ(memo->Text(), u"xabc");
            EXPECT_EQ(memo->CaretPos(), 4);
            EXPECT_EQ(memo->Alignment(), forms::TextAlignment::Left);
        })
        .Press('Z', {.ctrl = true})
        .Then([&](forms::Form&) { EXPECT_EQ(memo->Text(), u"x") << "one run of typing, across the switch"; })
        .Click(u"btnCancel");
    form->ShowModal();
}

TEST_F(MemoTest, UpdatesNestAndMustBalance) {
    EXPECT_FALSE(memo->Updating());
    memo->BeginUpdate();
    memo->BeginUpdate();
    memo->EndUpdate();
    EXPECT_TRUE(memo->Updating());
    memo->EndUpdate();
    EXPECT_FALSE(memo->Updating());
    EXPECT_THROW(memo->EndUpdate(), std::logic_error);
}

// The find-and-replace editor's memo converts text on its way to and from the clipboard: the
// owner's handlers replace the memo's own cut, copy and paste, whichever way they are asked for.
TEST_F(MemoTest, OwnerHandlesCutCopyAndPaste) {
    memo->SetLines({u"abc"});
    backend.clipboard().SetText(u"XY");
    std::vector<std::string> calls;
    memo->OnCopy = [&] {
        calls.push_back("copy");
        backend.clipboard().SetText(u"<" + memo->SelText() + u">");
    };
    memo->OnCut = [&] { calls.push_back("cut"); };
    memo->OnPaste = [&] {
        calls.push_back("paste");
        memo->SetSelText(u"(" + backend.clipboard().Text() + u")");
    };
    user()
        .Select(u"Memo1", 0, 1)
        .Press('V', {.ctrl = true})
        .Select(u"Memo1", 0, 3)
        .Press('C', {.ctrl = true})
        .Press(vk::Insert, {.ctrl = true})
        .Press('X', {.ctrl = true})
        .Press(vk::Delete, {.shift = true})
        .Click(u"btnCancel");
    form->ShowModal();
    memo->PasteFromClipboard();
    EXPECT_EQ(calls, (std::vector<std::string>{"paste", "copy", "copy", "cut", "cut", "paste"}));
    EXPECT_EQ(backend.clipboard().Text(), u"<(XY>");
    EXPECT_EQ(memo->Lines(), (Lines{u"(<(XY>))bc"}));
}

TEST_F(MemoTest, OwnMemoClipboardAndUndo) {
    memo->SetLines({u"one", u"two"});
    user().Select(u"Memo1", 0, 5).Press('X', {.ctrl = true}).Press(vk::Down).Press('V', {.ctrl = true}).Click(u"btnCancel");
    form->ShowModal();
    EXPECT_EQ(backend.clipboard().Text(), u"one\r\n");
    EXPECT_EQ(memo->Text(), u"two\r\none\r\n");
    memo->Undo();
    EXPECT_EQ(memo->Text(), u"two\r\n");
}

}  // namespace
}  // namespace lumo::forms_test
