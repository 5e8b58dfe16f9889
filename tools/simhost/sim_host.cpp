#include "simhost/sim_host.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <stdexcept>

#include "codec/utf8.h"
#include "simhost/host_state.h"

namespace lumo::simhost {

using host::Arg;
using host::AutomationError;
using host::Variant;

// ---- Values as text ----

namespace {

std::string NumberText(double v) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    std::string s(buffer, ec == std::errc() ? end : buffer);
    // Always recognisable as a double: 3 is written 3.0.
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

std::string QuotedText(std::u16string_view text) {
    // Control characters and unpaired surrogates (which UTF-8 cannot carry) are the only ones
    // escaped; quotes and backslashes stay as the host holds them, so command strings and
    // paragraph codes read as they are.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    std::size_t plain = 0;  // start of the units not yet written
    auto flush = [&](std::size_t upTo) {
        const std::string utf8 = Utf16ToUtf8(text.substr(plain, upTo - plain));
        std::size_t from = 0;  // bytes written as they are go in spans, not one by one
        for (std::size_t k = 0; k < utf8.size(); ++k) {
            const auto byte = static_cast<unsigned char>(utf8[k]);
            if (byte >= 0x20 && byte != 0x7F) continue;
            out.append(utf8, from, k - from);
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
            from = k + 1;
        }
        out.append(utf8, from, std::string::npos);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        const bool high = u >= 0xD800 && u <= 0xDBFF, low = u >= 0xDC00 && u <= 0xDFFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            ++i;  // a pair
            continue;
        }
        if (!high && !low) continue;
        flush(i);
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(u >> shift) & 0xF];
        plain = i + 1;
    }
    flush(text.size());
    return out + "\"";
}

std::string ObjectText(const host::DispatchPtr& object) {
    if (!object) return "Nothing";
    const auto* sim = dynamic_cast<const detail::SimObject*>(object.get());
    std::string text = "<";
    text += sim ? Utf16ToUtf8(sim->Label()) : "object";
    text += ">";
    return text;
}

std::string ElementTypeName(host::VarType t) {
    switch (t) {
        case host::VarType::Bool: return "Bool";
        case host::VarType::I2: return "I2";
        case host::VarType::I4: return "I4";
        case host::VarType::I8: return "I8";
        case host::VarType::R8: return "R8";
        case host::VarType::BStr: return "BStr";
        case host::VarType::Dispatch: return "Dispatch";
        default: return "Variant";
    }
}

std::string ScalarText(const Variant& v, bool typed) {
    switch (v.type()) {
        case host::VarType::Empty: return "Empty";
        case host::VarType::Bool: return v.AsBool() ? "True" : "False";
        case host::VarType::I2: return typed ? "I2(" + std::to_string(v.AsInt()) + ")" : std::to_string(v.AsInt());
        case host::VarType::I4: return std::to_string(v.AsInt());
        case host::VarType::I8: {
            std::string text = std::to_string(std::get<std::int64_t>(v.raw()));
            if (typed) {
                text.insert(0, "I8(");  // appended in place: GCC 12 misreads "I8(" + text as overlapping copies
                text += ')';
            }
            return text;
        }
        case host::VarType::Missing: return "Missing";
        case host::VarType::R8: return NumberText(v.AsDouble());
        case host::VarType::BStr: return QuotedText(v.AsString());
        case host::VarType::Dispatch: return ObjectText(v.AsDispatch());
        default: break;
    }
    const auto& array = v.AsArray();
    std::string out = ElementTypeName(array.element) + "[";
    if (!array.shape.empty()) {
        for (std::size_t d = 0; d < array.shape.size(); ++d) {
            if (d > 0) out += 'x';
            out += std::to_string(array.shape[d]);
        }
        out += ": ";
    }
    for (std::size_t i = 0; i < array.items.size(); ++i) {
        if (i > 0) out += ", ";
        // Inside an array of one type the elements need no type of their own.
        out += ScalarText(array.items[i], array.element == host::VarType::Variant);
    }
    return out + "]";
}

}  // namespace

std::string FormatVariant(const Variant& v) { return ScalarText(v, true); }

std::string FormatHResult(host::HResult code) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    auto value = static_cast<std::uint32_t>(code);
    std::string s(8, '0');
    for (int i = 7; i >= 0; --i, value >>= 4) s[static_cast<std::size_t>(i)] = kHex[value & 0xF];
    return "0x" + s;
}

// ---- The user's answers ----

UserAnswer UserAnswer::Pick(std::string entity, std::optional<host::Point> at) {
    UserAnswer a;
    a.kind = Kind::Pick;
    a.entity = std::move(entity);
    a.point = at;
    return a;
}
UserAnswer UserAnswer::PickNothing(std::optional<host::Point> at) {
    UserAnswer a;
    a.kind = Kind::PickNothing;
    a.point = at;
    return a;
}
UserAnswer UserAnswer::Escape() { return UserAnswer{}; }
UserAnswer UserAnswer::PressEnter() {
    UserAnswer a;
    a.kind = Kind::Enter;
    return a;
}
UserAnswer UserAnswer::AtPoint(const host::Point& p) {
    UserAnswer a;
    a.kind = Kind::Point;
    a.point = p;
    return a;
}
UserAnswer UserAnswer::TypeDistance(double d) {
    UserAnswer a;
    a.kind = Kind::Distance;
    a.distance = d;
    return a;
}
UserAnswer UserAnswer::Select(std::vector<std::string> names) {
    UserAnswer a;
    a.kind = Kind::Select;
    a.selection = std::move(names);
    return a;
}

namespace detail {

// ---- Shared state ----

void ThrowHostError(std::u16string message) { throw AutomationError(kHostError, std::move(message)); }

void HostState::ScriptError(std::string message) {
    scriptErrors.push_back(message);
    throw AutomationError(host::hr::kFail, u"Simulated host: " + Utf8ToUtf16(message).value_or(u"script error"));
}

UserAnswer HostState::NextAnswer(std::string_view member, std::u16string_view prompt) {
    if (answers.empty()) {
        ScriptError("no user answer left for " + std::string(member) + " " + QuotedText(prompt));
    }
    UserAnswer answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

void HostState::CheckFaults(std::u16string_view label, std::u16string_view member) {
    ++calls;
    const std::u16string_view kind = label.substr(0, label.find(u' '));  // "Text" of "Text 2A"
    for (std::size_t i = 0; i < faults.size(); ++i) {
        const Fault& f = faults[i];
        if (!f.member.empty() && !EqualsIgnoringCase(f.member, member)) continue;
        if (!f.object.empty() && !EqualsIgnoringCase(f.object, kind) && !EqualsIgnoringCase(f.object, label)) continue;
        const int count = ++faultCounts[i];
        if (f.nth == 0 || f.nth == count) throw AutomationError(f.code, f.message);
    }
}

Entity* HostState::FindNamed(const std::string& nameOrHandle) {
    if (Entity* e = drawing.FindLabel(nameOrHandle)) return e;
    if (const auto handle = ParseHandle(Utf8ToUtf16(nameOrHandle).value_or(u""))) return drawing.FindEntity(*handle);
    return nullptr;
}

SelectionSetData* HostState::FindSelectionSet(std::uint64_t id) {
    const auto it = std::find_if(selectionSets.begin(), selectionSets.end(), [&](const auto& s) { return s.id == id; });
    return it == selectionSets.end() ? nullptr : &*it;
}

// ---- The object base: lookup, checks, faults, log ----

const SimObject::Member* SimObject::Find(std::u16string_view name) const {
    for (const auto& m : Members()) {
        if (EqualsIgnoringCase(m.name, name)) return &m;
    }
    return nullptr;
}

bool SimObject::HasMember(std::u16string_view name) {
    // A name lookup, not a call: under COM every call begins with one, so logging them would
    // only repeat the calls.
    return Find(name) != nullptr;
}

// Reached only when a member table and its object disagree: a fault of the simulation.
void SimObject::Write(std::u16string_view member, const Variant&) {
    throw std::logic_error("no writer for " + Utf16ToUtf8(member));
}

Variant SimObject::Invoke(std::u16string_view member, std::span<Arg>) {
    throw std::logic_error("no method " + Utf16ToUtf8(member));
}

void SimObject::RequireArgs(std::span<Arg> args, std::size_t min, std::size_t max) {
    if (args.size() < min || args.size() > max) throw AutomationError(host::hr::kBadParamCount, u"Invalid number of parameters");
}

void SimObject::RequireOut(const Arg& arg, std::size_t position) {
    if (!arg.out) {
        throw AutomationError(host::hr::kTypeMismatch,
                              u"Type mismatch: argument " + Utf8ToUtf16(std::to_string(position + 1)).value_or(u"") +
                                  u" must be passed by reference");
    }
}

namespace {

// Runs one member access with its checks and writes the log entry, also when it fails.
template <typename Body>
Variant Logged(HostState& state, LogEntry entry, std::string head, Body&& body) {
    try {
        std::string tail;
        Variant result = body(tail);
        entry.line = head + tail;
        state.log.push_back(std::move(entry));
        return result;
    } catch (const AutomationError& e) {
        entry.failed = true;
        entry.code = e.code();
        entry.line = head + " -> error " + FormatHResult(e.code()) + " " + QuotedText(e.message());
        state.log.push_back(std::move(entry));
        throw;
    } catch (const std::exception& e) {
        // A fault of the simulation itself: never let it pass as an ordinary host error.
        entry.failed = true;
        entry.code = host::hr::kFail;
        entry.line = head + " -> internal error " + e.what();
        state.log.push_back(std::move(entry));
        state.scriptErrors.push_back(std::string("internal error in the simulated host: ") + e.what());
        throw AutomationError(host::hr::kFail, u"Simulated host: internal error");
    }
}

}  // namespace

Variant SimObject::Get(std::u16string_view name) {
    const auto label = Label();
    LogEntry entry{LogEntry::Op::Get, label, std::u16string(name), false, host::hr::kOk, {}};
    return Logged(state(), std::move(entry), Utf16ToUtf8(label) + "." + Utf16ToUtf8(name), [&](std::string& tail) {
        const Member* m = Find(name);
        if (!m) throw AutomationError(host::hr::kUnknownName, u"Unknown name: " + std::u16string(name));
        if (m->access == Access::Method) {
            throw AutomationError(host::hr::kMemberNotFound, u"Member not found: " + std::u16string(m->name) + u" is a method");
        }
        state().CheckFaults(label, m->name);
        Variant v = Read(m->name);
        tail = " -> " + FormatVariant(v);
        return v;
    });
}

void SimObject::Put(std::u16string_view name, const Variant& value) {
    const auto label = Label();
    LogEntry entry{LogEntry::Op::Put, label, std::u16string(name), false, host::hr::kOk, {}};
    Logged(state(), std::move(entry), Utf16ToUtf8(label) + "." + Utf16ToUtf8(name) + " = " + FormatVariant(value),
           [&](std::string&) {
               const Member* m = Find(name);
               if (!m) throw AutomationError(host::hr::kUnknownName, u"Unknown name: " + std::u16string(name));
               if (m->access != Access::ReadWrite) {
                   throw AutomationError(host::hr::kMemberNotFound, u"Member not found: " + std::u16string(m->name) + u" cannot be written");
               }
               state().CheckFaults(label, m->name);
               Write(m->name, value);
               return Variant();
           });
}

Variant SimObject::CallMember(std::u16string_view name, std::span<Arg> args) {
    const auto label = Label();
    std::string head = Utf16ToUtf8(label) + "." + Utf16ToUtf8(name) + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) head += ", ";
        head += args[i].out && args[i].value.IsEmpty() ? "out" : FormatVariant(args[i].value);
    }
    head += ")";
    LogEntry entry{LogEntry::Op::Call, label, std::u16string(name), false, host::hr::kOk, {}};
    return Logged(state(), std::move(entry), std::move(head), [&](std::string& tail) {
        const Member* m = Find(name);
        if (!m) throw AutomationError(host::hr::kUnknownName, u"Unknown name: " + std::u16string(name));
        if (m->access != Access::Method) {
            throw AutomationError(host::hr::kMemberNotFound, u"Member not found: " + std::u16string(m->name) + u" is a property");
        }
        state().CheckFaults(label, m->name);
        Variant v = Invoke(m->name, args);
        if (!v.IsEmpty()) tail = " -> " + FormatVariant(v);
        std::string outs;
        for (const auto& a : args) {
            if (!a.out) continue;
            outs += outs.empty() ? " out: " : ", ";
            outs += FormatVariant(a.value);
        }
        tail += outs;
        return v;
    });
}

}  // namespace detail

// ---- The host ----

SimHost::SimHost() : SimHost(Drawing()) {}

SimHost::SimHost(Drawing drawing) : state_(std::make_shared<detail::HostState>()) {
    state_->drawing = std::move(drawing);
    state_->drawing.ReserveHandles();
}

SimHost::~SimHost() = default;

host::DispatchPtr SimHost::Application() const { return detail::MakeApplication(state_); }
Drawing& SimHost::drawing() { return state_->drawing; }
const Drawing& SimHost::drawing() const { return state_->drawing; }
void SimHost::Answer(UserAnswer answer) { state_->answers.push_back(std::move(answer)); }
std::size_t SimHost::PendingAnswers() const { return state_->answers.size(); }
void SimHost::InjectFault(Fault fault) {
    state_->faults.push_back(std::move(fault));
    state_->faultCounts.push_back(0);
}
int SimHost::CallCount() const { return state_->calls; }
const std::vector<LogEntry>& SimHost::log() const { return state_->log; }
const std::vector<std::u16string>& SimHost::commandLine() const { return state_->commandLine; }
const std::vector<SentCommand>& SimHost::commands() const { return state_->commands; }
void SimHost::RunSentCommands() { detail::RunSentCommands(*state_); }
int SimHost::redraws() const { return state_->redraws; }
const std::map<std::uint64_t, int>& SimHost::updates() const { return state_->updates; }
int SimHost::UpdatesOf(std::uint64_t handle) const {
    const auto it = state_->updates.find(handle);
    return it == state_->updates.end() ? 0 : it->second;
}
const std::vector<std::string>& SimHost::scriptErrors() const { return state_->scriptErrors; }

}  // namespace lumo::simhost
