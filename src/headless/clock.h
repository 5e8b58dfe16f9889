#pragma once
// Time for tests: a clock that stands still until the test advances it, and periodic timers on
// it. Advancing fires every due timer in time order, each at its own due time, as an idle
// message loop would.

#include <cstdint>
#include <functional>
#include <vector>

namespace lumo::headless {

class ClockTimer;

class ManualClock {
public:
    ManualClock() = default;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    // Milliseconds since the clock was made.
    std::int64_t Now() const { return now_; }

    // Moves the clock on, firing due timers on the way (timers due at the same moment fire in
    // the order they were made). std::logic_error when called from a timer's callback, or
    // when timers fire more often than `kMaxFirings` in one advance (a runaway test).
    void Advance(std::int64_t milliseconds);

    // The timers on this clock that are running now.
    int RunningTimers() const;

    static constexpr int kMaxFirings = 100000;

private:
    friend class ClockTimer;
    std::int64_t now_ = 0;
    bool advancing_ = false;
    std::vector<ClockTimer*> timers_;  // in the order they were made
};

// A periodic callback on a ManualClock; registered for as long as it lives.
class ClockTimer {
public:
    ClockTimer(ManualClock& clock, std::function<void()> callback);
    ~ClockTimer();
    ClockTimer(const ClockTimer&) = delete;
    ClockTimer& operator=(const ClockTimer&) = delete;

    // Fires `interval` ms from now and every `interval` ms after; restarts a running timer.
    void Start(std::int64_t interval);
    void Stop() { running_ = false; }
    bool Running() const { return running_; }
    std::int64_t Due() const { return due_; }

private:
    friend class ManualClock;
    ManualClock& clock_;
    std::function<void()> callback_;
    bool running_ = false;
    std::int64_t interval_ = 0;
    std::int64_t due_ = 0;
};

}  // namespace lumo::headless
