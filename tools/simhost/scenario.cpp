#include "simhost/scenario.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <random>
#include <sstream>
#include <tuple>
#include <utility>

#include "codec/cp1255.h"
#include "codec/utf8.h"
#include "forms/key_names.h"
#include "simhost/drawing_json.h"
#include "storage/ini_settings.h"

namespace lumo::simhost {
namespace {

using user_actions::UserAction;

constexpr std::string_view kSource = "scenario";

// ---- Names of the message box values ----

// A picture's name: letters, digits, '_' and '-', so it is a plain file name everywhere.
std::u16string PictureName(const Json& j, std::string_view where) {
    const std::string name = GetString(j, where);
    const bool fit = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    if (!fit) Fail(where, "a picture's name is made of letters, digits, '_' and '-'");
    return GetText(j, where);
}

forms::MsgResult MsgResultFromJson(const Json& j, std::string_view where) {
    if (const auto answer = user_actions::AnswerByName(GetString(j, where))) return *answer;
    Fail(where, "a message box answer is one of ok, cancel, yes, no, all");
}

std::string ButtonsName(forms::MsgButtons b) {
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

// ---- Parsing ----

// {"handleOf": "t1"}: the handle of a named entity of the scenario's drawing, as text.
std::optional<host::Variant> HandleOf(const Json& j, std::string_view where, Drawing& drawing) {
    if (!j.is_object()) return std::nullopt;
    CheckKeys(j, where, {"handleOf"});
    const std::string label = GetString(j.at("handleOf"), Child(where, "handleOf"));
    const Entity* e = drawing.FindLabel(label);
    if (!e) Fail(Child(where, "handleOf"), "the drawing has no entity named \"" + label + "\"");
    return host::Variant(FormatHandle(e->handle));
}

// {"repeat": "ab", "times": 3}: the string "ababab", for arguments far too long to write out.
bool IsRepeat(const Json& j) { return j.is_object() && j.contains("repeat"); }

host::Variant RepeatFromJson(const Json& j, std::string_view where) {
    CheckKeys(j, where, {"repeat", "times"});
    const std::u16string unit = GetText(j["repeat"], Child(where, "repeat"));
    if (unit.empty()) Fail(Child(where, "repeat"), "the string to repeat is empty");
    if (!j.contains("times")) Fail(where, "say how many times with \"times\"");
    const auto times = GetInteger(j["times"], Child(where, "times"));
    constexpr std::int64_t kMostUnits = 16 * 1024 * 1024;
    if (times < 1 || times * static_cast<std::int64_t>(unit.size()) > kMostUnits) {
        Fail(Child(where, "times"), "from 1 up to 16 Mi code units in all");
    }
    std::u16string text;
    text.reserve(static_cast<std::size_t>(times) * unit.size());
    for (std::int64_t i = 0; i < times; ++i) text += unit;
    return host::Variant(std::move(text));
}

host::Variant ArgFromJson(const Json& j, std::string_view where, Drawing& drawing) {
    if (IsRepeat(j)) return RepeatFromJson(j, where);
    if (auto handle = HandleOf(j, where, drawing)) return *handle;
    if (j.is_null()) return {};
    if (j.is_boolean()) return host::Variant(j.get<bool>());
    if (j.is_number_integer()) {
        const auto i = j.get<std::int64_t>();
        if (i < INT32_MIN || i > INT32_MAX) Fail(where, "the integer is too large");
        return host::Variant(static_cast<std::int32_t>(i));
    }
    if (j.is_number()) return host::Variant(j.get<double>());
    if (j.is_string()) return host::Variant(GetText(j, where));
    Fail(where, "an argument is a string, a number, true, false, null, {\"handleOf\": NAME} or {\"repeat\": TEXT, \"times\": N}");
}

UserAnswer AnswerFromJson(const Json& j, std::string_view where) {
    CheckKeys(j, where, {"pick", "pickNothing", "escape", "enter", "point", "distance", "select", "at"});
    int kinds = 0;
    for (const char* k : {"pick", "pickNothing", "escape", "enter", "point", "distance", "select"}) kinds += j.contains(k) ? 1 : 0;
    if (kinds != 1) Fail(where, "an answer has exactly one of pick, pickNothing, escape, enter, point, distance, select");
    std::optional<host::Point> at;
    if (j.contains("at")) {
        if (!j.contains("pick") && !j.contains("pickNothing")) Fail(Child(where, "at"), "\"at\" goes with pick or pickNothing");
        at = GetPoint(j["at"], Child(where, "at"));
    }
    if (j.contains("pick")) return UserAnswer::Pick(GetString(j["pick"], Child(where, "pick")), at);
    if (j.contains("pickNothing")) {
        if (!GetBool(j["pickNothing"], Child(where, "pickNothing"))) Fail(Child(where, "pickNothing"), "only true is meaningful");
        return UserAnswer::PickNothing(at);
    }
    if (j.contains("escape")) {
        if (!GetBool(j["escape"], Child(where, "escape"))) Fail(Child(where, "escape"), "only true is meaningful");
        return UserAnswer::Escape();
    }
    if (j.contains("enter")) {
        if (!GetBool(j["enter"], Child(where, "enter"))) Fail(Child(where, "enter"), "only true is meaningful");
        return UserAnswer::PressEnter();
    }
    if (j.contains("point")) return UserAnswer::AtPoint(GetPoint(j["point"], Child(where, "point")));
    if (j.contains("distance")) return UserAnswer::TypeDistance(GetNumber(j["distance"], Child(where, "distance")));
    const auto at2 = Child(where, "select");
    if (!j["select"].is_array()) Fail(at2, "an array of entity names is expected");
    std::vector<std::string> names;
    for (std::size_t i = 0; i < j["select"].size(); ++i) names.push_back(GetString(j["select"][i], Child(at2, i)));
    return UserAnswer::Select(std::move(names));
}

Fault FaultFromJson(const Json& j, std::string_view where) {
    CheckKeys(j, where, {"member", "object", "nth", "hresult", "message"});
    if (!j.contains("member")) Fail(where, "a fault needs a \"member\"");
    Fault f;
    f.member = GetText(j["member"], Child(where, "member"));
    if (j.contains("object")) f.object = GetText(j["object"], Child(where, "object"));
    if (j.contains("nth")) {
        const auto n = GetInteger(j["nth"], Child(where, "nth"));
        if (n < 1 || n > 1000000) Fail(Child(where, "nth"), "nth counts calls from 1");
        f.nth = static_cast<int>(n);
    }
    if (j.contains("hresult")) f.code = ParseHResult(j["hresult"], Child(where, "hresult"));
    if (f.code >= 0) Fail(Child(where, "hresult"), "a fault needs a failure HRESULT (0x8...)");
    if (j.contains("message")) f.message = GetText(j["message"], Child(where, "message"));
    return f;
}

ScriptStep StepFromJson(const Json& j, std::string_view where, Drawing& drawing) {
    ScriptStep step;
    if (j.is_object() && j.contains("setVariable")) {
        CheckKeys(j, where, {"setVariable"});
        const auto at = Child(where, "setVariable");
        const auto& vars = j["setVariable"];
        if (!vars.is_object() || vars.size() != 1) Fail(at, "one variable and its value are expected: {\"USERI1\": 1}");
        step.kind = ScriptStep::Kind::SetVariable;
        const std::string name = vars.begin().key();
        const Json& value = vars.begin().value();
        step.variable = UpperAscii(Utf8ToUtf16(name).value_or(u""));
        const auto valueAt = Child(at, name);
        if (auto handle = HandleOf(value, valueAt, drawing)) step.value = *handle;
        else step.value = VariableFromJson(value, valueAt);
        return step;
    }
    CheckKeys(j, where, {"call", "args"});
    if (!j.contains("call")) Fail(where, "a step is {\"call\": METHOD, \"args\": [...]} or {\"setVariable\": {...}}");
    step.method = GetText(j["call"], Child(where, "call"));
    if (j.contains("args")) {
        const auto at = Child(where, "args");
        if (!j["args"].is_array()) Fail(at, "an array of arguments is expected");
        for (std::size_t i = 0; i < j["args"].size(); ++i) {
            step.args.push_back(ArgFromJson(j["args"][i], Child(at, i), drawing));
            if (IsRepeat(j["args"][i])) step.argsAsGiven[i] = j["args"][i];
        }
    }
    return step;
}

// A whole number within [least, most].
int IntegerFromJson(const Json& j, std::string_view where, int least, int most, std::string_view what) {
    const auto n = GetInteger(j, where);
    if (n < least || n > most) Fail(where, std::string(what) + " from " + std::to_string(least) + " to " + std::to_string(most) + " is expected");
    return static_cast<int>(n);
}

// [a, b]: two whole numbers, each within [least, most].
std::pair<int, int> PairFromJson(const Json& j, std::string_view where, int least, int most, std::string_view what) {
    if (!j.is_array() || j.size() != 2) Fail(where, std::string(what) + " is expected");
    return {IntegerFromJson(j[0], Child(where, 0), least, most, "a number"), IntegerFromJson(j[1], Child(where, 1), least, most, "a number")};
}

void RequireTrue(const Json& j, std::string_view where) {
    if (!GetBool(j, where)) Fail(where, "only true is meaningful");
}

std::u16string ControlName(const Json& j, std::string_view where) {
    std::u16string name = GetText(j, where);
    if (name.empty()) Fail(where, "a control name is expected");
    return name;
}

// One action of the user in an editor window: exactly one action key (user_actions::Kinds, those
// a scenario can hold), with the options that go with it ("into" with type, press, select,
// selectCell and chooseItem; shift, ctrl and alt with press).
UserAction UserActionFromJson(const Json& j, std::string_view where) {
    using Kind = UserAction::Kind;
    std::vector<std::string_view> keys = {"into", "shift", "ctrl", "alt"};
    std::string names;
    const user_actions::KindEntry* named = nullptr;
    int kinds = 0;
    for (const auto& k : user_actions::Kinds()) {
        if (!k.inScenarios) continue;
        keys.push_back(k.name);
        names += (names.empty() ? "" : ", ") + std::string(k.name);
        if (!j.is_object() || !j.contains(std::string(k.name))) continue;
        ++kinds;
        named = &k;
    }
    CheckKeys(j, where, keys);
    if (kinds != 1) Fail(where, "an action has exactly one of " + names);
    UserAction a;
    a.kind = named->kind;
    const std::string key(named->name);
    const Json& value = j[key];
    const auto at = Child(where, key);
    const bool takesControl = a.kind == Kind::Type || a.kind == Kind::Press || a.kind == Kind::Select ||
                              a.kind == Kind::SelectCell || a.kind == Kind::ChooseItem;
    if (j.contains("into")) {
        if (!takesControl) Fail(Child(where, "into"), "\"into\" goes with type, press, select, selectCell or chooseItem");
        a.control = ControlName(j["into"], Child(where, "into"));
    } else if (takesControl && a.kind != Kind::Type && a.kind != Kind::Press) {
        Fail(where, "say in which control with \"into\"");
    }
    for (auto [modifier, held] : {std::pair<const char*, bool*>{"shift", &a.shift.shift}, {"ctrl", &a.shift.ctrl}, {"alt", &a.shift.alt}}) {
        if (!j.contains(modifier)) continue;
        if (a.kind != Kind::Press) Fail(Child(where, modifier), std::string("\"") + modifier + "\" goes with press");
        *held = GetBool(j[modifier], Child(where, modifier));
    }
    constexpr int kMost = 1000000;
    switch (a.kind) {
        case Kind::Type:
            a.text = GetText(value, at);
            if (a.text.empty()) Fail(at, "the text to type is empty");
            for (const char16_t c : a.text) {
                if (c < 0x20) Fail(at, "control characters are keys: use press (\"Enter\", \"Tab\" ...)");
            }
            break;
        case Kind::Press: {
            const std::string name = GetString(value, at);
            const auto code = forms::KeyByName(name);
            if (!code) Fail(at, "no key is named \"" + name + "\"");
            a.key = *code;
            break;
        }
        case Kind::Click:
        case Kind::ClickUp:
        case Kind::ClickDown: a.control = ControlName(value, at); break;
        case Kind::Select: std::tie(a.first, a.second) = PairFromJson(value, at, 0, kMost, "[start, length]"); break;
        case Kind::SelectCell: std::tie(a.first, a.second) = PairFromJson(value, at, 0, kMost, "[column, row]"); break;
        case Kind::ChooseItem: a.first = IntegerFromJson(value, at, 0, kMost, "an item's index"); break;
        case Kind::Resize: std::tie(a.first, a.second) = PairFromJson(value, at, 1, 10000, "[width, height]"); break;
        case Kind::CloseBox:
        case Kind::Reactivate:
        case Kind::CancelFile: RequireTrue(value, at); break;
        // Under Wine a wait passes in real time, within the 60 s one call of the add-in may take.
        case Kind::Wait: a.first = IntegerFromJson(value, at, 0, 30000, "milliseconds"); break;
        case Kind::ChooseFile:
            a.text = GetText(value, at);
            if (a.text.empty()) Fail(at, "a file's path is expected");
            break;
        case Kind::Clipboard: a.text = GetText(value, at); break;
        case Kind::Screenshot: a.text = PictureName(value, at); break;
        case Kind::Answer: Fail(at, "message boxes are answered from \"messageBoxes\"");
    }
    return a;
}

std::string HebFontsFromJson(const Json& j, std::string_view where) {
    std::u16string text;
    if (j.is_string()) {
        text = GetText(j, where);
    } else if (j.is_array()) {
        // Lines of the file; the file ends each with CR LF as Windows writes it.
        for (std::size_t i = 0; i < j.size(); ++i) text += GetText(j[i], Child(where, i)) + u"\r\n";
    } else {
        Fail(where, "the file's text, or an array of its lines, is expected");
    }
    for (const char16_t c : text) {
        if (!HasByte(c)) Fail(where, "the text has a character that Windows-1255 cannot hold");
    }
    return Narrow(text);
}

// ---- Results ----

Json ArgJson(const host::Variant& v) {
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
    const std::string folder = PathToUtf8(dataFolder);
    const std::string_view named = "<data folder>/";
    if (folder.empty()) return text;
    for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at + named.size())) {
        std::size_t length = folder.size();
        if (at + length < text.size() && (text[at + length] == '/' || text[at + length] == '\\')) ++length;
        text.replace(at, length, named);
    }
    return text;
}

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

// ---- Comparing ----

struct Differ {
    std::vector<std::string> out;
    static constexpr std::size_t kLimit = 200;

    void Add(std::string line) {
        if (out.size() < kLimit) out.push_back(std::move(line));
        else if (out.size() == kLimit) out.push_back("... (more differences left out)");
    }

    static bool AllStrings(const Json& j) {
        return std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_string(); });
    }

    // A line diff (longest common subsequence) with two lines of context around each change.
    void Lines(const std::string& path, const Json& expected, const Json& actual) {
        const std::size_t n = expected.size(), m = actual.size();
        std::vector<std::vector<std::size_t>> lcs(n + 1, std::vector<std::size_t>(m + 1, 0));
        for (std::size_t i = n; i-- > 0;) {
            for (std::size_t k = m; k-- > 0;) {
                lcs[i][k] = expected[i] == actual[k] ? lcs[i + 1][k + 1] + 1 : std::max(lcs[i + 1][k], lcs[i][k + 1]);
            }
        }
        struct Row {
            char mark;
            std::string text;
        };
        std::vector<Row> rows;
        std::size_t i = 0, k = 0;
        while (i < n || k < m) {
            if (i < n && k < m && expected[i] == actual[k]) {
                rows.push_back({' ', expected[i++].get<std::string>()});
                ++k;
            } else if (i < n && (k == m || lcs[i + 1][k] >= lcs[i][k + 1])) {
                rows.push_back({'-', expected[i++].get<std::string>()});
            } else {
                rows.push_back({'+', actual[k++].get<std::string>()});
            }
        }
        Add(path + ": differs (- expected, + actual)");
        std::size_t lastShown = 0;
        bool any = false;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            bool near = false;
            for (std::size_t d = (r >= 2 ? r - 2 : 0); d <= std::min(rows.size() - 1, r + 2); ++d) near = near || rows[d].mark != ' ';
            if (!near) continue;
            if (any && r > lastShown + 1) Add("    ...");
            Add(std::string("  ") + rows[r].mark + " " + rows[r].text);
            lastShown = r;
            any = true;
        }
    }

    void Compare(const std::string& path, const Json& expected, const Json& actual) {
        if (expected.is_object() && actual.is_object()) {
            for (const auto& [key, value] : expected.items()) {
                if (!actual.contains(key)) Add(Child(path, key) + ": expected " + value.dump() + ", missing");
                else Compare(Child(path, key), value, actual[key]);
            }
            for (const auto& [key, value] : actual.items()) {
                if (!expected.contains(key)) Add(Child(path, key) + ": not expected, got " + value.dump());
            }
            return;
        }
        if (expected.is_array() && actual.is_array()) {
            if (expected == actual) return;
            if (AllStrings(expected) && AllStrings(actual)) return Lines(path, expected, actual);
            if (expected.size() != actual.size()) {
                Add(path + ": expected " + std::to_string(expected.size()) + " items, got " + std::to_string(actual.size()));
            }
            for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) Compare(Child(path, i), expected[i], actual[i]);
            for (std::size_t i = expected.size(); i < actual.size(); ++i) Add(Child(path, i) + ": not expected, got " + actual[i].dump());
            for (std::size_t i = actual.size(); i < expected.size(); ++i) Add(Child(path, i) + ": expected " + expected[i].dump() + ", missing");
            return;
        }
        if (expected != actual) Add(path + ": expected " + expected.dump() + ", got " + actual.dump());
    }
};

bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string_view::npos;
}

// "files": {"in.txt": "ff fe 41 00"}: plain file names and the hex of their bytes.
std::map<std::string, std::string> FilesFromJson(const Json& j, const std::string& where) {
    if (!j.is_object()) Fail(where, "an object of file names and the hex of their bytes is expected");
    std::map<std::string, std::string> files;
    for (const auto& [name, bytes] : j.items()) {
        if (!IsPlainFileName(name)) Fail(Child(where, name), "a plain file name is expected (no folder, no drive)");
        files[name] = ParseHex(GetString(bytes, Child(where, name)), Child(where, name));
    }
    return files;
}

// "settings": {"frmmtext": {"CheckBox1_Checked": "TRUE", "ShowCmd": 1}}: integers and strings.
SettingsValues SettingsFromJson(const Json& j, const std::string& where) {
    if (!j.is_object()) Fail(where, "an object of form names is expected");
    SettingsValues settings;
    for (const auto& [path, values] : j.items()) {
        const std::string at = Child(where, path);
        if (!values.is_object()) Fail(at, "an object of value names is expected");
        auto& out = settings[path];
        for (const auto& [name, value] : values.items()) {
            if (value.is_number_integer()) {
                const auto n = value.get<std::int64_t>();
                if (n < INT32_MIN || n > INT32_MAX) Fail(Child(at, name), "a 32-bit integer is expected");
                out[name] = static_cast<std::int32_t>(n);
            } else {
                out[name] = GetText(value, Child(at, name));
            }
        }
    }
    return settings;
}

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
    std::vector<user_actions::UserAction> actions = scenario.editorActions;
    if (!scenario.files) return actions;
    for (const auto& [name, bytes] : *scenario.files) {
        std::ofstream out(folder / PathFromUtf8(name), std::ios::binary);
        out << bytes;
        if (!out) throw std::runtime_error("cannot write the scenario's file " + name);
    }
    for (auto& a : actions) {
        if (a.kind == user_actions::UserAction::Kind::ChooseFile && IsPlainFileName(Utf16ToUtf8(a.text))) {
            a.text = (folder / PathFromUtf8(Utf16ToUtf8(a.text))).u16string();
        }
    }
    return actions;
}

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

Scenario ParseScenario(const Json& j, const std::filesystem::path& baseFolder) {
    const std::string where(kSource);
    CheckKeys(j, where, {"description", "hostRunning", "drawing", "hebFonts", "hebFontsState", "exampleHebFonts", "files", "settings",
                         "user", "messageBoxes", "editor", "faults", "script"});
    Scenario s;
    if (j.contains("description")) s.description = GetString(j["description"], Child(where, "description"));
    if (j.contains("hostRunning")) s.hostRunning = GetBool(j["hostRunning"], Child(where, "hostRunning"));
    if (j.contains("drawing")) {
        const auto& d = j["drawing"];
        if (d.is_string()) {
            // A drawing of its own file, such as the drawing of an earlier result.
            const auto file = baseFolder / PathFromUtf8(d.get<std::string>());
            s.drawing = DrawingFromJson(ReadJsonFile(file), PathToUtf8(file));
        } else {
            s.drawing = DrawingFromJson(d, Child(where, "drawing"));
        }
    }
    if (j.contains("hebFonts")) s.hebFonts = HebFontsFromJson(j["hebFonts"], Child(where, "hebFonts"));
    if (j.contains("hebFontsState")) {
        const std::string at = Child(where, "hebFontsState");
        const std::string state = GetString(j["hebFontsState"], at);
        if (state == "readOnly") s.hebFontsState = FontFileState::ReadOnly;
        else if (state == "heldOpen") s.hebFontsState = FontFileState::HeldOpen;
        else if (state == "folder") s.hebFontsState = FontFileState::Folder;
        else Fail(at, "\"readOnly\", \"heldOpen\" or \"folder\" is expected");
        if (s.hebFontsState == FontFileState::Folder && s.hebFonts) Fail(at, "a folder in the file's place leaves no room for \"hebFonts\"");
        if (s.hebFontsState != FontFileState::Folder && !s.hebFonts) Fail(at, "the state is of the file \"hebFonts\" gives, and there is none");
    }
    if (j.contains("exampleHebFonts")) s.exampleHebFonts = HebFontsFromJson(j["exampleHebFonts"], Child(where, "exampleHebFonts"));
    if (j.contains("files")) s.files = FilesFromJson(j["files"], Child(where, "files"));
    if (j.contains("settings")) s.settings = SettingsFromJson(j["settings"], Child(where, "settings"));
    auto list = [&](const char* key) -> const Json& {
        const auto& v = j[key];
        if (!v.is_array()) Fail(Child(where, key), "an array is expected");
        return v;
    };
    if (j.contains("user")) {
        const auto& v = list("user");
        for (std::size_t i = 0; i < v.size(); ++i) s.answers.push_back(AnswerFromJson(v[i], Child(Child(where, "user"), i)));
    }
    if (j.contains("messageBoxes")) {
        const auto& v = list("messageBoxes");
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::string at = Child(Child(where, "messageBoxes"), i);
            if (v[i].is_object()) {
                // {"answer": "yes", "screenshot": "name"}: a picture of the editor with the box
                // over it, taken before the answer.
                CheckKeys(v[i], at, {"answer", "screenshot"});
                if (!v[i].contains("answer")) Fail(at, "an answer with a picture needs \"answer\"");
                s.messageBoxAnswers.push_back(MsgResultFromJson(v[i]["answer"], Child(at, "answer")));
                s.messageBoxPictures.push_back(v[i].contains("screenshot") ? PictureName(v[i]["screenshot"], Child(at, "screenshot")) : u"");
            } else {
                s.messageBoxAnswers.push_back(MsgResultFromJson(v[i], at));
                s.messageBoxPictures.emplace_back();
            }
        }
    }
    if (j.contains("editor")) {
        const auto& v = list("editor");
        for (std::size_t i = 0; i < v.size(); ++i) s.editorActions.push_back(UserActionFromJson(v[i], Child(Child(where, "editor"), i)));
    }
    if (j.contains("faults")) {
        const auto& v = list("faults");
        for (std::size_t i = 0; i < v.size(); ++i) s.faults.push_back(FaultFromJson(v[i], Child(Child(where, "faults"), i)));
    }
    if (j.contains("script")) {
        const auto& v = list("script");
        for (std::size_t i = 0; i < v.size(); ++i) s.script.push_back(StepFromJson(v[i], Child(Child(where, "script"), i), s.drawing));
    }
    return s;
}

Scenario LoadScenario(const std::filesystem::path& file) {
    try {
        return ParseScenario(ReadJsonFile(file), file.parent_path());
    } catch (const FormatError& e) {
        const std::string name = PathToUtf8(file);
        const std::string what = e.what();
        if (what.rfind(name, 0) == 0) throw;
        throw FormatError(name + ": " + what);
    }
}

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
        const auto target = makeTarget(TargetSetup{scenario.hostRunning ? host.Application() : nullptr,
                                                   scenario.messageBoxAnswers, data.path(), editorActions, scenario.settings,
                                                   scenario.messageBoxPictures, scenario.hebFontsState, scenario.exampleHebFonts});
        // A target that keeps the settings itself has stored the scenario's already; for any
        // other the add-in reads "Settings.ini" when it first attaches, in the first call.
        settingsInFile = !target->Settings();
        if (scenario.settings && settingsInFile) PutSettings(*scenario.settings, settingsFile);
        for (std::size_t i = 0; i < scenario.script.size(); ++i) {
            const ScriptStep& step = scenario.script[i];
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
        if (const auto n = target->HolderCreations()) result["holderCreations"] = *n;
        else unobserved.push_back("holderCreations");
        if (const auto n = target->FontFileWrites()) result["fontFileWrites"] = *n;
        else unobserved.push_back("fontFileWrites");

        if (!unobserved.empty()) result["unobserved"] = std::move(unobserved);
        targetErrors = target->ScriptErrors();
        if (scenario.settings && !settingsInFile) settingsAfter = target->Settings();
    }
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
    for (const auto& [handle, count] : host.updates()) updates[Utf16ToUtf8(FormatHandle(handle))] = count;
    result["updates"] = std::move(updates);
    result["drawing"] = DrawingToJson(host.drawing());
    result["hebFonts"] = HebFontsAfter(data.path());
    if (scenario.files) result["files"] = FilesAfter(userFiles.path());
    if (settingsAfter) result["settings"] = SettingsToJson(*settingsAfter);

    Json errors = Json::array();
    for (const auto& e : host.scriptErrors()) errors.push_back(e);
    if (host.PendingAnswers() > 0) {
        errors.push_back(std::to_string(host.PendingAnswers()) + " user answer(s) left that no prompt asked for");
    }
    for (auto& e : targetErrors) errors.push_back(std::move(e));
    result["scriptErrors"] = std::move(errors);
    return result;
}

std::vector<std::string> CompareResults(const Json& expected, const Json& actual) {
    Differ differ;
    if (!expected.is_object() || !actual.is_object()) {
        differ.Compare("result", expected, actual);
        return differ.out;
    }
    // Only the sections the expectation names, less those the target could not observe.
    const Json unobserved = actual.contains("unobserved") ? actual["unobserved"] : Json::array();
    for (const auto& [key, value] : expected.items()) {
        if (std::find(unobserved.begin(), unobserved.end(), key) != unobserved.end()) continue;
        if (!actual.contains(key)) differ.Add(key + ": expected " + value.dump() + ", missing");
        else differ.Compare(key, value, actual[key]);
    }
    return differ.out;
}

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

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace lumo::simhost
