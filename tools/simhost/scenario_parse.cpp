// Reading a scenario file into a Scenario: every key checked, every problem a FormatError that
// names its place.

#include <algorithm>
#include <utility>

#include "codec/cp1255.h"
#include "codec/utf8.h"
#include "forms/key_names.h"
#include "simhost/drawing_json.h"
#include "simhost/scenario.h"

namespace lumo::simhost {
namespace {

using user_actions::UserAction;

// Every place named in a FormatError is built with Child from this root.
constexpr std::string_view kSource = "scenario";

// ---- Message box answers and pictures ----

// A picture's name: letters, digits, '_' and '-', so it is a plain file name everywhere.
std::u16string PictureName(const Json& j, std::string_view where) {
    // The check runs on the UTF-8 bytes, so any non-ASCII character fails, and so does an empty
    // name. The returned text therefore holds only those ASCII characters.
    const std::string name = GetString(j, where);
    const bool fit = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    if (!fit) Fail(where, "a picture's name is made of letters, digits, '_' and '-'");
    return GetText(j, where);
}

forms::MsgResult MsgResultFromJson(const Json& j, std::string_view where) {
    // AnswerByName yields nothing for an unknown name, and that case falls to Fail.
    if (const auto answer = user_actions::AnswerByName(GetString(j, where))) return *answer;
    Fail(where, "a message box answer is one of ok, cancel, yes, no, all");
}

// ---- Parsing ----

// {"handleOf": "t1"}: the handle of a named entity of the scenario's drawing, as text.
std::optional<host::Variant> HandleOf(const Json& j, std::string_view where, Drawing& drawing) {
    // A non-object yields nothing, so ArgFromJson and StepFromJson go on to the other forms. Any
    // object reaching here is taken as the handleOf form and has its keys checked.
    if (!j.is_object()) return std::nullopt;
    CheckKeys(j, where, {"handleOf"});
    const std::string label = GetString(j.at("handleOf"), Child(where, "handleOf"));
    // The label is looked up in the scenario's own drawing, so a step can only name an entity the
    // drawing defines. The handle is passed as formatted text, not as a number.
    const Entity* e = drawing.FindLabel(label);
    if (!e) Fail(Child(where, "handleOf"), "the drawing has no entity named \"" + label + "\"");
    return host::Variant(FormatHandle(e->handle));
}

// {"repeat": "ab", "times": 3}: the string "ababab", for arguments far too long to write out.
bool IsRepeat(const Json& j) { return j.is_object() && j.contains("repeat"); }

// The unit must be non-empty and times at least 1. The total length may not exceed 16*1024*1024 =
// 16777216 UTF-16 code units. For example, "ab" with times 3 gives 6 units.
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
    // The exact final length is reserved, so the loop appends without reallocating.
    text.reserve(static_cast<std::size_t>(times) * unit.size());
    for (std::int64_t i = 0; i < times; ++i) text += unit;
    return host::Variant(std::move(text));
}

// The repeat form is tested before handleOf because both are objects and HandleOf would reject the
// repeat keys.
host::Variant ArgFromJson(const Json& j, std::string_view where, Drawing& drawing) {
    if (IsRepeat(j)) return RepeatFromJson(j, where);
    if (auto handle = HandleOf(j, where, drawing)) return *handle;
    if (j.is_null()) return {};
    if (j.is_boolean()) return host::Variant(j.get<bool>());
    if (j.is_number_integer()) {
        const auto i = j.get<std::int64_t>();
        // The range is checked before narrowing; for example, 2147483648 fails rather than
        // wrapping.
        if (i < INT32_MIN || i > INT32_MAX) Fail(where, "the integer is too large");
        return host::Variant(static_cast<std::int32_t>(i));
    }
    if (j.is_number()) return host::Variant(j.get<double>());
    if (j.is_string()) return host::Variant(GetText(j, where));
    Fail(where, "an argument is a string, a number, true, false, null, {\"handleOf\": NAME} or {\"repeat\": TEXT, \"times\": N}");
}

// Exactly one kind key is allowed. "at" is not a kind and may only come with pick or pickNothing.
// The boolean kinds must be true.
UserAnswer AnswerFromJson(const Json& j, std::string_view where) {
    CheckKeys(j, where, {"pick", "pickNothing", "escape", "enter", "point", "distance", "select", "at"});
    int kinds = 0;
    // For example, {"pick": "t1", "at": [0, 0]} counts 1 and passes, while {"escape": true,
    // "enter": true} counts 2 and fails.
    for (const char* k : {"pick", "pickNothing", "escape", "enter", "point", "distance", "select"}) kinds += j.contains(k) ? 1 : 0;
    if (kinds != 1) Fail(where, "an answer has exactly one of pick, pickNothing, escape, enter, point, distance, select");
    std::optional<host::Point> at;
    if (j.contains("at")) {
        if (!j.contains("pick") && !j.contains("pickNothing")) Fail(Child(where, "at"), "\"at\" goes with pick or pickNothing");
        at = GetPoint(j["at"], Child(where, "at"));
    }
    // The pick keeps the entity's name as given; it is not looked up in the drawing here.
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
    // Only select is left once kinds == 1 and none of the keys above matched.
    const auto at2 = Child(where, "select");
    if (!j["select"].is_array()) Fail(at2, "an array of entity names is expected");
    std::vector<std::string> names;
    // Each name must be a string; an empty array gives an empty selection.
    for (std::size_t i = 0; i < j["select"].size(); ++i) names.push_back(GetString(j["select"][i], Child(at2, i)));
    return UserAnswer::Select(std::move(names));
}

// "member" is required; "object", "nth" and "message" are optional. nth must lie within
// 1..1000000.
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
    // This check runs whether or not "hresult" was given, so a fault without one passes only if a
    // default Fault's code is already negative. A failure HRESULT such as 0x80004005 is negative
    // as a signed value, while 0 or 1 fails.
    if (f.code >= 0) Fail(Child(where, "hresult"), "a fault needs a failure HRESULT (0x8...)");
    if (j.contains("message")) f.message = GetText(j["message"], Child(where, "message"));
    return f;
}

// An object holding "setVariable" is read as a variable step; every other step is read as the call
// form.
ScriptStep StepFromJson(const Json& j, std::string_view where, Drawing& drawing) {
    ScriptStep step;
    if (j.is_object() && j.contains("setVariable")) {
        CheckKeys(j, where, {"setVariable"});
        const auto at = Child(where, "setVariable");
        const auto& vars = j["setVariable"];
        // Exactly one name and value is allowed, for example {"USERI1": 1}; two names or a
        // non-object fails.
        if (!vars.is_object() || vars.size() != 1) Fail(at, "one variable and its value are expected: {\"USERI1\": 1}");
        step.kind = ScriptStep::Kind::SetVariable;
        const std::string name = vars.begin().key();
        const Json& value = vars.begin().value();
        // Upper-cased so that "useri1" and "USERI1" set the same entry of the host's variables. A
        // name that is not valid UTF-8 becomes empty.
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
            // Only repeat arguments keep their JSON, so the result shows the short form instead of
            // megabytes of text.
            if (IsRepeat(j["args"][i])) step.argsAsGiven[i] = j["args"][i];
        }
    }
    return step;
}

// A whole number within [least, most].
int IntegerFromJson(const Json& j, std::string_view where, int least, int most, std::string_view what) {
    // Both bounds are inclusive.
    const auto n = GetInteger(j, where);
    if (n < least || n > most) Fail(where, std::string(what) + " from " + std::to_string(least) + " to " + std::to_string(most) + " is expected");
    return static_cast<int>(n);
}

// [a, b]: two whole numbers, each within [least, most].
std::pair<int, int> PairFromJson(const Json& j, std::string_view where, int least, int most, std::string_view what) {
    // For example, [3, 5] for select is start 3 and length 5. Each element is range-checked on its
    // own, and a third element fails.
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
    // The allowed keys are the four options plus every action name that scenarios may hold. The
    // names list is collected for the error message.
    std::vector<std::string_view> keys = {"into", "shift", "ctrl", "alt"};
    std::string names;
    const user_actions::KindEntry* named = nullptr;
    int kinds = 0;
    // Only entries with inScenarios count. If j is not an object, kinds stays 0, and CheckKeys or
    // the test below reports it.
    for (const auto& k : user_actions::Kinds()) {
        if (!k.inScenarios) continue;
        keys.push_back(k.name);
        names += (names.empty() ? "" : ", ") + std::string(k.name);
        if (!j.is_object() || !j.contains(std::string(k.name))) continue;
        ++kinds;
        // named is used after the loop only once kinds is exactly 1, so it then points at that
        // single matching entry.
        named = &k;
    }
    CheckKeys(j, where, keys);
    if (kinds != 1) Fail(where, "an action has exactly one of " + names);
    UserAction a;
    a.kind = named->kind;
    const std::string key(named->name);
    const Json& value = j[key];
    const auto at = Child(where, key);
    // These kinds accept "into". Of them, select, selectCell and chooseItem require it, and type
    // and press may leave it out.
    const bool takesControl = a.kind == Kind::Type || a.kind == Kind::Press || a.kind == Kind::Select ||
                              a.kind == Kind::SelectCell || a.kind == Kind::ChooseItem;
    if (j.contains("into")) {
        if (!takesControl) Fail(Child(where, "into"), "\"into\" goes with type, press, select, selectCell or chooseItem");
        a.control = ControlName(j["into"], Child(where, "into"));
    } else if (takesControl && a.kind != Kind::Type && a.kind != Kind::Press) {
        Fail(where, "say in which control with \"into\"");
    }
    // Each modifier present must go with press and sets its own flag in a.shift. An absent one
    // leaves the flag as UserAction sets it.
    for (auto [modifier, held] : {std::pair<const char*, bool*>{"shift", &a.shift.shift}, {"ctrl", &a.shift.ctrl}, {"alt", &a.shift.alt}}) {
        if (!j.contains(modifier)) continue;
        if (a.kind != Kind::Press) Fail(Child(where, modifier), std::string("\"") + modifier + "\" goes with press");
        *held = GetBool(j[modifier], Child(where, modifier));
    }
    // The upper bound for indexes, starts, lengths and positions below.
    constexpr int kMost = 1000000;
    switch (a.kind) {
        case Kind::Type:
            a.text = GetText(value, at);
            if (a.text.empty()) Fail(at, "the text to type is empty");
            for (const char16_t c : a.text) {
                // Characters below 0x20 are rejected; for example, a tab is written as press
                // "Tab".
                if (c < 0x20) Fail(at, "control characters are keys: use press (\"Enter\", \"Tab\" ...)");
            }
            break;
        case Kind::Press: {
            const std::string name = GetString(value, at);
            // An unknown key name fails with the name quoted.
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
        // Window sizes range from 1 to 10000; zero is not allowed.
        case Kind::Resize: std::tie(a.first, a.second) = PairFromJson(value, at, 1, 10000, "[width, height]"); break;
        case Kind::CloseBox:
        case Kind::Reactivate:
        // These actions carry no value, so only true is accepted.
        case Kind::CancelFile: RequireTrue(value, at); break;
        // Under Wine a wait passes in real time, within the 60 s one call of the add-in may take.
        case Kind::Wait: a.first = IntegerFromJson(value, at, 0, 30000, "milliseconds"); break;
        case Kind::ChooseFile:
            a.text = GetText(value, at);
            // A plain file name here is later turned by PutFiles in scenario_run.cpp into a path
            // in the user's folder.
            if (a.text.empty()) Fail(at, "a file's path is expected");
            break;
        case Kind::Clipboard: a.text = GetText(value, at); break;
        case Kind::Screenshot: a.text = PictureName(value, at); break;
        // A message box answer cannot be an editor action; answers come only from the separate
        // messageBoxes list.
        case Kind::Answer: Fail(at, "message boxes are answered from \"messageBoxes\"");
    }
    return a;
}

// Either the whole text, or lines each ended with CR LF; for example, ["a", "b"] gives
// "a\r\nb\r\n". Every character must have a Windows-1255 byte before the text is narrowed to
// bytes.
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

// "files": {"in.txt": "ff fe 41 00"}: plain file names and the hex of their bytes.
std::map<std::string, std::string> FilesFromJson(const Json& j, const std::string& where) {
    // Each name must be plain, and the string holds the hex of the file's bytes, which ParseHex
    // turns into raw bytes.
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
    // Each top-level key names a form, and its object maps value names to values.
    if (!j.is_object()) Fail(where, "an object of form names is expected");
    SettingsValues settings;
    for (const auto& [path, values] : j.items()) {
        const std::string at = Child(where, path);
        if (!values.is_object()) Fail(at, "an object of value names is expected");
        // The form's entry is made before its values, so an empty object still yields an empty
        // section.
        auto& out = settings[path];
        for (const auto& [name, value] : values.items()) {
            // Integers must fit in 32 bits; anything else is read as text with GetText.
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

}  // namespace

// Rejects empty names, "." and "..", and any name with '/', '\\' or ':'. So "a/b" and "C:x" fail,
// while a name such as "..." passes.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string_view::npos;
}

// The order matters: the drawing is read before the script, because handleOf arguments and
// variable values look up labels in s.drawing. hebFonts is also read before hebFontsState, which
// checks it.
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
    // No value names the normal state; leaving the key out keeps Normal. "folder" excludes
    // hebFonts, while readOnly and heldOpen need it.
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
    // Returns a reference into j, valid while j lives, after checking that the key holds an array.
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
        // Answers and pictures are pushed in pairs, so index i of each list refers to the same
        // message box. An empty name means no picture.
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
        // The script is parsed last, against the drawing already read into s.
        for (std::size_t i = 0; i < v.size(); ++i) s.script.push_back(StepFromJson(v[i], Child(Child(where, "script"), i), s.drawing));
    }
    return s;
}

// A FormatError is given the scenario file's path as a prefix unless its message already starts
// with it. Other exceptions pass unchanged.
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

}  // namespace lumo::simhost
