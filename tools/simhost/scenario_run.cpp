// Running a scenario: a fresh simulated host and data folder, the script's calls against the
// target, and the result's sections.

#include <charconv>
#include <fstream>
#include <random>
#include <sstream>
#include <utility>

#include "codec/cp1255.h"
#include "codec/utf8.h"
#include "simhost/drawing_json.h"
#include "simhost/scenario.h"
#include "storage/ini_settings.h"

namespace lumo::simhost {
namespace {

// ---- Names of the message box values ----

std::string ButtonsName(forms::MsgButtons b) {
    // This name and IconName give the result's messages their text; "?" covers a value outside the
    // listed cases.
    switch (b) {
        case forms::MsgButtons::Ok: return "ok";
        case forms::MsgButtons::OkCancel: return "okCancel";
        case forms::MsgButtons::YesNo: return "yesNo";
        case forms::MsgButtons::YesNoCancel: return "yesNoCancel";
        case forms::MsgButtons::YesNoCancelAll: return "yesNoCancelAll";
    }
    return "?";
}

std::string IconName(forms::MsgIcon i) {
    switch (i) {
        case forms::MsgIcon::None: return "none";
        case forms::MsgIcon::Information: return "information";
        case forms::MsgIcon::Warning: return "warning";
        case forms::MsgIcon::Error: return "error";
        case forms::MsgIcon::Question: return "question";
    }
    return "?";
}

// ---- Results ----

Json ArgJson(const host::Variant& v) {
    // I2 and I4 both become JSON integers, and any other variant type appears as FormatVariant's
    // text.
    switch (v.type()) {
        case host::VarType::Empty: return nullptr;
        case host::VarType::Bool: return v.AsBool();
        case host::VarType::I2:
        case host::VarType::I4: return v.AsInt();
        case host::VarType::R8: return v.AsDouble();
        case host::VarType::BStr: return Utf16ToUtf8(v.AsString());
        default: return FormatVariant(v);
    }
}

// A description with the data folder's path (made fresh for every run) as "<data folder>/",
// whichever separator follows it, so that a result that names a file there can be expected.
std::string WithDataFolderNamed(std::string text, const std::filesystem::path& dataFolder) {
    // An empty folder returns at once; find("") would otherwise match at every position.
    const std::string folder = PathToUtf8(dataFolder);
    const std::string_view named = "<data folder>/";
    if (folder.empty()) return text;
    // The search resumes after the inserted text, so it is never rescanned. For example, "cannot
    // open /tmp/lumo-scenario-1f/HebFonts.txt" becomes "cannot open <data folder>/HebFonts.txt". A
    // following separator is swallowed; without one, "<data folder>/" is still inserted.
    for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at + named.size())) {
        std::size_t length = folder.size();
        if (at + length < text.size() && (text[at + length] == '/' || text[at + length] == '\\')) ++length;
        text.replace(at, length, named);
    }
    return text;
}

// "args" appears only when the step has arguments, and repeat arguments appear in their given
// form.
Json CallJson(const ScriptStep& step, const CallResult& r, const std::filesystem::path& dataFolder) {
    Json j = Json::object();
    j["call"] = Utf16ToUtf8(step.method);
    if (!step.args.empty()) {
        Json args = Json::array();
        for (std::size_t i = 0; i < step.args.size(); ++i) {
            const auto given = step.argsAsGiven.find(i);
            args.push_back(given != step.argsAsGiven.end() ? given->second : ArgJson(step.args[i]));
        }
        j["args"] = std::move(args);
    }
    j["hresult"] = FormatHResult(r.code);
    j["description"] = WithDataFolderNamed(Utf16ToUtf8(r.description), dataFolder);
    j["source"] = Utf16ToUtf8(r.source);
    return j;
}

// The font definition file after the run, as lines of UTF-8 text; null when there is none
// (or something else, a folder, has its name).
Json HebFontsAfter(const std::filesystem::path& folder) {
    // The bytes are widened from Windows-1255 and then split on LF, with a trailing CR dropped.
    // For example, "a\r\nb\r\n" gives ["a", "b"], the array form HebFontsFromJson reads, while an
    // empty file gives [].
    if (!std::filesystem::is_regular_file(folder / "HebFonts.txt")) return nullptr;
    std::ifstream in(folder / "HebFonts.txt", std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = Utf16ToUtf8(Widen(bytes.str()));
    Json lines = Json::array();
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Each form becomes an INI section written through IniSettings, holding its values in map order.
void PutSettings(const SettingsValues& settings, const std::filesystem::path& file) {
    storage::IniSettings stored(file);
    for (const auto& [path, values] : settings) {
        std::vector<storage::SettingValue> list;
        for (const auto& [name, value] : values) list.push_back({name, value});
        stored.Write(path, list);
    }
}

// The settings file's sections, each value a number when it reads as one (the file does not
// keep the kinds the registry does; every setting that is a number is an integer).
SettingsValues SettingsAfter(const std::filesystem::path& file) {
    // A value becomes a number only when the whole text parses as int32. "12" gives 12, while
    // "12a", "+5", "TRUE" and an out-of-range number stay text. A section with no entries still
    // appears.
    const storage::IniDocument doc = storage::IniFile(file).Read();
    SettingsValues out;
    for (const auto& section : doc.SectionNames()) {
        auto& values = out[section];
        for (const auto& e : doc.Entries(section)) {
            std::int32_t n = 0;
            const auto [end, ec] = std::from_chars(e.value.data(), e.value.data() + e.value.size(), n);
            if (ec == std::errc() && end == e.value.data() + e.value.size()) {
                values[e.key] = n;
            } else {
                values[e.key] = Utf8ToUtf16(e.value).value_or(u"");
            }
        }
    }
    return out;
}

Json SettingsToJson(const SettingsValues& settings) {
    Json j = Json::object();
    for (const auto& [path, values] : settings) {
        Json v = Json::object();
        for (const auto& [name, value] : values) {
            if (std::holds_alternative<std::int32_t>(value)) {
                v[name] = std::get<std::int32_t>(value);
            } else {
                v[name] = Utf16ToUtf8(std::get<std::u16string>(value));
            }
        }
        j[path] = std::move(v);
    }
    return j;
}

// The user's files before the run; file dialog answers that name one of them by its plain
// name are given its full path, as the user would pick it in the dialog.
std::vector<user_actions::UserAction> PutFiles(const Scenario& scenario, const std::filesystem::path& folder) {
    // Works on a copy of the editor actions and only when scenario.files is given. Any ChooseFile
    // with a plain name, whether or not such a file was given, is rewritten to a path in the
    // user's folder.
    std::vector<user_actions::UserAction> actions = scenario.editorActions;
    if (!scenario.files) return actions;
    for (const auto& [name, bytes] : *scenario.files) {
        std::ofstream out(folder / PathFromUtf8(name), std::ios::binary);
        out << bytes;
        // The stream is checked after the write, so a file that failed to open or write throws
        // here.
        if (!out) throw std::runtime_error("cannot write the scenario's file " + name);
    }
    for (auto& a : actions) {
        if (a.kind == user_actions::UserAction::Kind::ChooseFile && IsPlainFileName(Utf16ToUtf8(a.text))) {
            a.text = (folder / PathFromUtf8(Utf16ToUtf8(a.text))).u16string();
        }
    }
    return actions;
}

// Only regular files are listed, so subfolders are skipped. The std::map keeps the names sorted,
// which gives a stable order.
Json FilesAfter(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[PathToUtf8(entry.path().filename())] = HexOf(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    Json j = Json::object();
    for (auto& [name, hex] : files) j[name] = std::move(hex);
    return j;
}

}  // namespace

// The answers and faults are queued on the host before the target exists or any call runs. The
// target lives only inside the block below, so it is gone before the settings file is read and
// before the host's sections are collected.
Json RunScenario(const Scenario& scenario, const TargetFactory& makeTarget, CallObserver* observer) {
    SimHost host(scenario.drawing);
    for (const auto& a : scenario.answers) host.Answer(a);
    for (const auto& f : scenario.faults) host.InjectFault(f);

    const TempFolder data;
    if (scenario.hebFonts) {
        std::ofstream out(data.path() / "HebFonts.txt", std::ios::binary);
        out << *scenario.hebFonts;
    }
    const TempFolder userFiles;
    const std::vector<user_actions::UserAction> editorActions = PutFiles(scenario, userFiles.path());

    Json result = Json::object();
    result["calls"] = nullptr;  // first in the result, filled in below
    Json calls = Json::array();
    std::vector<std::string> targetErrors;
    const auto settingsFile = data.path() / storage::kSettingsFileName;
    std::optional<SettingsValues> settingsAfter;
    bool settingsInFile = false;
    {
        // With hostRunning false, the target is given no application object.
        const auto target = makeTarget(TargetSetup{scenario.hostRunning ? host.Application() : nullptr,
                                                   scenario.messageBoxAnswers, data.path(), editorActions, scenario.settings,
                                                   scenario.messageBoxPictures, scenario.hebFontsState, scenario.exampleHebFonts});
        // A target that keeps the settings itself has stored the scenario's already; for any
        // other the add-in reads "Settings.ini" when it first attaches, in the first call.
        settingsInFile = !target->Settings();
        // Settings are written before the first call, because the add-in reads the file when it
        // first attaches.
        if (scenario.settings && settingsInFile) PutSettings(*scenario.settings, settingsFile);
        for (std::size_t i = 0; i < scenario.script.size(); ++i) {
            const ScriptStep& step = scenario.script[i];
            // Variable steps write straight into the host's drawing. They produce no entry in
            // "calls" and are not shown to the observer, so a call's index in "calls" can differ
            // from its step index.
            if (step.kind == ScriptStep::Kind::SetVariable) {
                host.drawing().variables[step.variable] = step.value;
                continue;
            }
            if (observer) observer->BeforeCall(i, host);
            const CallResult called = target->Call(step.method, step.args);
            // The host reads the command strings the call sent once the call has returned.
            host.RunSentCommands();
            if (observer) observer->AfterCall(i, called, host, *target);
            calls.push_back(CallJson(step, called, data.path()));
        }
        Json messages = Json::array();
        for (const auto& m : target->MessagesShown()) {
            messages.push_back({{"text", Utf16ToUtf8(m.request.text)},
                                {"caption", Utf16ToUtf8(m.request.caption)},
                                {"buttons", ButtonsName(m.request.buttons)},
                                {"icon", IconName(m.request.icon)},
                                {"answer", user_actions::AnswerName(m.answer)}});
        }
        result["messages"] = std::move(messages);
        // What the target cannot see is named, so that a comparison leaves it out.
        Json unobserved = Json::array();
        // Each counter the target cannot report is listed under "unobserved", which CompareResults
        // then skips.
        if (const auto n = target->HolderCreations()) result["holderCreations"] = *n;
        else unobserved.push_back("holderCreations");
        if (const auto n = target->FontFileWrites()) result["fontFileWrites"] = *n;
        else unobserved.push_back("fontFileWrites");

        if (!unobserved.empty()) result["unobserved"] = std::move(unobserved);
        // The target's errors and kept settings are taken while the target still exists.
        targetErrors = target->ScriptErrors();
        if (scenario.settings && !settingsInFile) settingsAfter = target->Settings();
    }
    // The settings file is read only after the block has ended and the target is gone.
    if (scenario.settings && settingsInFile) settingsAfter = SettingsAfter(settingsFile);
    result["calls"] = std::move(calls);

    Json log = Json::array();
    for (const auto& e : host.log()) log.push_back(e.line);
    result["log"] = std::move(log);
    Json commandLine = Json::array();
    for (const auto& line : host.commandLine()) commandLine.push_back(Utf16ToUtf8(line));
    result["commandLine"] = std::move(commandLine);
    Json commands = Json::array();
    for (const auto& c : host.commands()) commands.push_back({{"text", Utf16ToUtf8(c.text)}, {"effect", c.effect}});
    result["commands"] = std::move(commands);
    result["redraws"] = host.redraws();
    Json updates = Json::object();
    // Updates are keyed by the handle's formatted text, the same form handleOf arguments use.
    for (const auto& [handle, count] : host.updates()) updates[Utf16ToUtf8(FormatHandle(handle))] = count;
    result["updates"] = std::move(updates);
    result["drawing"] = DrawingToJson(host.drawing());
    result["hebFonts"] = HebFontsAfter(data.path());
    if (scenario.files) result["files"] = FilesAfter(userFiles.path());
    if (settingsAfter) result["settings"] = SettingsToJson(*settingsAfter);

    Json errors = Json::array();
    for (const auto& e : host.scriptErrors()) errors.push_back(e);
    // Answers that no prompt consumed are reported as a script error, so a scenario with too many
    // answers does not pass quietly.
    if (host.PendingAnswers() > 0) {
        errors.push_back(std::to_string(host.PendingAnswers()) + " user answer(s) left that no prompt asked for");
    }
    // The errors come in a fixed order: the host's errors, then the note on leftover answers, then
    // the target's errors.
    for (auto& e : targetErrors) errors.push_back(std::move(e));
    result["scriptErrors"] = std::move(errors);
    return result;
}

// The name is a random 64-bit number in hex. create_directory returns false when the name is
// taken, so up to 100 names are tried before giving up with an exception.
TempFolder::TempFolder() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::ostringstream name;
        name << "lumo-scenario-" << std::hex << random();
        path_ = base / name.str();
        if (std::filesystem::create_directory(path_)) return;
    }
    throw std::runtime_error("cannot make a temporary folder in " + PathToUtf8(base));
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace lumo::simhost
