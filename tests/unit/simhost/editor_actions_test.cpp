// The user's actions in the editor windows: how a scenario writes them, and how the native
// target plays them without ever waiting for an action the scenario does not give.

#include <gtest/gtest.h>

#include "simhost/module_target.h"
#include "simhost/scenario.h"

namespace lumo::simhost {
namespace {

using Kind = EditorAction::Kind;

TEST(EditorActions, EachFormReadsAsTheActionItNames) {
    const Scenario s = ParseScenario(Json::parse(R"({"editor": [
        {"type": "שלום"},
        {"type": "ab", "into": "Edit1"},
        {"press": "enter"},
        {"press": "Tab", "shift": true, "ctrl": true, "alt": false, "into": "Edit1"},
        {"click": "btnOk"}, {"clickUp": "btn1"}, {"clickDown": "btn1"},
        {"closeBox": true}, {"wait": 600}, {"screenshot": "line_editor-1"}
      ]})"),
                                     ".");
    struct Expected {
        Kind kind;
        std::u16string control;
        std::u16string text;
        std::string key;
        bool shift, ctrl, alt;
        int milliseconds;
    };
    const Expected expected[] = {
        {Kind::Type, u"", u"שלום", "", false, false, false, 0},
        {Kind::Type, u"Edit1", u"ab", "", false, false, false, 0},
        {Kind::Press, u"", u"", "enter", false, false, false, 0},
        {Kind::Press, u"Edit1", u"", "Tab", true, true, false, 0},
        {Kind::Click, u"btnOk", u"", "", false, false, false, 0},
        {Kind::ClickUp, u"btn1", u"", "", false, false, false, 0},
        {Kind::ClickDown, u"btn1", u"", "", false, false, false, 0},
        {Kind::CloseBox, u"", u"", "", false, false, false, 0},
        {Kind::Wait, u"", u"", "", false, false, false, 600},
        {Kind::Screenshot, u"", u"line_editor-1", "", false, false, false, 0},
    };
    ASSERT_EQ(s.editorActions.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& a = s.editorActions[i];
        const auto& e = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(a.kind, e.kind);
        EXPECT_EQ(a.control, e.control);
        EXPECT_EQ(a.text, e.text);
        EXPECT_EQ(a.key, e.key);
        EXPECT_EQ(a.shift, e.shift);
        EXPECT_EQ(a.ctrl, e.ctrl);
        EXPECT_EQ(a.alt, e.alt);
        EXPECT_EQ(a.milliseconds, e.milliseconds);
    }
}

// Newtext on an empty text in a Windows font, with the editor actions of each case.
Json RunNewtext(const char* editorActions, int calls = 1) {
    std::string json = R"({
      "drawing": {"styles": [{"name": "HEB", "fontFile": "hebrew1.shx"}],
                  "entities": [{"type": "text", "name": "t1", "text": ""}]},
      "hebFonts": ["[Fonts]", "hebrew1=Windows"],
      "editor": )";
    json += editorActions;
    json += R"(, "script": [)";
    for (int i = 0; i < calls; ++i) json += std::string(i ? "," : "") + R"({"call": "Newtext", "args": [{"handleOf": "t1"}]})";
    json += "]}";
    return RunScenario(ParseScenario(Json::parse(json), "."), MakeModuleTarget);
}

TEST(EditorActions, WhatTheUserCannotDoIsAFaultOfTheScenarioNotAWait) {
    struct Case {
        const char* actions;
        int calls;
        const char* error;    // the script error, from its start
        const char* hresult;  // of the first call
    };
    const Case cases[] = {
        {"[]", 1, "editor: frmLtedit is still open, but the user's script has run out after 0 actions", "0x80004005"},
        {R"([{"type": "אב"}])", 1, "editor: frmLtedit is still open, but the user's script has run out after 2 actions", "0x80004005"},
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
        ASSERT_EQ(result["scriptErrors"].size(), 1u) << result["scriptErrors"].dump();
        const std::string error = result["scriptErrors"][0];
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << error;
        EXPECT_EQ(result["calls"][0]["hresult"], c.hresult);
        EXPECT_TRUE(result["messages"].empty()) << "a script error is no message for the user";
    }
}

TEST(EditorActions, TypingWithoutAPlaceGoesWhereTheFocusIs) {
    // The line editor puts the focus in Edit1; Backspace and Enter go there too (Enter presses OK).
    const Json result = RunNewtext(R"([{"type": "אבג"}, {"press": "Backspace"}, {"press": "Enter"}])");
    EXPECT_TRUE(result["scriptErrors"].empty()) << result["scriptErrors"].dump();
    EXPECT_EQ(result["drawing"]["entities"][0]["bytes"], "e1 e0");
    EXPECT_EQ(result["fontFileWrites"], 0);
}

}  // namespace
}  // namespace lumo::simhost
