/*
 * Tests the scenario runner end to end. ParseScenario refuses unknown or contradictory keys with
 * messages that name their place. RunScenario prepares a host and a data folder, hands a
 * TargetSetup to a target factory, and records calls, prompts, settings and script errors in a
 * JSON result. CompareResults and RunScenarioTool then judge that result. Two small targets stand
 * in for the add-in, one picking and one storing settings, so the runner's wiring is checked apart
 * from the module; the last tests drive MakeModuleTarget and the scripted message boxes directly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "headless/scripted_message_boxes.h"
#include "server/module.h"
#include "simhost/module_target.h"
#include "simhost/scenario.h"
#include "simhost/scenario_tool.h"
#include "simhost/simhost_test_support.h"
#include "storage/ini_settings.h"

namespace lumo::simhost {
namespace {

using host::Variant;

Scenario Parse(const char* json) { return ParseScenario(Json::parse(json), "."); }

TEST(ScenarioFormat, RefusesWhatItDoesNotKnow) {
    // Each case holds a scenario that must be refused and the start of its message. The path shows
    // the key, index and member at fault; for example, scenario.editor[1].clickUp names the second
    // action.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"scirpt": []})", "scenario: unknown key \"scirpt\""},
        {R"({"user": [{"pik": "t1"}]})", "scenario.user[0]: unknown key \"pik\""},
        {R"({"user": [{"pick": "t1", "escape": true}]})", "scenario.user[0]: an answer has exactly one of"},
        {R"({"user": [{"point": [1, 2], "at": [1, 2]}]})", "scenario.user[0].at: \"at\" goes with pick or pickNothing"},
        {R"({"editor": {"type": "abc"}})", "scenario.editor: an array is expected"},
        {R"({"editor": ["btnOk"]})", "scenario.editor[0]: an object is expected"},
        {R"({"editor": [{"klick": "btnOk"}]})", "scenario.editor[0]: unknown key \"klick\""},
        {R"({"editor": [{"into": "Edit1"}]})", "scenario.editor[0]: an action has exactly one of"},
        {R"({"editor": [{"type": "a", "click": "btnOk"}]})", "scenario.editor[0]: an action has exactly one of"},
        {R"({"editor": [{"click": "btnOk", "into": "Edit1"}]})", "scenario.editor[0].into: \"into\" goes with type, press, select, selectCell or chooseItem"},
        {R"({"editor": [{"type": "a", "shift": true}]})", "scenario.editor[0].shift: \"shift\" goes with press"},
        {R"({"editor": [{"press": "Enter", "ctrl": 1}]})", "scenario.editor[0].ctrl: true or false is expected"},
        {R"({"editor": [{"press": "Entr"}]})", "scenario.editor[0].press: no key is named \"Entr\""},
        {R"({"editor": [{"type": ""}]})", "scenario.editor[0].type: the text to type is empty"},
        {R"({"editor": [{"type": "a\rb"}]})", "scenario.editor[0].type: control characters are keys"},
        {R"({"editor": [{"click": ""}]})", "scenario.editor[0].click: a control name is expected"},
        {R"({"editor": [{"closeBox": false}]})", "scenario.editor[0].closeBox: only true is meaningful"},
        {R"({"editor": [{"wait": -1}]})", "scenario.editor[0].wait: milliseconds from 0"},
        {R"({"editor": [{"wait": 30001}]})", "scenario.editor[0].wait: milliseconds from 0 to 30000"},
        {R"({"editor": [{"wait": 0.5}]})", "scenario.editor[0].wait: an integer is expected"},
        {R"({"editor": [{"screenshot": "a b"}]})", "scenario.editor[0].screenshot: a picture's name is made of"},
        {R"({"editor": [{"wait": 1}, {"clickUp": 7}]})", "scenario.editor[1].clickUp: a string is expected"},
        {R"({"messageBoxes": ["maybe"]})", "scenario.messageBoxes[0]: a message box answer is one of"},
        {R"({"faults": [{"member": "Copy", "hresult": "0x00000001"}]})", "scenario.faults[0].hresult: a fault needs a failure HRESULT"},
        {R"({"script": [{"call": "Newtext", "args": [{"handleOf": "t9"}]}]})", "scenario.script[0].args[0].handleOf: the drawing has no entity named \"t9\""},
        {R"({"script": [{"cal": "Edit"}]})", "scenario.script[0]: unknown key \"cal\""},
        {R"({"hebFonts": "[Fonts]\nα=0"})", "scenario.hebFonts: the text has a character that Windows-1255 cannot hold"},
    };
    for (const auto& [json, message] : cases) {
        try {
            Parse(json);
            ADD_FAILURE() << "accepted " << json;
        } catch (const FormatError& e) {
            // Only the prefix is compared, so messages that go on to list alternatives match on
            // their opening words.
            EXPECT_EQ(std::string(e.what()).substr(0, std::string(message).size()), message) << e.what();
        }
    }
}

// A target that plays a command: it attaches and picks, as the add-in would, so the runner's
// wiring (setup, arguments, results, the host's record) can be checked without the module.
class PickingTarget final : public CommandTarget {
public:
    // seen is held by reference and must outlive the target; the test owns it.
    PickingTarget(const TargetSetup& setup, std::vector<std::u16string>& seen) : setup_(setup), seen_(seen) {}
    // Records the method, each argument as a string and USERI1's value, then asks for one pick. A
    // cancelled pick comes back as the host's error code and message with source Test, rather than
    // being thrown.
    CallResult Call(std::u16string_view method, std::span<const Variant> args) override {
        seen_.emplace_back(method);
        for (const auto& a : args) seen_.push_back(a.AsString());
        try {
            const auto doc = host::IAcadApplication(setup_.runningHost).ActiveDocument();
            seen_.push_back(doc.GetVariable(u"USERI1").AsString());
            // The pick's result is ignored; only whether the prompt was answered or raised an
            // error matters.
            doc.Utility().GetEntity(u"Select:");
            return {};
        } catch (const host::AutomationError& e) {
            return {e.code(), e.message(), u"Test"};
        }
    }
    std::vector<ShownMessage> MessagesShown() const override { return {}; }

private:
    TargetSetup setup_;
    std::vector<std::u16string>& seen_;
};

// Traced: Newtext gets t1's handle 2A, reads USERI1 as 0, and the pick answer lets it succeed.
// setVariable then sets USERI1 to 2. Edit reads 2, and the escape answer makes its pick fail.
TEST(ScenarioRun, DrivesTheTargetAndReportsTheHost) {
    const Scenario scenario = Parse(R"({
      "drawing": {"entities": [{"type": "text", "name": "t1", "text": "a"}]},
      "hebFonts": ["[Fonts]", "hebrew1=0"],
      "user": [{"pick": "t1"}, {"escape": true}, {"pickNothing": true}],
      "script": [
        {"call": "Newtext", "args": [{"handleOf": "t1"}]},
        {"setVariable": {"USERI1": 2}},
        {"call": "Edit"}
      ]})");
    std::vector<std::u16string> seen;
    std::filesystem::path dataFolder;
    // The factory runs inside RunScenario after HebFonts.txt is written to the data folder, so it
    // can check the file and keep the folder's path.
    const Json result = RunScenario(scenario, [&](const TargetSetup& setup) {
        dataFolder = setup.dataFolder;
        EXPECT_TRUE(std::filesystem::exists(setup.dataFolder / "HebFonts.txt"));
        return std::make_unique<PickingTarget>(setup, seen);
    });
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"Newtext", u"2A", u"0", u"Edit", u"2"}));
    EXPECT_FALSE(std::filesystem::exists(dataFolder));  // removed after the run

    // setVariable is a step, not a call, so only two calls are recorded.
    ASSERT_EQ(result["calls"].size(), 2u);
    EXPECT_EQ(result["calls"][0]["args"], Json::array({"2A"}));
    EXPECT_EQ(result["calls"][0]["hresult"], "0x00000000");
    // The escaped pick surfaces as the host's error with the description Cancelled.
    EXPECT_EQ(result["calls"][1]["hresult"], "0x80020009");
    EXPECT_EQ(result["calls"][1]["description"], "Cancelled");
    // Each GetEntity prompt appears on the command line, one per call.
    EXPECT_EQ(result["commandLine"], Json::array({"Select:", "Select:"}));
    EXPECT_EQ(result["hebFonts"], Json::array({"[Fonts]", "hebrew1=0"}));
    EXPECT_FALSE(result.contains("holderCreations"));  // this target cannot see it
    // The third answer was never asked for: the scenario is at fault.
    EXPECT_EQ(result["scriptErrors"], Json::array({"1 user answer(s) left that no prompt asked for"}));
}

// A target whose add-in stores settings: in "Settings.ini" in the data folder, or (ownStore) in
// a store of the target's own, as the real DLL keeps them in the registry. Its one command
// notes what it finds stored and unchecks Explode.
struct StoredAtFirstCall {
    // Stays empty unless the first call found a stored value.
    std::optional<std::u16string> explode;
    bool file = false;  // whether "Settings.ini" was there
};

// With ownStore, the target copies the scenario's settings into own_ and reports them through
// Settings(). Otherwise own_ stays empty and the target works on Settings.ini in the data folder.
class StoringTarget final : public CommandTarget {
public:
    StoringTarget(const TargetSetup& setup, bool ownStore, StoredAtFirstCall& seen)
        : file_(setup.dataFolder / storage::kSettingsFileName), seen_(seen) {
        // value_or gives an empty store when the scenario has no settings, so own_ is set whenever
        // ownStore is.
        if (ownStore) own_ = setup.settings.value_or(SettingsValues{});
    }
    CallResult Call(std::u16string_view, std::span<const Variant>) override {
        // Checked before anything is written, so it shows whether the runner created the file, not
        // whether this call did.
        seen_.file = std::filesystem::exists(file_);
        if (own_) {
            auto& values = (*own_)["frmmtext"];
            // std::get throws std::bad_variant_access if the stored value is not a string.
            if (const auto it = values.find("CheckBox1_Checked"); it != values.end()) seen_.explode = std::get<std::u16string>(it->second);
            // The change is made in the store itself, so Settings() reports it after the run.
            values["CheckBox1_Checked"] = u"FALSE";
        } else {
            storage::IniSettings stored(file_);
            seen_.explode = stored.ReadString("frmmtext", "CheckBox1_Checked");
            stored.Write("frmmtext", {{"CheckBox1_Checked", u"FALSE"}});
        }
        return {};
    }
    std::vector<ShownMessage> MessagesShown() const override { return {}; }
    // Empty for the file-based target; there, the result's settings still match the file's
    // contents after the run.
    std::optional<SettingsValues> Settings() const override { return own_; }

private:
    std::filesystem::path file_;
    StoredAtFirstCall& seen_;
    std::optional<SettingsValues> own_;
};

// The scenario's settings go where the target's add-in keeps them, and the result shows what
// is stored there after the run: "Settings.ini" only for a target with no store of its own.
TEST(ScenarioRun, PutsTheSettingsWhereTheTargetsAddInKeepsThem) {
    const Scenario scenario = Parse(R"({
      "settings": {"frmmtext": {"CheckBox1_Checked": "TRUE", "ShowCmd": 1}},
      "script": [{"call": "Mtext"}]})");
    // Both kinds of store must give the same observation and the same result; only where the value
    // lives differs.
    for (const bool ownStore : {false, true}) {
        SCOPED_TRACE(ownStore ? "a store of its own" : "Settings.ini");
        StoredAtFirstCall seen;
        const Json result = RunScenario(scenario, [&](const TargetSetup& setup) { return std::make_unique<StoringTarget>(setup, ownStore, seen); });
        EXPECT_EQ(seen.explode, u"TRUE");
        EXPECT_EQ(seen.file, !ownStore);
        // Traced: TRUE was read, the call wrote FALSE, and the untouched ShowCmd stays 1.
        EXPECT_EQ(result["settings"], Json::parse(R"({"frmmtext": {"CheckBox1_Checked": "FALSE", "ShowCmd": 1}})"));
    }
    // Without settings in the scenario nothing is stored, and the result has no such section.
    StoredAtFirstCall seen;
    const Json result = RunScenario(Parse(R"({"script": [{"call": "Mtext"}]})"),
                                    [&](const TargetSetup& setup) { return std::make_unique<StoringTarget>(setup, false, seen); });
    // With no settings in the scenario, no Settings.ini is created for the target.
    EXPECT_FALSE(seen.file);
    EXPECT_FALSE(result.contains("settings"));
}

TEST(ScenarioCompare, ComparesTheNamedSectionsAndShowsWhereTheyDiffer) {
    const Json actual = Json::parse(R"({
      "calls": [{"call": "Edit", "hresult": "0x00000000"}],
      "log": ["a", "b", "c", "d"],
      "drawing": {"entities": [{"type": "text", "text": "x"}]}})");
    // Only the sections the expected result names are compared, and key order in objects does not
    // matter, so log and drawing are ignored here.
    EXPECT_TRUE(CompareResults(Json::parse(R"({"calls": [{"hresult": "0x00000000", "call": "Edit"}]})"), actual).empty());

    const auto differences = CompareResults(Json::parse(R"({
      "log": ["a", "c", "d", "e"],
      "drawing": {"entities": [{"type": "text", "text": "y"}, {"type": "line"}]},
      "redraws": 1})"),
                                            actual);
    // Traced: log is shown as a line diff, with b only in actual and e only in expected. The
    // entities report their count first and then each item. The extra expected item and the absent
    // redraws section are marked missing.
    EXPECT_EQ(differences, (std::vector<std::string>{
                               "log: differs (- expected, + actual)",
                               "    a",
                               "  + b",
                               "    c",
                               "    d",
                               "  - e",
                               "drawing.entities: expected 2 items, got 1",
                               "drawing.entities[0].text: expected \"y\", got \"x\"",
                               "drawing.entities[1]: expected {\"type\":\"line\"}, missing",
                               "redraws: expected 1, missing",
                           }));
}

// Status 0 means the run was written or matched. Status 1 means it differs from --expect. Status 2
// means the scenario or the command line is at fault.
TEST(ScenarioTool, ExitStatusSaysWhetherTheRunMatchedOrTheScenarioIsAtFault) {
    const TempFolder folder;
    auto write = [&](const char* name, const char* text) {
        // Binary mode keeps the JSON bytes exactly as given.
        std::ofstream(folder.path() / name, std::ios::binary) << text;
        return PathToUtf8(folder.path() / name);
    };
    // With no host running, Edit still returns success, but the module shows one message box.
    const auto noHost = write("no_host.json", R"({"hostRunning": false, "script": [{"call": "Edit"}]})");
    const auto unasked = write("unasked.json", R"({"hostRunning": false, "user": [{"escape": true}], "script": [{"call": "Edit"}]})");
    const auto expected = write("expected.json", R"({"messages": [], "calls": [{"call": "Edit", "hresult": "0x00000000", "description": "", "source": ""}]})");
    const auto result = PathToUtf8(folder.path() / "result.json");
    auto run = [&](std::vector<std::string> args, std::string* errors = nullptr) {
        std::ostringstream out, err;
        const int status = RunScenarioTool(args, MakeModuleTarget, out, err);
        if (errors) *errors = err.str();
        return status;
    };
    std::string errors;
    // The expected result leaves messages empty, so the box Edit shows makes the run differ.
    EXPECT_EQ(run({noHost, "--expect", expected}, &errors), 1);
    EXPECT_NE(errors.find("messages: expected 0 items, got 1"), std::string::npos) << errors;
    EXPECT_EQ(run({noHost, "--out", result}), 0);
    EXPECT_EQ(ReadJsonFile(PathFromUtf8(result))["calls"], Json::parse(R"([{"call": "Edit", "hresult": "0x00000000", "description": "", "source": ""}])"));
    // The escape answer is never asked for, which puts the scenario at fault.
    EXPECT_EQ(run({unasked, "--out", result}, &errors), 2);
    EXPECT_NE(errors.find("1 user answer(s) left that no prompt asked for"), std::string::npos) << errors;
    // A missing scenario file and --expect with no path both end in status 2.
    EXPECT_EQ(run({PathToUtf8(folder.path() / "missing.json")}), 2);
    EXPECT_EQ(run({noHost, "--expect"}), 2);
}

// The injected fault makes ActiveDocument fail. The lower-case call "edit" still reaches Edit and
// returns that fault with the module's source.
TEST(ModuleTarget, CallsTheModuleAsTheAutomationObjectWould) {
    SimHost sim;
    sim.InjectFault(Fault{u"ActiveDocument", u"", 1, host::hr::kFail, u"No document is open"});
    const TempFolder data;
    const auto target = MakeModuleTarget(TargetSetup{sim.Application(), {}, data.path(), {}, {}});

    const CallResult failed = target->Call(u"edit", {});
    EXPECT_EQ(failed.code, host::hr::kFail);
    EXPECT_EQ(failed.description, u"No document is open");
    EXPECT_EQ(failed.source, u"Lumo.Lumtext");
    // The failing call creates no holder; the successful Replace below creates the first one.
    EXPECT_EQ(target->HolderCreations(), 0);

    const Variant handle(u"2A");
    // Replace gets an empty selection as its pick and still succeeds.
    sim.Answer(UserAnswer::Select({}));  // Replace with nothing selected
    EXPECT_EQ(target->Call(u"Replace", {}).code, host::hr::kOk);
    EXPECT_EQ(target->HolderCreations(), 1);
    // Newtext without its argument, and Edit with an argument it does not take, are both refused
    // with kBadParamCount.
    EXPECT_EQ(target->Call(u"Newtext", {}).code, host::hr::kBadParamCount);
    EXPECT_EQ(target->Call(u"Edit", std::span(&handle, 1)).code, host::hr::kBadParamCount);
    // A name the module does not know fails with kUnknownName and an empty source.
    const CallResult unknown = target->Call(u"Delete", {});
    EXPECT_EQ(unknown.code, host::hr::kUnknownName);
    EXPECT_TRUE(unknown.source.empty());
    EXPECT_TRUE(target->MessagesShown().empty());
}

TEST(ModuleTarget, RecordsEachBoxWithTheAnswerItGot) {
    // The scripted answer is for a button the OK box does not have: a person presses the box's
    // only button, as simhost.exe's user does on the real box. The second box finds no answer left.
    const Json result = RunScenario(Parse(R"({"hostRunning": false, "messageBoxes": ["cancel"],
                                             "script": [{"call": "Edit"}, {"call": "Newtext", "args": ["2A"]}]})"),
                                    MakeModuleTarget);
    // Edit and Newtext each show one box, and both are answered ok.
    ASSERT_EQ(result["messages"].size(), 2u);
    EXPECT_EQ(result["messages"][0]["answer"], "ok");
    EXPECT_EQ(result["messages"][1]["answer"], "ok");
    EXPECT_EQ(result["messages"][1]["text"], "Can't get BricsCAD oleobj");
}

// A box gives the scripted answer when it has that button, and otherwise its first button. It also
// gives its first button when no answer is left. answersGiven records each answer given.
TEST(ScriptedMessageBoxes, AnswerWithTheBoxsOwnButtons) {
    using forms::MsgButtons;
    using forms::MsgResult;
    struct Case {
        MsgButtons buttons;
        std::optional<MsgResult> scripted;
        MsgResult given;
    };
    const Case cases[] = {
        {MsgButtons::YesNoCancel, MsgResult::No, MsgResult::No},
        {MsgButtons::YesNoCancelAll, MsgResult::All, MsgResult::All},
        {MsgButtons::OkCancel, MsgResult::Cancel, MsgResult::Cancel},
        {MsgButtons::YesNo, MsgResult::Ok, MsgResult::Yes},        // no OK button: the first one
        {MsgButtons::YesNoCancel, MsgResult::All, MsgResult::Yes},  // no All button
        {MsgButtons::Ok, std::nullopt, MsgResult::Ok},              // no answer left
        {MsgButtons::YesNo, std::nullopt, MsgResult::Yes},
    };
    for (const auto& c : cases) {
        // Each case uses a fresh boxes object, so at most one answer is queued.
        headless::ScriptedMessageBoxes boxes;
        if (c.scripted) boxes.Answer(*c.scripted);
        EXPECT_EQ(boxes.Show({.text = u"?", .buttons = c.buttons}), c.given) << static_cast<int>(c.buttons);
        EXPECT_EQ(boxes.answersGiven().back(), c.given);
    }
}

}  // namespace
}  // namespace lumo::simhost
