#include "headless/clock.h"

#include <algorithm>
#include <stdexcept>

namespace lumo::headless {

void ManualClock::Advance(std::int64_t milliseconds) {
    if (advancing_) throw std::logic_error("the clock cannot be advanced from a timer");
    if (milliseconds < 0) throw std::invalid_argument("the clock cannot go back");
    advancing_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{advancing_};

    const std::int64_t target = now_ + milliseconds;
    int firings = 0;
    for (;;) {
        // Looked up afresh each time: a callback may stop, start, make or destroy timers.
        ClockTimer* next = nullptr;
        for (ClockTimer* t : timers_) {
            if (t->running_ && t->due_ <= target && (next == nullptr || t->due_ < next->due_)) next = t;
        }
        if (next == nullptr) break;
        if (++firings > kMaxFirings) throw std::logic_error("timers fired too often in one advance of the clock");
        now_ = next->due_;
        next->due_ = now_ + next->interval_;
        auto callback = next->callback_;
        callback();
    }
    now_ = target;
}

int ManualClock::RunningTimers() const {
    return static_cast<int>(std::count_if(timers_.begin(), timers_.end(), [](const ClockTimer* t) { return t->running_; }));
}

ClockTimer::ClockTimer(ManualClock& clock, std::function<void()> callback) : clock_(clock), callback_(std::move(callback)) {
    clock_.timers_.push_back(this);
}

ClockTimer::~ClockTimer() {
    auto& list = clock_.timers_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void ClockTimer::Start(std::int64_t interval) {
    if (interval <= 0) {
        running_ = false;
        return;
    }
    interval_ = interval;
    due_ = clock_.now_ + interval;
    running_ = true;
}

}  // namespace lumo::headless
