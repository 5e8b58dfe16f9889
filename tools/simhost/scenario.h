#pragma once
// Scenarios: a drawing, the script's calls, the user's answers at the host's prompts, in
// message boxes and in the editor windows, injected host faults; run against a CommandTarget
// on a fresh simulated host, giving a result (drawing, host log, messages, call results) that
// can be compared with an expected one. The format is described in docs/scenarios.md.
// Reading is in scenario_parse.cpp, running in scenario_run.cpp, comparing in scenario_compare.cpp.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "simhost/command_target.h"
#include "simhost/json_util.h"
#include "simhost/sim_host.h"

namespace lumo::simhost {

struct ScriptStep {
    enum class Kind : std::uint8_t { Call, SetVariable };
    Kind kind = Kind::Call;
    // Call: the method and its arguments (a named entity's handle already put in).
    std::u16string method;
    std::vector<host::Variant> args;
    // Arguments given in a short form ({"repeat": ..., "times": ...}) by their index, shown in
    // the result in that form rather than spelt out.
    std::map<std::size_t, Json> argsAsGiven;
    // SetVariable: what the script sets before its next call (not a call of the add-in, so not logged).
    std::u16string variable;
    host::Variant value;
};

struct Scenario {
    std::string description;
    bool hostRunning = true;
    Drawing drawing;
    std::optional<std::string> hebFonts;  // the font definition file's bytes (Windows-1255)
    FontFileState hebFontsState = FontFileState::Normal;  // the state the file is in for the run
    std::optional<std::string> exampleHebFonts;  // the example file beside the add-in (Windows-1255)
    // The user's own files (file name and bytes), put in a folder of their own before the first
    // call; a file dialog answer that is a plain file name means the file of that name there.
    // Given (even empty), the result lists the folder's files after the run.
    std::optional<std::map<std::string, std::string>> files;
    // The settings the add-in finds stored at the start ("Settings.ini" in the data folder, or
    // where the target's add-in keeps them: the registry under Wine); given (even empty), the
    // result shows the stored settings after the run.
    std::optional<SettingsValues> settings;
    std::vector<UserAnswer> answers;
    std::vector<forms::MsgResult> messageBoxAnswers;
    // A picture's name per answer (empty: none), from {"answer": ..., "screenshot": ...}.
    std::vector<std::u16string> messageBoxPictures;
    std::vector<user_actions::UserAction> editorActions;  // the user in the editor windows, in order
    std::vector<Fault> faults;
    std::vector<ScriptStep> script;
};

// A name a scenario's own file may have: no folder, no drive, not "." or "..".
bool IsPlainFileName(std::string_view name);

// Throws FormatError naming the place of the first problem. Files a scenario refers to are
// taken relative to `baseFolder`.
Scenario ParseScenario(const Json& j, const std::filesystem::path& baseFolder);
Scenario LoadScenario(const std::filesystem::path& file);

// Told of every call of the script as it runs (the fault sweep watches each call this way):
// before it, with the host as the call finds it, and after it, with what the call returned and
// the target, which may say what the add-in left behind.
class CallObserver {
public:
    virtual ~CallObserver() = default;
    // `step` is the step's index in scenario.script.
    virtual void BeforeCall(std::size_t step, const SimHost& host) = 0;
    virtual void AfterCall(std::size_t step, const CallResult& result, const SimHost& host, const CommandTarget& target) = 0;
};

// Runs the scenario on a fresh simulated host with a fresh data folder and returns the result
// JSON: calls, messages, log, commandLine, commands, redraws, updates, drawing, hebFonts, files, settings,
// holderCreations and fontFileWrites (where the target sees them; else "unobserved" names
// them) and scriptErrors (the host's and the target's). `observer`, when given, is told of
// every call.
Json RunScenario(const Scenario& scenario, const TargetFactory& makeTarget, CallObserver* observer = nullptr);

// Compares the sections the expected result names (a section it leaves out is not compared,
// nor one the actual result lists under "unobserved") and returns readable differences, one
// per line; empty when they agree. Arrays of strings (the log, the command line) are compared
// as a line diff.
std::vector<std::string> CompareResults(const Json& expected, const Json& actual);

// A folder under the system's temporary folder, removed with everything in it when the
// object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace lumo::simhost
