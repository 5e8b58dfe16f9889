// The line text editor through its commands Newtext and Edit: live write-back, OK and Cancel,
// Next Line, the font type spin button, Edit's selection modes, host errors while it is open.

#include <gtest/gtest.h>

#include "editors/line_editor_rig.h"
#include "forms/keys.h"

namespace lumo::editors {
namespace {

using forms::ModalResult;
using simhost::UserAnswer;
using testing::LineEditorRig;

class LineEditorTest : public LineEditorRig {};

const std::u16string kTyped = u"שלום (abc) 12";

TEST_F(LineEditorTest, NewtextWritesEveryKeystrokeEncodedForTheStylesFontType) {
    struct Case {
        std::u16string style;
        fntType type;
        bool backward;
    };
    const Case cases[] = {{u"S0", fntType::DosHebrew, false}, {u"S1", fntType::DosEnglish, false},
                          {u"S2", fntType::DosEnglishR, false}, {u"S3", fntType::WindowsHeb, false},
                          {u"S4", fntType::TrueType, false},   {u"SB", fntType::TrueType, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.style.begin(), c.style.end()));
        const auto h = AddText(c.style);
        user.Then([&](forms::Form& f) {
                EXPECT_EQ(editor().StatusBar1->PanelText(0), u"Windows Screen Editor");
                EXPECT_TRUE(editor().Edit1->Focused());
                EXPECT_TRUE(f.Topmost());
                EXPECT_EQ(editor().edt1->Text(), std::u16string(FontTypeTitle(c.type).begin(), FontTypeTitle(c.type).end()));
            })
            .Type(u"Edit1", kTyped)
            .Then([&](forms::Form&) {
                // One write and one update per keystroke.
                EXPECT_EQ(sim.UpdatesOf(h), static_cast<int>(kTyped.size()));
            })
            .Click(u"btnOk");
        ASSERT_TRUE(module.Newtext(simhost::FormatHandle(h)).ok());
        EXPECT_EQ(module.frmFonts->cStType, c.type);
        EXPECT_EQ(module.frmFonts->cStBack, c.backward);
        EXPECT_EQ(TextOf(h), module.frmFonts->EditToacadWin(kTyped));
        EXPECT_EQ(module.frmLtedit, nullptr);  // freed
        EXPECT_TRUE(user.empty());
    }
    // The forms differ: the check above is not the same string every time.
    EXPECT_NE(TextOf(0x2A), TextOf(0x2E));
}

TEST_F(LineEditorTest, NewtextCaptionNamesTheFontFileTheLookupKeysBy) {
    // The caption's file name and the lookup's key follow one rule: what comes after the last
    // backslash or colon. A slash is part of the name, so "fonts/heb" is the key HebFonts.txt
    // gives a type, and the caption shows the same name.
    std::ofstream(folder / "HebFonts.txt", std::ios::binary | std::ios::app) << "fonts/heb=Windows\r\nheb2=DosEnglish\r\n";
    sim.drawing().styles.push_back({u"SL", u"fonts/heb.shx", 0});
    sim.drawing().styles.push_back({u"SD", u"D:heb2.shx", 0});
    struct Case {
        std::u16string style;
        std::u16string caption;
        fntType type;
    };
    const Case cases[] = {{u"S3", u"Zovrin Line editor, Style: S3; Font:f3.shx", fntType::WindowsHeb},
                          {u"SL", u"Zovrin Line editor, Style: SL; Font:fonts/heb.shx", fntType::WindowsHeb},
                          {u"SD", u"Zovrin Line editor, Style: SD; Font:heb2.shx", fntType::DosEnglish}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.style.begin(), c.style.end()));
        const auto h = AddText(c.style);
        user.Then([&](forms::Form& f) {
                EXPECT_EQ(f.Caption(), c.caption);
                EXPECT_EQ(module.frmFonts->cStType, c.type);
            })
            .Click(u"btnOk");
        ASSERT_TRUE(module.Newtext(simhost::FormatHandle(h)).ok());
    }
}

TEST_F(LineEditorTest, NewtextOkKeepsTheTextAndCancelEmptiesIt) {
    struct Case {
        const char* how;
        std::function<void(headless::User&)> close;
        std::u16string expected;  // empty: the text is emptied
    };
    const Case cases[] = {
        {"OK", [](headless::User& u) { u.Click(u"btnOk"); }, u"abc"},
        {"Enter", [](headless::User& u) { u.Press(forms::vk::Return); }, u"abc"},
        {"Cancel", [](headless::User& u) { u.Click(u"btnCansel"); }, u""},
        {"Esc", [](headless::User& u) { u.Press(forms::vk::Escape); }, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const auto h = AddText(u"S4");
        user.Type(u"Edit1", u"abc");
        c.close(user);
        ASSERT_TRUE(module.Newtext(simhost::FormatHandle(h)).ok());
        EXPECT_EQ(TextOf(h), c.expected);
    }
}

TEST_F(LineEditorTest, NewtextOnAHandleOfNoSingleLineTextFailsBeforeAnything) {
    // A multiline text and an attribute answer every member a text does: only the class name
    // tells them apart.
    simhost::Entity line;
    line.kind = simhost::EntityKind::Line;
    const auto l = sim.drawing().Add(line).handle;
    simhost::Entity mtext;
    mtext.kind = simhost::EntityKind::MText;
    mtext.styleName = u"S3";
    mtext.textString = u"keep";
    const auto m = sim.drawing().Add(mtext).handle;
    const auto a = AddAttribute(u"S3", u"keep");
    const auto b = sim.drawing().OwnerOf(a)->handle;
    struct Case {
        std::u16string ent;
        host::HResult code;
        std::u16string message;
    };
    const Case cases[] = {{u"FFFF", simhost::kHostError, u"Invalid handle"},
                          {simhost::FormatHandle(l), host::hr::kUnexpected, u"Entity is not a single-line text: AcDbLine"},
                          {simhost::FormatHandle(m), host::hr::kUnexpected, u"Entity is not a single-line text: AcDbMText"},
                          {simhost::FormatHandle(a), host::hr::kUnexpected, u"Entity is not a single-line text: AcDbAttribute"},
                          {simhost::FormatHandle(b), host::hr::kUnexpected, u"Entity is not a single-line text: AcDbBlockReference"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ent.begin(), c.ent.end()));
        const auto r = module.Newtext(c.ent);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.description, c.message);
        EXPECT_EQ(module.frmLtedit, nullptr);
        EXPECT_TRUE(keyboard.activations().empty());  // no editor was made
        EXPECT_EQ(keyboard.hookCount(), 0u);
    }
    EXPECT_EQ(TextOf(m), u"keep");
    EXPECT_EQ(AttributeOf(a).textString, u"keep");
    EXPECT_EQ(sim.UpdatesOf(m) + sim.UpdatesOf(a), 0);
}

TEST_F(LineEditorTest, WithoutAWindowSystemTheCommandFailsClearly) {
    server::Module bare{server::ModuleServices{&locator, &boxes, [this] { return folder; }, &keyboard, nullptr}};
    const auto h = AddText(u"S4", u"keep");
    const auto r = bare.Newtext(simhost::FormatHandle(h));
    EXPECT_EQ(r.code, host::hr::kFail);
    EXPECT_EQ(r.description, server::kNoWindowSystem);
    EXPECT_EQ(TextOf(h), u"keep");
}

TEST_F(LineEditorTest, NextLineTwiceMakesCopiesOneAndAHalfHeightsLower) {
    const auto h = AddText(u"S4", {}, 2.5, {1, 100, 3});
    user.Type(u"Edit1", u"one")
        .Click(u"btn2")
        .Then([&](forms::Form&) {
            EXPECT_EQ(editor().Edit1->Text(), u"");
            EXPECT_TRUE(editor().Edit1->Focused());
        })
        .Type(u"Edit1", u"two")
        .Click(u"btn2")
        .Type(u"Edit1", u"three")
        .Click(u"btnOk");
    ASSERT_TRUE(module.Newtext(simhost::FormatHandle(h)).ok());
    const auto& all = sim.drawing().entities;
    ASSERT_EQ(all.size(), 3u);
    const double ys[] = {100, 96.25, 92.5};
    const std::u16string texts[] = {u"one", u"two", u"three"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(all[i].insertion.y, ys[i]);
        EXPECT_DOUBLE_EQ(all[i].insertion.x, 1);
        EXPECT_DOUBLE_EQ(all[i].insertion.z, 3);
        EXPECT_EQ(all[i].styleName, u"S4");
        EXPECT_EQ(all[i].textString, texts[i]);
    }
}

// Next Line whose copy cannot be moved: the error is shown and the line stays the current one; the
// copy, left on top of it with the same text, is emptied, so no second text shows there (as
// Cancel empties a copy).
TEST_F(LineEditorTest, NextLineWhoseCopyCannotMoveLeavesNoSecondText) {
    const auto h = AddText(u"S4");
    sim.InjectFault({u"Move", u"", 1, host::hr::kFail, u"Cannot move"});
    user.Type(u"Edit1", u"one")
        .Click(u"btn2")
        .Then([&](forms::Form& f) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, u"Cannot move");
            EXPECT_TRUE(f.Visible());
            EXPECT_EQ(editor().Edit1->Text(), u"one");
        })
        .Click(u"btnOk");
    ASSERT_TRUE(module.Newtext(simhost::FormatHandle(h)).ok());
    const auto& all = sim.drawing().entities;
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].textString, u"one");
    EXPECT_EQ(all[1].textString, u"");
}

TEST_F(LineEditorTest, NewtextCancelAfterNextLineEmptiesOnlyTheLastLine) {
    const auto h = AddText(u"S4");
    user.Type(u"Edit1", u"one").Click(u"btn2").Type(u"Edit1", u"two").Click(u"btnCansel");
    ASSERT_TRUE(module.Newtext(simhost::FormatHandle(h)).ok());
    const auto& all = sim.drawing().entities;
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].textString, u"one");
    EXPECT_EQ(all[1].textString, u"");
}

TEST_F(LineEditorTest, FontTypeStepsWrapAndAreRecordedOnceAfterClosing) {
    struct Case {
        std::u16string style;
        bool down;
        int clicks;
        fntType result;
        const char* title;
        const char* fileLine;  // expected in HebFonts.txt afterwards; null: file untouched
    };
    const Case cases[] = {
        {u"S4", true, 1, fntType::DosHebrew, "Dos Hebrew", "f4=DosHebrew"},
        {u"S0", false, 1, fntType::TrueType, "True Type", "f0=TrueType"},
        {u"S2", true, 5, fntType::DosEnglishR, "Dos English Reversed", nullptr},
        {u"S1", false, 2, fntType::TrueType, "True Type", "f1=TrueType"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::ofstream(folder / "HebFonts.txt", std::ios::binary | std::ios::trunc) << testing::kHebFonts;
        const std::string before = HebFontsFile();
        const auto h = AddText(c.style);
        for (int i = 0; i < c.clicks; ++i) c.down ? user.ClickDown(u"btn1") : user.ClickUp(u"btn1");
        user.Then([&](forms::Form&) {
                EXPECT_EQ(editor().edt1->Text(), std::u16string(c.title, c.title + std::char_traits<char>::length(c.title)));
                EXPECT_EQ(editor().Edit1->Text(), u"");  // only the title changed
                EXPECT_EQ(sim.UpdatesOf(h), 0);
            })
            .Click(u"btnCansel");  // recorded after Cancel too
        ASSERT_TRUE(module.Newtext(simhost::FormatHandle(h)).ok());
        EXPECT_EQ(module.frmFonts->cStType, c.result);
        const std::string after = HebFontsFile();
        if (c.fileLine == nullptr) {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_NE(after.find(c.fileLine), std::string::npos) << after;
        }
    }
}

TEST_F(LineEditorTest, FontTypeStepAfterTypingRedecodesAndEncodesFromThenOn) {
    const auto h = AddText(u"S4");
    user.Type(u"Edit1", u"שלום").ClickDown(u"btn1").Then([&](forms::Form&) {
        // What TrueType stored, read as DosHebrew.
        EXPECT_EQ(editor().Edit1->Text(), module.frmFonts->AcadToEditWin(TextOf(h)));
    });
    user.Type(u"Edit1", u"x").Click(u"btnOk");
    ASSERT_TRUE(module.Newtext(simhost::FormatHandle(h)).ok());
    ASSERT_EQ(module.frmFonts->cStType, fntType::DosHebrew);
    EXPECT_EQ(TextOf(h), module.frmFonts->EditToacadWin(module.frmFonts->AcadToEditWin(u"שלום") + u"x"));
}

TEST_F(LineEditorTest, SpecialCharacterButtonsReplaceTheSelection) {
    const auto h = AddText(u"S4");
    user.Type(u"Edit1", u"ab")
        .Click(u"tb1")
        .Click(u"tb2")
        .Click(u"tb3")
        .Click(u"tb4")
        .Select(u"Edit1", 0, 1)
        .Click(u"tb1")
        .Click(u"btnOk");
    ASSERT_TRUE(module.Newtext(simhost::FormatHandle(h)).ok());
    EXPECT_EQ(TextOf(h), module.frmFonts->EditToacadWin(u"\u00B0b\u00B0\u00B1\u00AD\u00AF"));
}

TEST_F(LineEditorTest, WindowControlsAndResizing) {
    const auto h = AddText(u"S4");
    user.Then([&](forms::Form& f) {
            EXPECT_EQ(f.ClientSize(), (forms::Size{831, 96}));
            EXPECT_EQ(f.GetBorderIcons(), (forms::BorderIcons{false, false, false}));
            EXPECT_TRUE(f.KeyPreview());
            auto& e = editor();
            EXPECT_EQ(e.btnLang->Hint(), u"Hebre/English tuggle");
            EXPECT_EQ(e.edt1->Hint(), u"Font Type");
            EXPECT_TRUE(e.edt1->ReadOnly());
            EXPECT_TRUE(e.Edit1->RightToLeft());
            EXPECT_EQ(e.Edit1->GetBounds(), (forms::Bounds{8, 31, 706, 27}));
            EXPECT_EQ(e.btn2->Caption(), u"Next Line");
            EXPECT_EQ(e.btnOk->Caption(), u"OK");
            EXPECT_EQ(e.btnCansel->Caption(), u"Cancel");
            EXPECT_TRUE(e.btnOk->Default());
            EXPECT_TRUE(e.btnCansel->Cancel());
            EXPECT_EQ(e.tmr3->Interval(), 100);
            EXPECT_EQ(e.StatusBar1->PanelCount(), 2);
        })
        .Resize(1000, 300)
        .Then([&](forms::Form& f) {
            EXPECT_EQ(f.Height(), editor().FHeight);
            EXPECT_EQ(f.Width(), 1000);
            EXPECT_EQ(editor().Edit1->Width(), 1000 - 2 * 8 - 20);
        })
        .Click(u"btnOk");
    ASSERT_TRUE(module.Newtext(simhost::FormatHandle(h)).ok());
}

TEST_F(LineEditorTest, AHostErrorWhileOpenIsShownAndTheWindowStaysOpen) {
    const auto h = AddText(u"S4");
    sim.InjectFault({u"TextString", u"Text", 1, host::hr::kFail, u"Disk full"});
    user.Type(u"Edit1", u"a")
        .Then([&](forms::Form& f) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, u"Disk full");
            EXPECT_TRUE(f.Visible());
        })
        .Type(u"Edit1", u"b")
        .Click(u"btnOk");
    ASSERT_TRUE(module.Newtext(simhost::FormatHandle(h)).ok());
    EXPECT_EQ(TextOf(h), u"ab");
}

// ---- Edit ----

TEST_F(LineEditorTest, EditShowsTheStoredTextAndWritesOnlyChanges) {
    const auto h = AddText(u"S0");
    module.frmFonts = std::make_unique<TfrmFonts>(folder);
    module.frmFonts->SetFntType(u"f0.shx");
    const std::u16string stored = module.frmFonts->EditToacadWin(u"שלום");
    EntityOf(h).textString = stored;
    SetVariable(u"USERI1", host::Variant(std::int16_t{1}));
    SetVariable(u"USERS1", host::Variant(simhost::FormatHandle(h)));
    user.Then([&](forms::Form&) {
            EXPECT_EQ(editor().Edit1->Text(), u"שלום");
            EXPECT_EQ(editor().oldstr, stored);
            EXPECT_EQ(sim.UpdatesOf(h), 0);  // placing the text wrote nothing
        })
        .PlaceCaret(u"Edit1", 4)  // the text is all selected when the window opens
        .Type(u"Edit1", u"!")
        .Click(u"btnOk");
    ASSERT_TRUE(module.Edit().ok());
    EXPECT_EQ(TextOf(h), module.frmFonts->EditToacadWin(u"שלום!"));
    EXPECT_EQ(sim.UpdatesOf(h), 1);
    EXPECT_FALSE(module.hostDoc);  // released after the line editor
    EXPECT_FALSE(module.hostApp);
}

TEST_F(LineEditorTest, EditCancelRestoresTheStoredStringExactly) {
    // A DosHebrew string that does not survive decoding and encoding (Windows letters, which
    // come back as DOS letters; a character the code page lacks survives now).
    module.frmFonts = std::make_unique<TfrmFonts>(folder);
    module.frmFonts->SetFntType(u"f0.shx");
    const std::u16string candidates[] = {u"%%128%%129", u"ab  \u0081\u00FF x(", u"(a)\u00E0 %%999", u"  1.2-3  ",
                                         u"\u0081 \u05E9\u05DC\u05D5\u05DD"};
    std::u16string odd;
    for (const auto& s : candidates) {
        if (module.frmFonts->EditToacadWin(module.frmFonts->AcadToEditWin(s)) != s) {
            odd = s;
            break;
        }
    }
    ASSERT_FALSE(odd.empty()) << "no candidate changes on the way through the editor";
    const auto h = AddText(u"S0", odd);
    SetVariable(u"USERI1", host::Variant(std::int16_t{1}));
    SetVariable(u"USERS1", host::Variant(simhost::FormatHandle(h)));
    user.Type(u"Edit1", u"x").Press(forms::vk::Back).Click(u"btnCansel");
    ASSERT_TRUE(module.Edit().ok());
    EXPECT_EQ(TextOf(h), odd);
}

TEST_F(LineEditorTest, EditCancelAfterNextLineKeepsTheEditedLinesAndEmptiesTheCopy) {
    const auto h = AddText(u"S4", u"original");
    SetVariable(u"USERI1", host::Variant(std::int16_t{1}));
    SetVariable(u"USERS1", host::Variant(simhost::FormatHandle(h)));
    user.PlaceCaret(u"Edit1", 8).Type(u"Edit1", u" edited").Click(u"btn2").Type(u"Edit1", u"new line").Click(u"btnCansel");
    ASSERT_TRUE(module.Edit().ok());
    const auto& all = sim.drawing().entities;
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].textString, module.frmFonts->EditToacadWin(module.frmFonts->AcadToEditWin(u"original") + u" edited"));
    EXPECT_EQ(all[1].textString, u"");  // not the original text once more
}

TEST_F(LineEditorTest, EditOfAnAttributeWritesTheAttribute) {
    const auto a = AddAttribute(u"S4", u"");
    SetVariable(u"USERI1", host::Variant(std::int16_t{2}));
    sim.Answer(UserAnswer::Pick(HandleText(a)));
    user.Then([&](forms::Form&) { EXPECT_TRUE(editor().isAttr); }).Type(u"Edit1", u"12").Click(u"btnOk");
    ASSERT_TRUE(module.Edit().ok());
    EXPECT_EQ(AttributeOf(a).textString, u"12");
    EXPECT_EQ(sim.UpdatesOf(a), 2);
}

TEST_F(LineEditorTest, EditSelectionModesPromptsAndMessages) {
    struct Case {
        const char* name;
        std::int16_t mode;
        std::u16string users1;  // mode 1: the handle ("" none)
        std::vector<UserAnswer> answers;
        std::vector<std::u16string> commandLine;
        bool opensEditor;
        std::vector<std::u16string> boxes;
        std::u16string closeWith = u"btnOk";  // the button that closes the editor it opens
    };
    // Drawing: 2A text "t", 2B block with attribute 2C, 2D line, 2E multiline text, 2F block
    // without attributes.
    const auto t = AddText(u"S4", u"t");
    const auto a = AddAttribute(u"S4", u"v");
    (void)a;
    simhost::Entity line;
    line.kind = simhost::EntityKind::Line;
    sim.drawing().Add(line);
    simhost::Entity mtext;
    mtext.kind = simhost::EntityKind::MText;
    mtext.styleName = u"S3";
    sim.drawing().Add(mtext);
    simhost::Entity bare;
    bare.kind = simhost::EntityKind::BlockReference;
    bare.blockName = u"EMPTY";
    sim.drawing().Add(bare);
    ASSERT_EQ(t, 0x2Au);

    const std::u16string pickText = u"Select text / Block with attributes:";
    const std::u16string pickAttr = u"Select block attribute:";
    const std::u16string nothing = u"Nothing selected, repeat the command ";
    const Case cases[] = {
        {"pick a text", 0, {}, {UserAnswer::Pick("2A")}, {pickText}, true, {}},
        {"pick nothing", 0, {}, {UserAnswer::PickNothing()}, {pickText, nothing}, false, {}},
        // After the pick in empty space: ERRNO is cleared before each pick, so Esc and Enter
        // are not taken for another miss.
        {"Esc at the pick", 0, {}, {UserAnswer::Escape()}, {pickText}, false, {}},
        {"Enter at the pick", 0, {}, {UserAnswer::PressEnter()}, {pickText}, false, {}},
        {"pick a line", 0, {}, {UserAnswer::Pick("2D")}, {pickText, u"Entity is not Annotation"}, false, {}},
        {"pick a bare block", 0, {}, {UserAnswer::Pick("2F")}, {pickText}, false, {u"Block without Attributes."}},
        {"handle of a text", 1, u"2A", {}, {}, true, {}},
        {"handle of a line", 1, u"2D", {}, {u"Entity is not Annotation"}, false, {}},
        {"handle of a multiline text", 1, u"2E", {}, {}, true, {}, u"BitBtn3"},
        {"empty handle", 1, u"", {}, {}, false, {}},
        {"not a handle", 1, u"ZZ", {}, {}, false, {}},
        {"attribute mode, a text", 2, {}, {UserAnswer::Pick("2A")}, {pickAttr, u"Entity is not Attribute"}, false, {}},
        {"attribute mode, the attribute", 2, {}, {UserAnswer::Pick("2C")}, {pickAttr}, true, {}},
        {"attribute mode -1, nothing", -1, {}, {UserAnswer::PickNothing()}, {pickAttr, nothing}, false, {}},
        {"attribute mode, Esc", 5, {}, {UserAnswer::Escape()}, {pickAttr}, false, {}},
        {"attribute mode, Enter", 2, {}, {UserAnswer::PressEnter()}, {pickAttr}, false, {}},
    };
    std::size_t lineBefore = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetVariable(u"USERI1", host::Variant(c.mode));
        SetVariable(u"USERS1", host::Variant(c.users1));
        for (const auto& answer : c.answers) sim.Answer(answer);
        const std::size_t boxesBefore = boxes.shown().size();
        user.Click(c.closeWith);
        lineBefore = sim.commandLine().size();
        const auto r = module.Edit();
        EXPECT_TRUE(r.ok()) << std::string(r.description.begin(), r.description.end());
        const std::vector<std::u16string> shownLines(sim.commandLine().begin() + static_cast<std::ptrdiff_t>(lineBefore),
                                                     sim.commandLine().end());
        EXPECT_EQ(shownLines, c.commandLine);
        EXPECT_EQ(user.empty(), c.opensEditor);
        user.Clear();
        std::vector<std::u16string> shownBoxes;
        for (std::size_t i = boxesBefore; i < boxes.shown().size(); ++i) shownBoxes.push_back(boxes.shown()[i].text);
        EXPECT_EQ(shownBoxes, c.boxes);
        EXPECT_EQ(sim.PendingAnswers(), 0u);
        EXPECT_TRUE(sim.scriptErrors().empty());
    }
    // Only the editors' OK wrote anything: the texts are as they were.
    EXPECT_EQ(TextOf(t), u"t");
}

TEST_F(LineEditorTest, AFontNothingTypesStartsInTheGuessedTypeUntilTheUserSteps) {
    // "חדר שינה 3.40" on the Latin keys, in a style whose font HebFonts.txt does not list.
    sim.drawing().styles.push_back({u"SU", u"C:\\Fonts\\unlisted.shx", 0});
    const auto h = AddText(u"SU", u" 3/40vbha rsj");
    SetVariable(u"USERI1", host::Variant(std::int16_t{1}));
    SetVariable(u"USERS1", host::Variant(simhost::FormatHandle(h)));
    user.Then([&](forms::Form& f) {
            EXPECT_EQ(f.Caption(), u"Zovrin Line editor, Style: SU; Font:unlisted.shx; type guessed");
            EXPECT_EQ(editor().edt1->Text(), u"Dos English");
            EXPECT_EQ(editor().Edit1->Text(), u"חדר שינה 3.40");
        })
        .ClickDown(u"btn1")
        .Then([&](forms::Form& f) {  // the user's choice from now on
            EXPECT_EQ(f.Caption(), u"Zovrin Line editor, Style: SU; Font:unlisted.shx");
        })
        .ClickUp(u"btn1")
        .Click(u"btnCansel");
    ASSERT_TRUE(module.Edit().ok());
    // Stepped back to the guess and cancelled: a guess is recorded only with OK.
    EXPECT_EQ(HebFontsFile().find("UNLISTED"), std::string::npos) << HebFontsFile();

    user.Click(u"btnOk");
    ASSERT_TRUE(module.Edit().ok());
    EXPECT_NE(HebFontsFile().find("UNLISTED=DosEnglish"), std::string::npos) << HebFontsFile();
    EXPECT_EQ(TextOf(h), u" 3/40vbha rsj");
}

}  // namespace
}  // namespace lumo::editors
