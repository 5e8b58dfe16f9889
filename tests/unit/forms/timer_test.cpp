// Timers on the manual clock: when they fire, how enabling and the interval restart them, the
// one-shot use the editors make of them, and order between timers.

#include <string>
#include <vector>

#include "codec/utf8.h"
#include "forms_test_support.h"

namespace lumo::forms_test {
namespace {

class TimerTest : public FormTest {
protected:
    // A timer that logs "name@time" each time it fires.
    forms::Timer& LoggingTimer(const std::u16string& name, int interval) {
        auto& timer = form->AddTimer(name);
        timer.SetInterval(interval);
        timer.OnTimer = [this, name] { fired.push_back(Utf16ToUtf8(name) + "@" + std::to_string(backend.clock().Now())); };
        return timer;
    }
    std::vector<std::string> fired;
};

TEST_F(TimerTest, FiresEveryIntervalWhileEnabled) {
    auto& t = LoggingTimer(u"t", 100);
    EXPECT_FALSE(t.Enabled()) << "a new timer is off";
    backend.clock().Advance(500);
    EXPECT_TRUE(fired.empty());
    t.SetEnabled(true);  // at 500
    EXPECT_EQ(backend.clock().RunningTimers(), 1);
    backend.clock().Advance(99);
    EXPECT_TRUE(fired.empty());
    backend.clock().Advance(1);
    backend.clock().Advance(250);
    EXPECT_EQ(fired, (std::vector<std::string>{"t@600", "t@700", "t@800"}));
    EXPECT_EQ(backend.clock().Now(), 850);
    t.SetEnabled(false);
    EXPECT_EQ(backend.clock().RunningTimers(), 0);
    backend.clock().Advance(1000);
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(TimerTest, EnablingAndIntervalChangesRestartTheCount) {
    auto& t = LoggingTimer(u"t", 100);
    t.SetEnabled(true);
    backend.clock().Advance(60);
    t.SetEnabled(true);  // already on: no restart
    backend.clock().Advance(40);
    EXPECT_EQ(fired, (std::vector<std::string>{"t@100"}));
    backend.clock().Advance(60);  // 160
    t.SetEnabled(false);
    t.SetEnabled(true);  // restart: next at 260
    backend.clock().Advance(90);
    t.SetInterval(50);  // restart at 250: next at 300
    backend.clock().Advance(50);
    EXPECT_EQ(fired, (std::vector<std::string>{"t@100", "t@300"}));
    t.SetInterval(0);
    backend.clock().Advance(1000);
    EXPECT_EQ(fired.size(), 2u) << "an interval of 0 never fires";
}

// The editors' delayed language switch: a timer started by an event stops itself when it fires.
TEST_F(TimerTest, OneShotTimerStoppedByItsOwnHandler) {
    auto& t = form->AddTimer(u"tmr3");
    t.SetInterval(100);
    int runs = 0;
    t.OnTimer = [&] {
        ++runs;
        t.SetEnabled(false);
    };
    edit->OnChange = [&] { t.SetEnabled(true); };
    backend.user().Type(u"Edit1", u"a").Wait(99).Then([&](forms::Form&) { EXPECT_EQ(runs, 0); }).Wait(1).Wait(500);
    RunThenCancel();
    EXPECT_EQ(runs, 1);
}

TEST_F(TimerTest, DueTimersFireInTimeOrderThenCreationOrder) {
    auto& a = LoggingTimer(u"a", 100);
    auto& b = LoggingTimer(u"b", 50);
    auto& c = LoggingTimer(u"c", 100);
    c.SetEnabled(true);
    a.SetEnabled(true);
    b.SetEnabled(true);
    backend.clock().Advance(100);
    EXPECT_EQ(fired, (std::vector<std::string>{"b@50", "a@100", "b@100", "c@100"}));
}

TEST_F(TimerTest, ErrorInTimerIsShownAndTheTimerGoesOn) {
    auto& t = form->AddTimer(u"t");
    t.SetInterval(10);
    t.SetEnabled(true);
    int runs = 0;
    t.OnTimer = [&] {
        ++runs;
        throw std::runtime_error("tick failed");
    };
    backend.clock().Advance(30);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(boxes().size(), 3u);
}

TEST_F(TimerTest, TimersGoWithTheirFormAndRunawaysStop) {
    LoggingTimer(u"t", 10).SetEnabled(true);
    form.reset();
    backend.clock().Advance(100);
    EXPECT_TRUE(fired.empty());

    headless::ClockTimer fast(backend.clock(), [] {});
    fast.Start(1);
    EXPECT_THROW(backend.clock().Advance(headless::ManualClock::kMaxFirings + 1), std::logic_error);
    headless::ClockTimer reentrant(backend.clock(), [this] { backend.clock().Advance(1); });
    fast.Stop();
    reentrant.Start(1);
    EXPECT_THROW(backend.clock().Advance(1), std::logic_error);
}

}  // namespace
}  // namespace lumo::forms_test
