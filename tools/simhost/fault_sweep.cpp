#include "simhost/fault_sweep.h"

#include <algorithm>
#include <iomanip>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "codec/utf8.h"
#include "server/entity_interfaces.h"
#include "simhost/drawing_json.h"

namespace lumo::simhost {
namespace {

constexpr host::HResult kSweepFault = host::hr::kFail;

std::u16string FaultMessage(int hostCall) {
    return u"Fault sweep: host call " + Utf8ToUtf16(std::to_string(hostCall)).value_or(u"") + u" fails";
}

// ---- The drawing, as what a command may change ----

// Each entity by its handle (a block reference with the handles of its attributes, each
// attribute by its own), the active style, the variables and the styles.
using Snapshot = std::map<std::string, Json>;

Snapshot Flatten(const Json& drawing) {
    Snapshot s;
    for (const Json& e : drawing["entities"]) {
        Json top = e;
        if (e.contains("attributes")) {
            Json handles = Json::array();
            for (const Json& a : e["attributes"]) {
                handles.push_back(a["handle"]);
                s[a["handle"].get<std::string>()] = a;
            }
            top["attributes"] = std::move(handles);
        }
        s[e["handle"].get<std::string>()] = std::move(top);
    }
    s["activeStyle"] = drawing["activeStyle"];
    s["variables"] = drawing["variables"];
    s["styles"] = drawing["styles"];
    return s;
}

// The parts that differ, or that only one of the two has.
std::set<std::string> Differences(const Snapshot& a, const Snapshot& b) {
    std::set<std::string> out;
    for (const auto& [key, value] : a) {
        const auto it = b.find(key);
        if (it == b.end() || it->second != value) out.insert(key);
    }
    for (const auto& [key, value] : b) {
        if (!a.contains(key)) out.insert(key);
    }
    return out;
}

constexpr EntityKind kEntityKinds[] = {EntityKind::Text,           EntityKind::MText, EntityKind::Attribute,
                                       EntityKind::BlockReference, EntityKind::Line,  EntityKind::Circle};

// The handle of an entity object's log label ("Text 2A": "2A"); nullopt for other objects.
std::optional<std::string> EntityOf(std::u16string_view label) {
    const auto space = label.find(u' ');
    if (space == std::u16string_view::npos) return std::nullopt;
    const auto kind = label.substr(0, space);
    for (const EntityKind k : kEntityKinds) {
        if (KindName(k) == kind) return Utf16ToUtf8(label.substr(space + 1));
    }
    return std::nullopt;
}

// The part of the drawing a host call reads or writes, if any: an entity, the active style
// (written through the document), the variables (set through the document).
std::optional<std::string> PartTouched(const LogEntry& e) {
    if (auto handle = EntityOf(e.object)) return handle;
    if (e.object == u"Document") {
        if (e.op == LogEntry::Op::Put && EqualsIgnoringCase(e.member, u"ActiveTextStyle")) return "activeStyle";
        if (EqualsIgnoringCase(e.member, u"SetVariable")) return "variables";
    }
    return std::nullopt;
}

bool WritesTextString(const LogEntry& e) { return e.op == LogEntry::Op::Put && EqualsIgnoringCase(e.member, u"TextString"); }

// ---- One run ----

struct CallRecord {
    std::size_t step = 0;
    std::u16string method;
    bool returned = false;
    CallResult result;
    std::optional<LeftBehind> left;
    int hostCallsBefore = 0;
    int hostCallsAfter = 0;
    std::vector<LogEntry> log;                  // the host calls the call made
    std::vector<std::string> hostScriptErrors;  // the host's, during the call
    Snapshot before;
    Snapshot after;

    std::set<std::string> Touched() const {
        std::set<std::string> out;
        for (const auto& e : log) {
            if (auto part = PartTouched(e)) out.insert(*part);
        }
        return out;
    }
    std::string Name() const { return "call " + std::to_string(step + 1) + " (" + Utf16ToUtf8(method) + ")"; }
};

// Records every call of a run. The drawing is taken before and after each call of the fault-free
// run, and of a faulted run only around the call that meets the fault (`faultAt`: the host call
// that fails, 0 for none), the one the checks look at.
class Recorder final : public CallObserver {
public:
    Recorder(const Scenario& scenario, int faultAt) : scenario_(scenario), faultAt_(faultAt) {}

    void BeforeCall(std::size_t step, const SimHost& host) override {
        CallRecord r;
        r.step = step;
        r.method = scenario_.script[step].method;
        r.hostCallsBefore = host.CallCount();
        if (faultAt_ == 0 || r.hostCallsBefore < faultAt_) r.before = Flatten(DrawingToJson(host.drawing()));
        logStart_ = host.log().size();
        errorsStart_ = host.scriptErrors().size();
        calls.push_back(std::move(r));
    }

    void AfterCall(std::size_t, const CallResult& result, const SimHost& host, const CommandTarget& target) override {
        CallRecord& r = calls.back();
        r.returned = true;
        r.result = result;
        r.left = target.WhatIsLeft();
        r.hostCallsAfter = host.CallCount();
        r.log.assign(host.log().begin() + static_cast<std::ptrdiff_t>(logStart_), host.log().end());
        r.hostScriptErrors.assign(host.scriptErrors().begin() + static_cast<std::ptrdiff_t>(errorsStart_), host.scriptErrors().end());
        if (faultAt_ == 0 || (r.hostCallsBefore < faultAt_ && r.hostCallsAfter >= faultAt_)) {
            r.after = Flatten(DrawingToJson(host.drawing()));
        }
    }

    std::vector<CallRecord> calls;

private:
    const Scenario& scenario_;
    int faultAt_;
    std::size_t logStart_ = 0;
    std::size_t errorsStart_ = 0;
};

struct Run {
    std::vector<CallRecord> calls;
    std::optional<Json> result;
    std::string escaped;  // what escaped the run, if anything
};

Run RunOnce(const Scenario& scenario, const TargetFactory& makeTarget, int faultAt) {
    Recorder recorder(scenario, faultAt);
    Run run;
    try {
        run.result = RunScenario(scenario, makeTarget, &recorder);
    } catch (const std::exception& e) {
        run.escaped = e.what();
    } catch (...) {
        run.escaped = "an exception that is no std::exception";
    }
    run.calls = std::move(recorder.calls);
    return run;
}

// ---- The checks ----

bool StartsWith(std::u16string_view s, std::u16string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A host script error that only says the script's answers went to other prompts than they were
// meant for, as they do once a fault has ended a command early; the others (what the simulation
// cannot model, its own internal errors) are findings.
bool AnswersAstray(const std::string& error) {
    return error.find("not simulated") == std::string::npos && error.rfind("internal error", 0) != 0;
}

class Checker {
public:
    // `deliberate`: the descriptions the fault-free run's calls fail with E_UNEXPECTED, which
    // are the add-in's own (an object of the wrong kind), not an internal error.
    Checker(ScenarioSweep& sweep, int hostCall, std::string faultedCall, std::set<std::u16string> deliberate)
        : sweep_(sweep),
          hostCall_(hostCall),
          deliberate_(std::move(deliberate)),
          prefix_(hostCall == 0 ? "fault-free run: " : "host call " + std::to_string(hostCall) + " (" + faultedCall + ") failing: ") {}

    ~Checker() {
        for (std::size_t k = 0; k < kSweepFailureKinds; ++k) {
            if (kinds_[k]) ++sweep_.failedRuns[k];
        }
    }
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    void Add(SweepFailure kind, const std::string& text) {
        kinds_[static_cast<std::size_t>(kind)] = true;
        sweep_.findings.push_back({hostCall_, kind, prefix_ + text});
    }

    // What every call must leave, faulted or not.
    void CheckCall(const CallRecord& call) {
        const std::string name = call.Name();
        if (!call.returned) return;  // what escaped is told once, for the run
        const CallResult& r = call.result;
        const bool dispatchRefusal = r.source.empty() && (r.code == host::hr::kUnknownName || r.code == host::hr::kBadParamCount ||
                                                          r.code == host::hr::kTypeMismatch);
        // The add-in fails a call on an object of the wrong kind with E_UNEXPECTED on purpose;
        // a fault that sends the script's actions astray can make such an object reach a call.
        const bool deliberate = deliberate_.contains(r.description) || StartsWith(r.description, server::kNotSingleLineText);
        if (r.code == host::hr::kUnexpected && !deliberate) {
            Add(SweepFailure::CrashOrException, name + " ended with an internal error: \"" + Utf16ToUtf8(r.description) + "\"");
        } else if (r.code > 0) {
            Add(SweepFailure::BadHResult, name + " returned " + FormatHResult(r.code));
        } else if (r.code < 0 && r.description.empty() && !dispatchRefusal) {
            Add(SweepFailure::BadHResult, name + " failed with " + FormatHResult(r.code) + " but no description");
        }
        for (const auto& e : call.hostScriptErrors) {
            if (!AnswersAstray(e)) Add(SweepFailure::CrashOrException, name + ": the simulated host: " + e);
        }
        if (!call.left) return;
        const LeftBehind& left = *call.left;
        if (left.windows > 0) {
            Add(SweepFailure::WindowLeftOpen,
                name + " left " + std::to_string(left.windows) + " window(s), " + std::to_string(left.shownWindows) + " shown");
        }
        if (left.hooks > 0) Add(SweepFailure::HookLeft, name + " left " + std::to_string(left.hooks) + " language hook(s) installed");
        // A call the scripted user broke off ended with its window torn down rather than
        // closed: the layout is what the user left it, not what the add-in restores on closing,
        // and it stays so through the calls after it until one closes an editor itself.
        if (StartsWith(r.description, u"Simulated user: ")) {
            layoutLeftByUser_ = true;
        } else if (left.englishLayout) {
            layoutLeftByUser_ = false;
        } else if (!layoutLeftByUser_) {
            Add(SweepFailure::LayoutNotEnglish, name + " left another layout than English active");
        }
        if (left.runningTimers > 0) {
            Add(SweepFailure::TimerRunning, name + " left " + std::to_string(left.runningTimers) + " timer(s) running");
        }
    }

private:
    ScenarioSweep& sweep_;
    int hostCall_;
    std::set<std::u16string> deliberate_;
    bool layoutLeftByUser_ = false;  // an earlier call of the run was broken off by the user
    std::string prefix_;
    std::array<bool, kSweepFailureKinds> kinds_{};
};

std::string Join(const std::set<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

std::set<std::string> Minus(const std::set<std::string>& a, const std::set<std::string>& b) {
    std::set<std::string> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
    return out;
}

std::u16string TextOf(const Json& entity) { return EntityTextFromJson(entity); }

// The faulted call: the log entry that failed with the sweep's fault.
const LogEntry* FaultedEntry(const CallRecord& call, int hostCall) {
    const std::string tail = " -> error " + FormatHResult(kSweepFault) + " \"" + Utf16ToUtf8(FaultMessage(hostCall)) + "\"";
    for (const auto& e : call.log) {
        if (e.failed && e.line.size() >= tail.size() && e.line.compare(e.line.size() - tail.size(), tail.size(), tail) == 0) return &e;
    }
    return nullptr;
}

std::string WithoutError(const std::string& line) { return line.substr(0, line.find(" -> error ")); }

// The fault-free run as the drawing checks need it: the original drawing, and what may differ
// from it at the end of a run (what the fault-free run read, wrote or changed).
struct Baseline {
    Snapshot original;
    std::set<std::string> mayDiffer;

    Baseline(const Scenario& scenario, const Run& clean) : original(Flatten(DrawingToJson(scenario.drawing))) {
        mayDiffer = Differences(original, Flatten((*clean.result)["drawing"]));
        for (const auto& c : clean.calls) mayDiffer.merge(c.Touched());
    }
};

// The drawing after the call that met the fault, and at the end, against the fault-free run.
void CheckDrawing(Checker& checker, const Baseline& baseline, const Run& clean, const Run& run, std::size_t k, int hostCall) {
    const CallRecord& call = run.calls[k];
    const CallRecord& cleanCall = clean.calls[k];
    if (call.returned && cleanCall.returned) {
        std::set<std::string> allowed = Differences(cleanCall.before, cleanCall.after);
        allowed.merge(cleanCall.Touched());
        const auto foreign = Minus(Differences(call.before, call.after), allowed);
        if (!foreign.empty()) {
            checker.Add(SweepFailure::ForeignEntityChanged,
                        call.Name() + " changed " + Join(foreign) + ", which the fault-free run of that call leaves alone");
        }

        // Where the fault-free run writes a text's string and ends with it as it was, so must this run.
        std::set<std::string> written;
        for (const auto& e : cleanCall.log) {
            if (!e.failed && WritesTextString(e)) {
                if (auto handle = EntityOf(e.object)) written.insert(*handle);
            }
        }
        const LogEntry* faulted = FaultedEntry(call, hostCall);
        for (const auto& handle : written) {
            const auto before = cleanCall.before.find(handle);
            const auto cleanAfter = cleanCall.after.find(handle);
            const auto after = call.after.find(handle);
            if (before == cleanCall.before.end() || cleanAfter == cleanCall.after.end() || after == call.after.end()) continue;
            const std::u16string original = TextOf(before->second);
            if (TextOf(cleanAfter->second) != original || TextOf(after->second) == original) continue;
            // Unless the failing call is that write of the original string itself.
            const bool thatWrite = faulted != nullptr && WritesTextString(*faulted) && EntityOf(faulted->object) == handle &&
                                   faulted->line.rfind(Utf16ToUtf8(faulted->object) + "." + Utf16ToUtf8(faulted->member) + " = " +
                                                           FormatVariant(host::Variant(original)) + " -> error",
                                                       0) == 0;
            if (thatWrite) continue;
            checker.Add(SweepFailure::CancelNotRestored, call.Name() + " left " + handle + "'s string \"" +
                                                             Utf16ToUtf8(TextOf(after->second)) +
                                                             "\" where the fault-free run ends with \"" + Utf16ToUtf8(original) + "\"");
        }
    }

    if (!run.result) return;
    const auto foreign = Minus(Differences(baseline.original, Flatten((*run.result)["drawing"])), baseline.mayDiffer);
    if (!foreign.empty()) {
        checker.Add(SweepFailure::ForeignEntityChanged,
                    "at the end " + Join(foreign) + " differ(s) from the original drawing, which the fault-free run leaves alone");
    }
}

Scenario WithFault(const Scenario& scenario, int hostCall) {
    Scenario s = scenario;
    // First, so that it counts every call; the scenario's own faults count as before, apart from
    // the one call this one fails.
    s.faults.insert(s.faults.begin(), Fault{u"", u"", hostCall, kSweepFault, FaultMessage(hostCall)});
    return s;
}

}  // namespace

std::string_view SweepFailureName(SweepFailure kind) {
    switch (kind) {
        case SweepFailure::CrashOrException: return "crash/exception";
        case SweepFailure::WindowLeftOpen: return "window";
        case SweepFailure::HookLeft: return "hook";
        case SweepFailure::LayoutNotEnglish: return "layout";
        case SweepFailure::TimerRunning: return "timer";
        case SweepFailure::BadHResult: return "hresult";
        case SweepFailure::ForeignEntityChanged: return "foreign";
        case SweepFailure::CancelNotRestored: return "cancel";
    }
    return "?";
}

bool ScenarioSweep::Failed() const {
    return !scriptErrors.empty() || std::any_of(failedRuns.begin(), failedRuns.end(), [](int n) { return n > 0; });
}

ScenarioSweep SweepScenario(const Scenario& scenario, std::string name, const TargetFactory& makeTarget,
                            const std::function<void(const std::string&)>& starting) {
    ScenarioSweep sweep;
    sweep.name = std::move(name);

    if (starting) starting(sweep.name + ", fault-free");
    const Run clean = RunOnce(scenario, makeTarget, 0);
    ++sweep.runs;
    std::set<std::u16string> deliberate;
    for (const auto& call : clean.calls) {
        if (call.returned && call.result.code == host::hr::kUnexpected) deliberate.insert(call.result.description);
    }
    {
        Checker checker(sweep, 0, {}, deliberate);
        if (!clean.escaped.empty()) checker.Add(SweepFailure::CrashOrException, "escaped: " + clean.escaped);
        for (const auto& call : clean.calls) checker.CheckCall(call);
    }
    if (!clean.result) return sweep;
    for (const auto& e : (*clean.result)["scriptErrors"]) sweep.scriptErrors.push_back(e.get<std::string>());
    if (!sweep.scriptErrors.empty()) return sweep;
    sweep.hostCalls = clean.calls.empty() ? 0 : clean.calls.back().hostCallsAfter;
    const Baseline baseline(scenario, clean);

    for (int n = 1; n <= sweep.hostCalls; ++n) {
        if (starting) starting(sweep.name + ", host call " + std::to_string(n) + " failing");
        const Run run = RunOnce(WithFault(scenario, n), makeTarget, n);
        ++sweep.runs;
        // The call of the script that met the fault: up to it the run is the fault-free one.
        std::optional<std::size_t> faultedCall;
        for (std::size_t k = 0; k < run.calls.size() && k < clean.calls.size(); ++k) {
            if (run.calls[k].hostCallsBefore < n && (!run.calls[k].returned || run.calls[k].hostCallsAfter >= n)) {
                faultedCall = k;
                break;
            }
        }
        const LogEntry* faulted = faultedCall ? FaultedEntry(run.calls[*faultedCall], n) : nullptr;
        Checker checker(sweep, n, faulted ? WithoutError(faulted->line) : std::string("?"), deliberate);
        if (!run.escaped.empty()) checker.Add(SweepFailure::CrashOrException, "escaped: " + run.escaped);
        for (const auto& call : run.calls) checker.CheckCall(call);
        if (run.result && !(*run.result)["scriptErrors"].empty()) ++sweep.astray;
        if (faultedCall) CheckDrawing(checker, baseline, clean, run, *faultedCall, n);
    }
    return sweep;
}

void PrintSweepTable(const std::vector<ScenarioSweep>& sweeps, std::ostream& out, std::size_t findingsShown) {
    std::size_t nameWidth = 8;
    for (const auto& s : sweeps) nameWidth = std::max(nameWidth, s.name.size());
    const auto column = [](std::string_view heading) { return std::max<std::size_t>(heading.size(), 5) + 2; };

    out << std::left << std::setw(static_cast<int>(nameWidth)) << "scenario" << std::right;
    for (const char* h : {"calls", "runs", "astray"}) out << std::setw(static_cast<int>(column(h))) << h;
    for (std::size_t k = 0; k < kSweepFailureKinds; ++k) {
        const auto h = SweepFailureName(static_cast<SweepFailure>(k));
        out << std::setw(static_cast<int>(column(h))) << h;
    }
    out << "\n";

    ScenarioSweep total;
    total.name = "total";
    const auto row = [&](const ScenarioSweep& s) {
        out << std::left << std::setw(static_cast<int>(nameWidth)) << s.name << std::right;
        out << std::setw(static_cast<int>(column("calls"))) << s.hostCalls << std::setw(static_cast<int>(column("runs"))) << s.runs
            << std::setw(static_cast<int>(column("astray"))) << s.astray;
        for (std::size_t k = 0; k < kSweepFailureKinds; ++k) {
            out << std::setw(static_cast<int>(column(SweepFailureName(static_cast<SweepFailure>(k))))) << s.failedRuns[k];
        }
        out << (s.scriptErrors.empty() ? "" : "  the scenario's script is at fault") << "\n";
    };
    for (const auto& s : sweeps) {
        row(s);
        total.hostCalls += s.hostCalls;
        total.runs += s.runs;
        total.astray += s.astray;
        for (std::size_t k = 0; k < kSweepFailureKinds; ++k) total.failedRuns[k] += s.failedRuns[k];
    }
    row(total);

    for (const auto& s : sweeps) {
        for (const auto& e : s.scriptErrors) out << s.name << ": the fault-free run's script is at fault: " << e << "\n";
        for (std::size_t k = 0; k < kSweepFailureKinds; ++k) {
            std::size_t shown = 0, left = 0;
            for (const auto& f : s.findings) {
                if (static_cast<std::size_t>(f.kind) != k) continue;
                if (shown < findingsShown) {
                    if (shown++ == 0) out << "\n" << s.name << ", " << SweepFailureName(f.kind) << ":\n";
                    out << "  " << f.text << "\n";
                } else {
                    ++left;
                }
            }
            if (left > 0) out << "  ... and " << left << " more\n";
        }
    }
}

}  // namespace lumo::simhost
