// lumo-fault-sweep: the fault sweep (fault_sweep.h) over scenarios, against the add-in's module in
// this process.
//
//   lumo-fault-sweep [--time-limit SECONDS] [--all-findings] SCENARIO.json|FOLDER ...
//
// A folder stands for its scenarios: every *.json in it but the *.expected.json, by name. Prints
// the table and the findings. Exit status: 0 no run failed, 1 some did, 2 a bad command line, a
// scenario that cannot be read, or one whose own script is at fault, 3 a run that has not ended
// within the time limit (a hang; 10 s by default). A crash ends the sweep too, after naming the
// run it happened in. Native builds only.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "simhost/fault_sweep.h"
#include "simhost/module_target.h"

#if defined(__SANITIZE_ADDRESS__)
#define LUMO_SWEEP_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMO_SWEEP_SANITIZED 1
#endif
#endif
#ifdef LUMO_SWEEP_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

using namespace lumo::simhost;

constexpr const char* kUsage = "usage: lumo-fault-sweep [--time-limit SECONDS] [--all-findings] SCENARIO.json|FOLDER ...\n";

// The run going on, for the words a crash leaves: written before each run, read only by the
// handler of a fatal signal (or the sanitizers' last words) as the process ends.
char g_currentRun[512] = "no run yet";

void TellCrash() {
    const char head[] = "\nlumo-fault-sweep: crashed in the run of ";
    (void)!write(STDERR_FILENO, head, sizeof head - 1);
    (void)!write(STDERR_FILENO, g_currentRun, std::strlen(g_currentRun));
    (void)!write(STDERR_FILENO, "\n", 1);
}

#ifndef LUMO_SWEEP_SANITIZED
extern "C" void OnFatalSignal(int signal) {
    TellCrash();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
#endif

void ReportCrashes() {
#ifdef LUMO_SWEEP_SANITIZED
    // The sanitizers keep their own handlers (and their report); they call this before they end
    // the process.
    __sanitizer_set_death_callback(TellCrash);
#else
    for (const int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(s, OnFatalSignal);
#endif
}

// Ends the process when a run has not ended within the time limit: a command that waits for
// something no scenario gives, or loops.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { Watch(); }) {}
    ~Watchdog() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void Starting(const std::string& run) {
        {
            const std::lock_guard lock(mutex_);
            run_ = run;
            deadline_ = std::chrono::steady_clock::now() + limit_;
            armed_ = true;
        }
        const std::size_t n = std::min(run.size(), sizeof g_currentRun - 1);
        std::memcpy(g_currentRun, run.data(), n);
        g_currentRun[n] = '\0';
        changed_.notify_all();
    }

private:
    void Watch() {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            if (!armed_) {
                changed_.wait(lock);
                continue;
            }
            const auto deadline = deadline_;
            if (changed_.wait_until(lock, deadline) == std::cv_status::timeout && !stop_ && deadline_ == deadline) {
                std::cerr << "\nlumo-fault-sweep: the run of " << run_ << " has not ended after " << limit_.count() << " s: a hang\n";
                std::cerr.flush();
                std::_Exit(3);
            }
        }
    }

    std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string run_;
    std::chrono::steady_clock::time_point deadline_;
    bool armed_ = false;
    bool stop_ = false;
    std::thread thread_;
};

std::vector<std::filesystem::path> ScenarioFiles(const std::filesystem::path& path) {
    if (!std::filesystem::is_directory(path)) return {path};
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        const std::string name = entry.path().filename().string();
        const auto ends = [&](std::string_view tail) {
            return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
        };
        if (entry.is_regular_file() && ends(".json") && !ends(".expected.json")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    int limitSeconds = 10;
    bool allFindings = false;
    std::vector<std::filesystem::path> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (a == "--time-limit") {
            if (i + 1 >= args.size() || (limitSeconds = std::atoi(args[i + 1].c_str())) <= 0) {
                std::cerr << "lumo-fault-sweep: --time-limit needs a number of seconds\n" << kUsage;
                return 2;
            }
            ++i;
        } else if (a == "--all-findings") {
            allFindings = true;
        } else if (!a.empty() && a[0] == '-') {
            std::cerr << "lumo-fault-sweep: unknown option " << a << "\n" << kUsage;
            return 2;
        } else {
            for (auto& f : ScenarioFiles(a)) files.push_back(std::move(f));
        }
    }
    if (files.empty()) {
        std::cerr << "lumo-fault-sweep: no scenario given\n" << kUsage;
        return 2;
    }

    ReportCrashes();
    Watchdog watchdog{std::chrono::seconds(limitSeconds)};
    std::vector<ScenarioSweep> sweeps;
    try {
        for (const auto& file : files) {
            const Scenario scenario = LoadScenario(file);
            sweeps.push_back(SweepScenario(scenario, file.stem().string(), MakeModuleTarget,
                                           [&](const std::string& run) { watchdog.Starting(run); }));
        }
    } catch (const std::exception& e) {
        std::cerr << "lumo-fault-sweep: " << e.what() << "\n";
        return 2;
    }
    PrintSweepTable(sweeps, std::cout, allFindings ? SIZE_MAX : 5);
    const bool atFault = std::any_of(sweeps.begin(), sweeps.end(), [](const ScenarioSweep& s) { return !s.scriptErrors.empty(); });
    if (atFault) return 2;
    return std::any_of(sweeps.begin(), sweeps.end(), [](const ScenarioSweep& s) { return s.Failed(); }) ? 1 : 0;
}
