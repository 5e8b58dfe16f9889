// The find-and-replace editor: numbers in lines, reversed lines, and what the scenarios cannot
// show because the keyboard layout matters (Wine cannot switch it): the Hebrew
// typing aid, Backspace and Delete next to Hebrew, Enter's caret, the clipboard's direction,
// the prompt's place and the keyboard language while the window is open.

#include <gtest/gtest.h>

#include "editors/line_editor_rig.h"
#include "editors/number_text.h"
#include "editors/reversed_line.h"
#include "editors/uEditor.h"
#include "forms/keys.h"

namespace lumo::editors {
namespace {

using testing::LineEditorRig;
using Lines = std::vector<std::u16string>;

TEST(NumberText, ReadsDecimalsWithTheFullStopOnly) {
    struct Case {
        std::u16string text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {u"1.5", 1.5}, {u"  -2", -2},   {u"+3.25", 3.25}, {u"1e3", 1000}, {u"2.5E-1", 0.25}, {u".5", 0.5}, {u"7.", 7},
        {u"abc", {}},  {u"1,5", {}},    {u"1.5 ", {}},    {u"1e", {}},    {u"-", {}},        {u".", {}},   {u"12-14", {}},
        {u"1e999", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(ParseDecimal(c.text), c.value);
    }
}

TEST(NumberText, AddsToTheFirstNumberWithTwoDecimalsAndSixSignificantDigits) {
    struct Case {
        std::u16string line;
        double add;
        std::optional<std::u16string> result;
    };
    const Case cases[] = {
        {u"A 12 B", 1.5, u"A 13.50 B"},
        {u"X-3", 1.5, u"X-1.50"},
        {u"12-14", 1.5, std::nullopt},
        {u"no digits", 1, std::nullopt},
        {u"r 1.006 s 7", 0, u"r 1.01 s 7"},
        {u"v 12345.678", 0, u"v 12345.70"},
        {u"w 123456.78", 0, u"w 123457.00"},
        {u"big 1234567", 0, u"big 1.23457E+06"},
        {u"-0.001", 0, u"0.00"},
        {u"e 2e2 f", 1, u"e 201.00 f"},
        // A number starts at a digit or a minus sign: the full stop of "Ver." and a plus sign
        // stay text, and the decimal part after a letter and a full stop is a number of its own.
        {u"Ver. 2", 1, u"Ver. 3.00"},
        {u"+5", 1, u"+6.00"},
        {u"a.5", 1, u"a.6.00"},
        {u".5", 1, u".6.00"},
        // A sum past the largest number leaves the line alone rather than writing "inf".
        {u"span 1.7e308 m", 1.7e308, std::nullopt},
        {u"-1.7e308", -1e308, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
        EXPECT_EQ(AddToFirstNumber(c.line, c.add), c.result);
    }
}

// Reverse keeps the CAD program's codes whole and is its own undo, on every short line made of
// code characters, digits, letters and a surrogate pair.
TEST(ReversedLine, KeepsControlCodesWholeAndUndoesItself) {
    struct Case {
        std::u16string line, reversed;
    };
    const Case cases[] = {
        {u"%%c20", u"02%%c"},
        {u"12%%d", u"%%d21"},
        {u"%%p0.5", u"5.0%%p"},
        {u"100%%%", u"%%%001"},
        {u"x%%128y", u"y%%128x"},
        {u"%%C%%o%%U", u"%%U%%o%%C"},
        {u"%%12a", u"a21%%"},                        // two digits make no code
        {u"a\U0001F600b", u"b\U0001F600a"},          // a surrogate pair stays one character
        {u"\u05D0\u05D1 1", u"1 \u05D1\u05D0"},
        {u"%%d%", u"%%d%"},                          // reversed it would read "%%%" and "d": kept
        {u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
        EXPECT_EQ(ReverseKeepingCodes(c.line), c.reversed);
    }
    const std::u16string alphabet = u"%cd1x";
    std::u16string line;
    const auto every = [&](auto&& self, std::size_t length) -> void {
        if (ReverseKeepingCodes(ReverseKeepingCodes(line)) != line) ADD_FAILURE() << std::string(line.begin(), line.end());
        if (length == 6) return;
        for (const char16_t c : alphabet) {
            line.push_back(c);
            self(self, length + 1);
            line.pop_back();
        }
    };
    every(every, 0);
}

class FindReplaceEditorTest : public LineEditorRig {
protected:
    // Texts of the Windows font S3, from the top down in the order given.
    void AddTexts(const Lines& texts) {
        double y = 100;
        for (const auto& t : texts) AddText(u"S3", t, 2.5, {0, y -= 10, 0});
        std::vector<std::string> all;
        for (const auto& e : sim.drawing().entities) all.push_back(HandleText(e.handle));
        sim.Answer(simhost::UserAnswer::Select(all));
    }
    TfrmEditor& editor() { return *module.frmEditor; }
    forms::Memo& memo() { return *editor().Memo1; }
    std::u16string Text(int index) { return sim.drawing().entities.at(static_cast<std::size_t>(index)).textString; }
};

// With the Hebrew layout, Hebrew letters go in right to left (each to the left of the one before),
// a number in between left to right, and the next Hebrew letter to the left of the number.
TEST_F(FindReplaceEditorTest, HebrewIsTypedInVisualOrder) {
    AddTexts({u""});
    user.PlaceCaret(u"Memo1", 0)
        .Type(u"Memo1", u"שלום 12 א")
        .Then([&](forms::Form&) {
            EXPECT_EQ(memo().Line(0), u"א 12 םולש");
            EXPECT_EQ(memo().CaretPos(), 0);
        })
        .Click(u"btnOk");
    ASSERT_TRUE(module.Replace().ok());
    EXPECT_EQ(Text(0), u"א 12 םולש");
}

// The lines are drawn as stored, and the status bar shows the caret's line and column wherever
// it goes: a click, the arrow keys.
TEST_F(FindReplaceEditorTest, TheStatusBarFollowsTheCaret) {
    AddTexts({u"abc", u"de"});
    const auto shown = [&](const char* row, const char* col) {
        return [=, this](forms::Form&) {
            EXPECT_EQ(editor().StatusBar1->PanelText(0), std::u16string(row, row + std::char_traits<char>::length(row)));
            EXPECT_EQ(editor().StatusBar1->PanelText(1), std::u16string(col, col + std::char_traits<char>::length(col)));
        };
    };
    user.Then([&](forms::Form&) { EXPECT_TRUE(memo().DrawnAsStored()); })
        .PlaceCaret(u"Memo1", 6)
        .Then(shown("1", "1"))
        .Press(u"Memo1", forms::vk::Left)
        .Then(shown("1", "0"))
        .Press(u"Memo1", forms::vk::Up)
        .Press(u"Memo1", forms::vk::End)
        .Then(shown("0", "3"))
        .Click(u"btnOk");
    ASSERT_TRUE(module.Replace().ok());
}

// Next to Hebrew, Backspace deletes the character to the right of the caret and Delete the one
// to its left (the logical previous and next); with the English layout, or over a selection,
// they keep their own directions.
TEST_F(FindReplaceEditorTest, BackspaceAndDeleteSwapNextToHebrewWithTheHebrewLayout) {
    struct Case {
        const char* name;
        forms::KeyCode key;
        bool english;
        int start;
        int length;
        std::u16string expected;
    };
    const Case cases[] = {
        {"Backspace, Hebrew", forms::vk::Back, false, 2, 0, u"םוש"},
        {"Delete, Hebrew", forms::vk::Delete, false, 2, 0, u"םלש"},
        {"Backspace, English", forms::vk::Back, true, 2, 0, u"םלש"},
        {"Delete, English", forms::vk::Delete, true, 2, 0, u"םוש"},
        {"Backspace over a selection", forms::vk::Back, false, 1, 1, u"םלש"},
        {"Delete over a selection", forms::vk::Delete, false, 1, 1, u"םלש"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.drawing().entities.clear();
        AddTexts({u"םולש"});
        if (c.english) user.Click(u"btnEng");
        user.Select(u"Memo1", c.start, c.length).Press(u"Memo1", c.key).Click(u"btnOk");
        ASSERT_TRUE(module.Replace().ok());
        EXPECT_EQ(Text(0), c.expected);
    }
}

// Enter beeps and adds its line after the last one; the caret goes back and the row and column
// in the status bar follow it.
TEST_F(FindReplaceEditorTest, EnterAddsALineAtTheEndAndTheCaretStays) {
    AddTexts({u"one", u"two"});
    int beepsBefore = 0;
    user.Then([&](forms::Form&) { beepsBefore = backend.beeps(); })
        .Click(u"btnEng")
        .PlaceCaret(u"Memo1", 7)
        .Press(u"Memo1", forms::vk::Return)
        .Then([&](forms::Form&) {
            EXPECT_EQ(backend.beeps(), beepsBefore + 1);
            EXPECT_EQ(memo().Lines(), (Lines{u"one", u"two", u""}));
            EXPECT_EQ(memo().CaretPos(), 7);
            EXPECT_FALSE(memo().Updating());
        })
        .Type(u"Memo1", u"x")
        .Then([&](forms::Form&) {
            EXPECT_EQ(editor().StatusBar1->PanelText(0), u"1");
            EXPECT_EQ(editor().StatusBar1->PanelText(1), u"3");
        })
        .PlaceCaret(u"Memo1", 5)
        .Press(u"Memo1", forms::vk::Back)
        .Then([&](forms::Form&) {
            EXPECT_EQ(memo().Lines(), (Lines{u"one", u"twxo", u""}));
            EXPECT_EQ(backend.beeps(), beepsBefore + 2);
        })
        .Click(u"btnOk");
    ASSERT_TRUE(module.Replace().ok());
    EXPECT_EQ(Text(0), u"one");
    EXPECT_EQ(Text(1), u"twxo");
}

// Copy puts the selection on the clipboard in logical order and leaves the memo as it was; cut
// also deletes it; paste converts back to visual order.
TEST_F(FindReplaceEditorTest, TheClipboardCarriesLogicalOrder) {
    AddTexts({u" 12םולש", u""});
    user.Select(u"Memo1", 0, 7)
        .Press(u"Memo1", forms::vk::Letter('C'), {.ctrl = true})
        .Then([&](forms::Form&) {
            EXPECT_EQ(backend.clipboard().Text(), u"שלום 12");
            EXPECT_EQ(memo().SelLength(), 0);
            EXPECT_EQ(memo().Line(0), u" 12םולש");
        })
        .PlaceCaret(u"Memo1", 9)
        .Press(u"Memo1", forms::vk::Letter('V'), {.ctrl = true})
        .Select(u"Memo1", 3, 4)
        .Press(u"Memo1", forms::vk::Letter('X'), {.ctrl = true})
        .Then([&](forms::Form&) { EXPECT_EQ(backend.clipboard().Text(), u"שלום"); })
        .Click(u"btnOk");
    ASSERT_TRUE(module.Replace().ok());
    EXPECT_EQ(Text(0), u" 12");
    EXPECT_EQ(Text(1), u" 12םולש");
}

// The prompt is a warning with Yes, No, Cancel and All whose corner is at the search panel;
// Tab in the search box goes to the replacement box.
TEST_F(FindReplaceEditorTest, ThePromptStandsAtTheSearchPanel) {
    AddTexts({u"a"});
    forms::Point panel;
    boxes.Answer(forms::MsgResult::Yes);
    boxes.Answer(forms::MsgResult::Ok);
    user.Type(u"cbxsearch", u"a")
        .Press(forms::vk::Tab)
        .Then([&](forms::Form& f) {
            EXPECT_TRUE(editor().cbxReplace->Focused());
            panel = {f.Left() + editor().Panel1->Left(), f.Top() + editor().Panel1->Top()};
        })
        .Type(u"cbxReplace", u"b")
        .Click(u"ToolButton1")
        .Then([&](forms::Form&) { EXPECT_TRUE(editor().cbxsearch->Focused()); })
        .Click(u"btnOk");
    ASSERT_TRUE(module.Replace().ok());
    ASSERT_EQ(boxes.shown().size(), 2u);
    const forms::MessageRequest& prompt = boxes.shown()[0];
    EXPECT_EQ(prompt.text, u"Replace this occurrence?");
    EXPECT_EQ(prompt.buttons, forms::MsgButtons::YesNoCancelAll);
    EXPECT_EQ(prompt.icon, forms::MsgIcon::Warning);
    EXPECT_EQ(prompt.topLeft, panel);
    EXPECT_EQ(boxes.shown()[1].text, u"1 replacement was made");
    EXPECT_EQ(Text(0), u"b");
}

// The caret starts in the memo. Hebrew while the window is open (the Hebrew button pressed); a switch the user makes to English
// is followed 100 ms later; English again when it closes.
TEST_F(FindReplaceEditorTest, KeyboardLanguageFromShowingToClosing) {
    AddTexts({u"x"});
    user.Then([&](forms::Form&) {
            EXPECT_TRUE(editor().Memo1->Focused());
            EXPECT_EQ(editor().StatusBar1->PanelText(0), u"0");
            EXPECT_EQ(keyboard.GetKeyboardLayout(), headless::SimulatedKeyboard::kHebrew);
            EXPECT_TRUE(editor().btnHeb->Down());
            keyboard.UserSwitchesTo(headless::SimulatedKeyboard::kEnglishUs);
            EXPECT_TRUE(editor().btnHeb->Down());
        })
        .Wait(100)
        .Then([&](forms::Form&) {
            EXPECT_TRUE(editor().btnEng->Down());
            EXPECT_EQ(keyboard.GetKeyboardLayout(), headless::SimulatedKeyboard::kEnglishUs);
        })
        .Click(u"btnHeb")
        .Then([&](forms::Form&) { EXPECT_EQ(keyboard.GetKeyboardLayout(), headless::SimulatedKeyboard::kHebrew); })
        .Click(u"Button1");
    ASSERT_TRUE(module.Replace().ok());
    EXPECT_EQ(keyboard.GetKeyboardLayout(), headless::SimulatedKeyboard::kEnglishUs);
    EXPECT_EQ(Text(0), u"x");
}

// A host error while the texts are gathered ends the command before the window shows, so no
// closing gives English back: the layout must not have left English by then.
TEST_F(FindReplaceEditorTest, AHostErrorWhileGatheringLeavesTheEnglishLayout) {
    AddTexts({u"x"});
    sim.InjectFault({u"StyleName", u"", 1, host::hr::kFail, u"Cannot read"});
    const server::CommandResult r = module.Replace();
    EXPECT_EQ(r.description, u"Cannot read");
    EXPECT_EQ(keyboard.GetKeyboardLayout(), headless::SimulatedKeyboard::kEnglishUs);
    EXPECT_EQ(keyboard.hookCount(), 0u);
    EXPECT_EQ(Text(0), u"x");
}

}  // namespace
}  // namespace lumo::editors
