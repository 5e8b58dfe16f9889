// The fault sweep against a small target of its own whose one command edits a text and gives
// it back as a Cancel does, and that can be made to misbehave when a host call fails: each kind of
// misbehaviour must show in its own column, and a target that copes must pass every run.

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "host/acad.h"
#include "simhost/fault_sweep.h"
#include "simhost/simhost_test_support.h"

namespace lumo::simhost {
namespace {

enum class Flaw { None, WindowLeft, HookLeft, HebrewLeft, TimerLeft, NoDescription, Escapes, Internal, WritesElsewhere, NoRestore };

// "Edit": t1 gets "typed", then its string back (7 host calls). A host error while typing is
// shown and the string still goes back; one while giving it back ends the command with it.
class EditingTarget final : public CommandTarget {
public:
    EditingTarget(const TargetSetup& setup, Flaw flaw) : app_(setup.runningHost), flaw_(flaw) {}

    CallResult Call(std::u16string_view, std::span<const host::Variant>) override {
        try {
            const host::IAcadDocument doc = app_.ActiveDocument();
            const host::IAcadText t1(doc.HandleToObject(u"2A").object());
            const std::u16string original = t1.TextString();
            try {
                t1.TextString(u"typed");
                t1.Update();
            } catch (const host::AutomationError& e) {
                typingFailed_ = true;  // the window closes early: the user's actions go unplayed
                Misbehave(doc);
                if (flaw_ == Flaw::NoRestore) return {e.code(), e.message(), u"Lumo.Lumtext"};
            }
            t1.TextString(original);
            t1.Update();
            return {};
        } catch (const host::AutomationError& e) {
            Misbehave(host::IAcadApplication(app_).ActiveDocument());
            if (flaw_ == Flaw::Escapes) throw std::logic_error("escaped");
            if (flaw_ == Flaw::Internal) return {host::hr::kUnexpected, u"vector::at", u"Lumo.Lumtext"};
            return {e.code(), flaw_ == Flaw::NoDescription ? u"" : e.message(), u"Lumo.Lumtext"};
        }
    }

    std::vector<ShownMessage> MessagesShown() const override { return {}; }
    std::vector<std::string> ScriptErrors() const override {
        if (typingFailed_) return {"1 editor action(s) left that no editor window took"};
        return {};
    }
    std::optional<LeftBehind> WhatIsLeft() const override { return left_; }

private:
    void Misbehave(const host::IAcadDocument& doc) {
        switch (flaw_) {
            case Flaw::WindowLeft: left_.windows = left_.shownWindows = 1; break;
            case Flaw::HookLeft: left_.hooks = 1; break;
            case Flaw::HebrewLeft: left_.englishLayout = false; break;
            case Flaw::TimerLeft: left_.runningTimers = 1; break;
            case Flaw::WritesElsewhere: host::IAcadText(doc.HandleToObject(u"2B").object()).TextString(u"oops"); break;
            default: break;
        }
    }

    host::IAcadApplication app_;
    Flaw flaw_;
    bool typingFailed_ = false;
    LeftBehind left_;
};

Scenario EditScenario() {
    return ParseScenario(Json::parse(R"({
      "drawing": {"entities": [{"type": "text", "name": "t1", "text": "abc"}, {"type": "text", "name": "t2", "text": "def"}]},
      "script": [{"call": "Edit"}]})"),
                         ".");
}

ScenarioSweep Sweep(Flaw flaw) {
    return SweepScenario(EditScenario(), "edit", [flaw](const TargetSetup& setup) { return std::make_unique<EditingTarget>(setup, flaw); });
}

TEST(FaultSweep, ATargetThatCopesPassesEveryRunAndItsUnplayedActionsAreOnlyCounted) {
    const ScenarioSweep s = Sweep(Flaw::None);
    EXPECT_EQ(s.hostCalls, 7);
    EXPECT_EQ(s.runs, 8);
    EXPECT_EQ(s.astray, 2);  // the typing's write and its Update
    EXPECT_FALSE(s.Failed());
    for (const auto& f : s.findings) ADD_FAILURE() << f.text;
}

// Each misbehaviour after a failing host call, in the runs where it happens, and in its column only.
TEST(FaultSweep, EachMisbehaviourShowsInItsOwnColumn) {
    struct Case {
        Flaw flaw;
        SweepFailure kind;
        int runs;
    };
    const Case cases[] = {
        {Flaw::WindowLeft, SweepFailure::WindowLeftOpen, 7},
        {Flaw::HookLeft, SweepFailure::HookLeft, 7},
        {Flaw::HebrewLeft, SweepFailure::LayoutNotEnglish, 7},
        {Flaw::TimerLeft, SweepFailure::TimerRunning, 7},
        {Flaw::NoDescription, SweepFailure::BadHResult, 5},  // calls 4 and 5 are shown, not returned
        {Flaw::Escapes, SweepFailure::CrashOrException, 5},
        {Flaw::Internal, SweepFailure::CrashOrException, 5},
        {Flaw::WritesElsewhere, SweepFailure::ForeignEntityChanged, 7},
        // Only the failing Update leaves "typed": a failing write of it leaves the text as it was,
        // and a failing write of the original is excused.
        {Flaw::NoRestore, SweepFailure::CancelNotRestored, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(SweepFailureName(c.kind)) + " " + std::to_string(static_cast<int>(c.flaw)));
        const ScenarioSweep s = Sweep(c.flaw);
        for (std::size_t k = 0; k < kSweepFailureKinds; ++k) {
            EXPECT_EQ(s.failedRuns[k], static_cast<SweepFailure>(k) == c.kind ? c.runs : 0) << SweepFailureName(static_cast<SweepFailure>(k));
        }
    }
}

TEST(FaultSweep, FindingsNameTheFailingHostCallAndTheTableCountsThem) {
    const ScenarioSweep s = Sweep(Flaw::NoRestore);
    ASSERT_EQ(s.findings.size(), 1u);
    EXPECT_EQ(s.findings[0].hostCall, 5);
    EXPECT_EQ(s.findings[0].text,
              "host call 5 (Text 2A.Update()) failing: call 1 (Edit) left 2A's string \"typed\" where the fault-free run ends with \"abc\"");
    std::ostringstream table;
    PrintSweepTable({s}, table);
    std::istringstream lines(table.str());
    std::string heading, row;
    std::getline(lines, heading);
    std::getline(lines, row);
    const auto words = [](const std::string& line) {
        std::istringstream in(line);
        std::vector<std::string> out;
        for (std::string w; in >> w;) out.push_back(w);
        return out;
    };
    EXPECT_EQ(words(heading), (std::vector<std::string>{"scenario", "calls", "runs", "astray", "crash/exception", "window", "hook",
                                                          "layout", "timer", "hresult", "foreign", "cancel"}));
    EXPECT_EQ(words(row), (std::vector<std::string>{"edit", "7", "8", "2", "0", "0", "0", "0", "0", "0", "0", "1"}));
}

}  // namespace
}  // namespace lumo::simhost
