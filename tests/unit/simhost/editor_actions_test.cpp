// The user's actions in the editor windows: how a scenario writes them, and how the native
// target plays them without ever waiting for an action the scenario does not give.

#include <gtest/gtest.h>

#include "simhost/module_target.h"
#include "simhost/scenario.h"
#include "forms/key_names.h"
#include "user_actions/user_action.h"

namespace lumo::simhost {
namespace {

using user_actions::UserAction;

// Every key form a scenario can give for an editor action parses to the matching UserAction, in
// the order written.
TEST(EditorActions, EachFormReadsAsTheActionItNames) {
    // A "type" or "press" with no "into" targets the control named u"". Key names match without
    // regard to case, so "enter" gives Return. A modifier set to false, such as "alt", is
    // accepted.
    const Scenario s = ParseScenario(Json::parse(R"({"editor": [
        {"type": "שלום"},
        {"type": "ab", "into": "Edit1"},
        {"press": "enter"},
        {"press": "Tab", "shift": true, "ctrl": true, "alt": false, "into": "Edit1"},
        {"click": "btnOk"}, {"clickUp": "btn1"}, {"clickDown": "btn1"},
        {"select": [2, 3], "into": "Edit1"}, {"selectCell": [1, 4], "into": "grdValues"}, {"chooseItem": 0, "into": "cbFonts"},
        {"closeBox": true}, {"resize": [640, 480]}, {"reactivate": true}, {"wait": 600},
        {"chooseFile": "C:\\fonts\\HebFonts.txt"}, {"cancelFile": true}, {"clipboard": "הדבקה"},
        {"screenshot": "line_editor-1"}
      ]})"),
                                     ".");
    const UserAction expected[] = {
        UserAction::Type(u"", u"שלום"),
        UserAction::Type(u"Edit1", u"ab"),
        UserAction::Press(u"", forms::vk::Return),
        UserAction::Press(u"Edit1", forms::vk::Tab, {.shift = true, .alt = false, .ctrl = true}),
        UserAction::Click(u"btnOk"),
        UserAction::ClickUp(u"btn1"),
        UserAction::ClickDown(u"btn1"),
        UserAction::Select(u"Edit1", 2, 3),
        UserAction::SelectCell(u"grdValues", 1, 4),
        UserAction::ChooseItem(u"cbFonts", 0),
        UserAction::CloseBox(),
        UserAction::Resize(640, 480),
        UserAction::Reactivate(),
        UserAction::Wait(600),
        UserAction::ChooseFile(u"C:\\fonts\\HebFonts.txt"),
        UserAction::CancelFile(),
        UserAction::Clipboard(u"הדבקה"),
        UserAction::Screenshot(u"line_editor-1"),
    };
    // The sizes are asserted first so the loop below never indexes past the parsed actions.
    ASSERT_EQ(s.editorActions.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // Each mismatch is reported under the expected action's description, followed by the
        // description of the action that was parsed.
        SCOPED_TRACE(user_actions::Describe(expected[i]));
        EXPECT_TRUE(s.editorActions[i] == expected[i]) << user_actions::Describe(s.editorActions[i]);
    }
}

// Each action below is wrapped into a one-action editor array and must fail to parse.
TEST(EditorActions, AFormThatSaysTooLittleOrTooMuchIsRefusedWithItsPlace) {
    struct Case {
        const char* action;
        const char* problem;
    };
    const Case cases[] = {
        {R"({"select": [0, 1]})", "scenario.editor[0]: say in which control with \"into\""},
        {R"({"chooseItem": -1, "into": "cb"})", "scenario.editor[0].chooseItem: an item's index from 0"},
        {R"({"selectCell": [1], "into": "grd"})", "scenario.editor[0].selectCell: [column, row] is expected"},
        {R"({"click": "btnOk", "into": "Edit1"})", "scenario.editor[0].into: \"into\" goes with type, press"},
        {R"({"type": "a", "shift": true})", "scenario.editor[0].shift: \"shift\" goes with press"},
        {R"({"press": "Hyper"})", "scenario.editor[0].press: no key is named \"Hyper\""},
        {R"({"answer": "yes"})", "scenario.editor[0]: unknown key \"answer\""},
        {R"({"cancelFile": false})", "scenario.editor[0].cancelFile: only true is meaningful"},
        {R"({"click": "btnOk", "closeBox": true})", "scenario.editor[0]: an action has exactly one of type, press,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        try {
            ParseScenario(Json::parse(std::string(R"({"editor": [)") + c.action + "]}"), ".");
            ADD_FAILURE() << "accepted";
        } catch (const FormatError& e) {
            const std::string what = e.what();
            // Unlike the drawing tests, the problem may appear anywhere in the error text, so a
            // case can give just a fragment, such as the head of a list of alternatives.
            EXPECT_NE(what.find(c.problem), std::string::npos) << what;
        }
    }
}

// KindName must agree with the table from Kinds(), and KeyByName must undo KeyName for named keys,
// letters, digits and a function key.
TEST(EditorActions, DescriptionsNameTheKeyAsScriptsWriteIt) {
    // Every kind has a name, once; every key name the description gives reads back as its key.
    for (const auto& k : user_actions::Kinds()) {
        EXPECT_EQ(user_actions::KindName(k.kind), k.name);
    }
    for (const forms::KeyCode key : {forms::vk::Return, forms::vk::Escape, forms::vk::PageDown, forms::vk::Control, forms::vk::Alt,
                                     forms::vk::Delete, forms::KeyCode{'Q'}, forms::KeyCode{'7'}, forms::KeyCode(forms::vk::F1 + 11)}) {
        EXPECT_EQ(forms::KeyByName(user_actions::KeyName(key)), key) << user_actions::KeyName(key);
    }
    // Modifiers are described Ctrl before Shift, whatever order they are set in, followed by the
    // key and the control.
    EXPECT_EQ(user_actions::Describe(UserAction::Press(u"Edit1", 'V', {.shift = true, .ctrl = true})), "Press Ctrl+Shift+V in Edit1");
    // A key with no name is described by its code in hex.
    EXPECT_EQ(user_actions::Describe(UserAction::Press(u"", forms::vk::Packet)), "Press 0xE7");
    EXPECT_EQ(user_actions::Describe(UserAction::SelectCell(u"grd", 1, 2)), "SelectCell 1,2 in grd");
    EXPECT_EQ(user_actions::Describe(UserAction::Clipboard(u"ab")), "Clipboard \"ab\"");
    EXPECT_EQ(user_actions::Describe(UserAction::Answer(forms::MsgResult::No)), "Answer no");
}

// Newtext on an empty text in a Windows font, with the editor actions of each case.
Json RunNewtext(const char* editorActions, int calls = 1) {
    // The scenario is built as text. editorActions must itself be a JSON array, spliced in as the
    // "editor" value. hebrew1 is mapped to Windows in HebFonts, so t1 uses a Windows font.
    std::string json = R"({
      "drawing": {"styles": [{"name": "HEB", "fontFile": "hebrew1.shx"}],
                  "entities": [{"type": "text", "name": "t1", "text": ""}]},
      "hebFonts": ["[Fonts]", "hebrew1=Windows"],
      "editor": )";
    json += editorActions;
    json += R"(, "script": [)";
    // Calls are joined with commas and each passes t1's handle. With calls = 2, both calls edit
    // the same text and draw on one shared list of editor actions.
    for (int i = 0; i < calls; ++i) json += std::string(i ? "," : "") + R"({"call": "Newtext", "args": [{"handleOf": "t1"}]})";
    json += "]}";
    // The real module plays the scenario, and problems come back in the result's scriptErrors.
    return RunScenario(ParseScenario(Json::parse(json), "."), MakeModuleTarget);
}

// Each case must end with exactly one script error rather than a hang, and with no message box
// shown to the user.
TEST(EditorActions, WhatTheUserCannotDoIsAFaultOfTheScenarioNotAWait) {
    struct Case {
        const char* actions;
        int calls;
        const char* error;    // the script error, from its start
        const char* hresult;  // of the first call
    };
    // When the user abandons a window, the first call fails. Typing alone never closes the editor,
    // so the window is still open after one typed action. Actions left after the window closes, or
    // a second call that finds none left, are faults of the scenario, while the first call still
    // succeeds.
    const Case cases[] = {
        {"[]", 1, "editor: frmLtedit is still open, but the user's script has run out after 0 actions", "0x80004005"},
        {R"([{"type": "אב"}])", 1, "editor: frmLtedit is still open, but the user's script has run out after 1 actions", "0x80004005"},
        {R"([{"click": "btnNope"}, {"click": "btnOk"}])", 1, "editor: frmLtedit: Click btnNope: there is no control of that name",
         "0x80004005"},
        {R"([{"clickUp": "btnOk"}])", 1, "editor: frmLtedit: ClickUp btnOk: it is not that kind of control", "0x80004005"},
        {R"([{"closeBox": true}])", 1, "editor: frmLtedit: CloseBox: the window has no close box", "0x80004005"},
        {R"([{"click": "btnOk"}, {"wait": 10}, {"screenshot": "late"}])", 1, "2 editor action(s) left that no editor window took",
         "0x00000000"},
        {R"([{"click": "btnOk"}])", 2, "editor: frmLtedit is still open, but the user's script has run out after 0 actions",
         "0x00000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.actions);
        const Json result = RunNewtext(c.actions, c.calls);
        // Exactly one error is required, so a fault reported twice fails here.
        ASSERT_EQ(result["scriptErrors"].size(), 1u) << result["scriptErrors"].dump();
        const std::string error = result["scriptErrors"][0];
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << error;
        // Only the first call's HRESULT is checked. In the two-call case, that is the call that
        // used the click.
        EXPECT_EQ(result["calls"][0]["hresult"], c.hresult);
        EXPECT_TRUE(result["messages"].empty()) << "a script error is no message for the user";
    }
}

TEST(EditorActions, TypingWithoutAPlaceGoesWhereTheFocusIs) {
    // The line editor puts the focus in Edit1; Backspace and Enter go there too (Enter presses OK).
    const Json result = RunNewtext(R"([{"type": "אבג"}, {"press": "Backspace"}, {"press": "Enter"}])");
    EXPECT_TRUE(result["scriptErrors"].empty()) << result["scriptErrors"].dump();
    // The result shows the string as Windows-1255 bytes, one byte per letter.
    EXPECT_EQ(result["drawing"]["entities"][0]["bytes"], "e1 e0");
    // Confirming in the line editor writes no font file.
    EXPECT_EQ(result["fontFileWrites"], 0);
}

TEST(EditorActions, ASelectionAndTheClipboardArePlayedInTheLineEditor) {
    struct Case {
        const char* actions;
        const char* bytes;
    };
    // Each case types and edits in Edit1, confirms with Enter, and checks the stored bytes, one
    // per Hebrew letter.
    const Case cases[] = {
        // The selection is replaced by what is typed next.
        {R"([{"type": "אבגד"}, {"select": [1, 2], "into": "Edit1"}, {"type": "ה"}, {"press": "Enter"}])", "e3 e4 e0"},
        // A selection of nothing places the caret.
        {R"([{"type": "אב"}, {"select": [0, 0], "into": "Edit1"}, {"type": "ג"}, {"press": "Enter"}])", "e1 e0 e2"},
        // What another program put on the clipboard is pasted at the caret.
        {R"([{"clipboard": "דה"}, {"type": "א"}, {"press": "V", "ctrl": true}, {"press": "Enter"}])", "e4 e3 e0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.actions);
        const Json result = RunNewtext(c.actions);
        EXPECT_TRUE(result["scriptErrors"].empty()) << result["scriptErrors"].dump();
        EXPECT_EQ(result["drawing"]["entities"][0]["bytes"], c.bytes);
    }
}

}  // namespace
}  // namespace lumo::simhost
