#include "simhost/win/soak.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "codec/utf8.h"
#include "simhost/json_util.h"
#include "simhost/scenario.h"
#include "simhost/win/com_target.h"
#include "simhost/win/process_resources.h"

namespace lumo::simhost::win {

namespace {

constexpr const char* kUsage = "usage: simhost.exe --soak ROUNDS [--every K] [--csv FILE] SCENARIO.json...\n";

// Slack the system's own caches may take after the warm-up (a font Wine makes on first use in
// some size, a registry key handle it keeps open); a leak of one a command passes it within a
// few rounds.
constexpr long kGdiSlack = 8;
constexpr long kHandleSlack = 8;
// A leak the smallest editor makes when it is not freed is tens of kilobytes; the heap's own
// growth from fragmentation stays far below a kilobyte a command.
constexpr double kMemoryLeakPerCommand = 1024.0;

struct Sample {
    long round = 0;
    long commands = 0;
    double seconds = 0;
    ProcessResources resources;
};

struct LoadedScenario {
    std::string file;
    Scenario scenario;
    std::optional<Json> firstResult;
};

std::optional<long> PositiveNumber(const std::string& text) {
    try {
        std::size_t used = 0;
        const long n = std::stol(text, &used);
        if (used == text.size() && n > 0) return n;
    } catch (...) {
    }
    return std::nullopt;
}

std::string Known(long value) { return value < 0 ? "-" : std::to_string(value); }

void PrintHeader(std::ostream& out) {
    out << std::setw(7) << "round" << std::setw(9) << "commands" << std::setw(9) << "seconds" << std::setw(9) << "windows"
        << std::setw(6) << "GDI" << std::setw(6) << "USER" << std::setw(9) << "handles" << std::setw(12) << "private KB"
        << std::setw(10) << "heap KB" << std::setw(12) << "working KB" << std::setw(8) << "host" << std::setw(11) << "lumo.dll" << "\n";
}

void PrintSample(std::ostream& out, const Sample& s) {
    const ProcessResources& r = s.resources;
    out << std::setw(7) << s.round << std::setw(9) << s.commands << std::setw(9) << std::fixed << std::setprecision(1) << s.seconds
        << std::setw(9) << r.windows << std::setw(6) << Known(r.gdiObjects) << std::setw(6) << Known(r.userObjects) << std::setw(9)
        << Known(r.kernelHandles) << std::setw(12) << r.privateBytes / 1024 << std::setw(10) << r.heapInUse / 1024 << std::setw(12) << r.workingSet / 1024 << std::setw(8)
        << r.hostObjects << std::setw(11) << (!r.addInLoaded ? "unloaded" : r.addInObjectsAlive ? "in use" : "idle") << "\n";
}

void WriteCsv(const std::string& file, const std::vector<Sample>& samples) {
    std::ofstream csv(PathFromUtf8(file), std::ios::binary);
    csv << "round,commands,seconds,windows,gdi,user,handles,private_bytes,heap_in_use,working_set,host_objects,addin_loaded,addin_objects_alive\n";
    for (const auto& s : samples) {
        const ProcessResources& r = s.resources;
        csv << s.round << ',' << s.commands << ',' << s.seconds << ',' << r.windows << ',' << r.gdiObjects << ',' << r.userObjects << ','
            << r.kernelHandles << ',' << r.privateBytes << ',' << r.heapInUse << ',' << r.workingSet << ',' << r.hostObjects << ',' << r.addInLoaded << ','
            << r.addInObjectsAlive << "\n";
    }
}

// The growth between the warm-up sample and the last, against the limits above; a line per
// finding.
std::vector<std::string> Judge(const Sample& warm, const Sample& last) {
    std::vector<std::string> findings;
    const ProcessResources& a = warm.resources;
    const ProcessResources& b = last.resources;
    if (b.windows > a.windows) findings.push_back("windows grew from " + std::to_string(a.windows) + " to " + std::to_string(b.windows));
    if (b.hostObjects > a.hostObjects) {
        findings.push_back("host objects alive grew from " + std::to_string(a.hostObjects) + " to " + std::to_string(b.hostObjects));
    }
    if (a.gdiObjects >= 0 && b.gdiObjects > a.gdiObjects + kGdiSlack) {
        findings.push_back("GDI objects grew from " + std::to_string(a.gdiObjects) + " to " + std::to_string(b.gdiObjects));
    }
    if (a.userObjects >= 0 && b.userObjects > a.userObjects + kGdiSlack) {
        findings.push_back("USER objects grew from " + std::to_string(a.userObjects) + " to " + std::to_string(b.userObjects));
    }
    if (a.kernelHandles >= 0 && b.kernelHandles > a.kernelHandles + kHandleSlack) {
        findings.push_back("kernel handles grew from " + std::to_string(a.kernelHandles) + " to " + std::to_string(b.kernelHandles));
    }
    const long commands = last.commands - warm.commands;
    if (commands > 0 && b.heapInUse > a.heapInUse) {
        const double perCommand = static_cast<double>(b.heapInUse - a.heapInUse) / static_cast<double>(commands);
        if (perCommand > kMemoryLeakPerCommand) {
            std::ostringstream line;
            line << "heap memory in use grew by " << (b.heapInUse - a.heapInUse) / 1024 << " KB over " << commands << " commands ("
                 << std::fixed << std::setprecision(0) << perCommand << " bytes a command)";
            findings.push_back(line.str());
        }
    }
    return findings;
}

}  // namespace

int RunSoak(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    long rounds = 0;
    long every = 0;
    std::string csvFile;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--every" || a == "--csv") {
            if (i + 1 >= args.size()) {
                err << "simhost: " << a << " needs a value\n" << kUsage;
                return 2;
            }
            const std::string& value = args[++i];
            if (a == "--csv") {
                csvFile = value;
            } else if (const auto n = PositiveNumber(value)) {
                every = *n;
            } else {
                err << "simhost: --every takes a positive number of rounds\n" << kUsage;
                return 2;
            }
        } else if (rounds == 0) {
            const auto n = PositiveNumber(a);
            if (!n) {
                err << "simhost: --soak takes a positive number of rounds first\n" << kUsage;
                return 2;
            }
            rounds = *n;
        } else {
            files.push_back(a);
        }
    }
    if (rounds == 0 || files.empty()) {
        err << kUsage;
        return 2;
    }
    if (every == 0) every = rounds >= 20 ? rounds / 20 : 1;

    std::vector<LoadedScenario> scenarios;
    std::map<std::string, long> commandsPerRound;
    long perRound = 0;
    try {
        for (const auto& f : files) {
            LoadedScenario loaded{f, LoadScenario(PathFromUtf8(f)), std::nullopt};
            for (const auto& step : loaded.scenario.script) {
                if (step.kind != ScriptStep::Kind::Call) continue;
                ++commandsPerRound[Utf16ToUtf8(step.method)];
                ++perRound;
            }
            scenarios.push_back(std::move(loaded));
        }
    } catch (const std::exception& e) {
        err << "simhost: " << e.what() << "\n";
        return 2;
    }

    const TargetFactory target = ComTargetFactory({});
    const auto start = std::chrono::steady_clock::now();
    std::vector<Sample> samples;
    const auto sample = [&](long round) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        samples.push_back(Sample{round, round * perRound, seconds, ReadProcessResources()});
        PrintSample(out, samples.back());
        out.flush();
    };

    out << "soak: " << rounds << " rounds of " << scenarios.size() << " scenarios, " << perRound << " commands a round (";
    for (auto it = commandsPerRound.begin(); it != commandsPerRound.end(); ++it) {
        out << (it == commandsPerRound.begin() ? "" : ", ") << it->first << " " << it->second;
    }
    out << ")\n";
    PrintHeader(out);
    sample(0);
    std::vector<std::string> findings;
    bool addInObjectsLeft = false;
    for (long round = 1; round <= rounds && findings.empty(); ++round) {
        for (auto& s : scenarios) {
            Json result;
            try {
                result = RunScenario(s.scenario, target);
            } catch (const std::exception& e) {
                err << "simhost: " << s.file << ", round " << round << ": " << e.what() << "\n";
                return 2;
            }
            if (!result["scriptErrors"].empty()) {
                findings.push_back(s.file + ", round " + std::to_string(round) + ": the script is at fault: " + result["scriptErrors"].dump());
                break;
            }
            if (!s.firstResult) {
                s.firstResult = std::move(result);
                continue;
            }
            if (const auto differences = CompareResults(*s.firstResult, result); !differences.empty()) {
                findings.push_back(s.file + ", round " + std::to_string(round) + " differs from round 1: " + differences.front());
                break;
            }
        }
        if (round % every == 0 || round == rounds || !findings.empty()) {
            sample(round);
            addInObjectsLeft = addInObjectsLeft || samples.back().resources.addInObjectsAlive;
        }
    }
    if (addInObjectsLeft) findings.push_back("lumo.dll had objects alive after a round, when the script had let go of every one");
    if (findings.empty() && samples.size() >= 3) {
        // The warm-up: the first sample after at least a tenth of the rounds.
        const long warmRound = std::max<long>(1, rounds / 10);
        const Sample* warm = &samples[1];
        for (const auto& s : samples) {
            if (s.round >= warmRound) {
                warm = &s;
                break;
            }
        }
        if (warm != &samples.back()) {
            const Sample& last = samples.back();
            out << "growth from round " << warm->round << " to " << last.round << " (" << last.commands - warm->commands
                << " commands): windows " << last.resources.windows - warm->resources.windows << ", GDI objects "
                << last.resources.gdiObjects - warm->resources.gdiObjects << ", kernel handles "
                << last.resources.kernelHandles - warm->resources.kernelHandles << ", heap in use "
                << (static_cast<long long>(last.resources.heapInUse) - static_cast<long long>(warm->resources.heapInUse)) / 1024
                << " KB, private memory "
                << (static_cast<long long>(last.resources.privateBytes) - static_cast<long long>(warm->resources.privateBytes)) / 1024
                << " KB\n";
            findings = Judge(*warm, last);
        }
    }
    if (!csvFile.empty()) WriteCsv(csvFile, samples);
    for (const auto& f : findings) out << "soak: FAULT: " << f << "\n";
    if (findings.empty()) out << "soak: flat\n";
    return findings.empty() ? 0 : 1;
}

}  // namespace lumo::simhost::win
