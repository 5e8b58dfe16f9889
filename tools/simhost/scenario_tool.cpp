#include "simhost/scenario_tool.h"

#include <optional>

#include "simhost/scenario.h"

namespace lumo::simhost {
namespace {

constexpr const char* kUsage = "usage: lumo-scenario SCENARIO.json [--out RESULT.json] [--expect EXPECTED.json]\n";

}  // namespace

int RunScenarioTool(const std::vector<std::string>& args, const TargetFactory& makeTarget, std::ostream& out, std::ostream& err) {
    std::optional<std::string> scenarioFile, outFile, expectFile;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
        if (a == "--out" || a == "--expect") {
            if (i + 1 >= args.size()) {
                err << "lumo-scenario: " << a << " needs a file\n" << kUsage;
                return 2;
            }
            (a == "--out" ? outFile : expectFile) = args[++i];
        } else if (!a.empty() && a[0] == '-') {
            err << "lumo-scenario: unknown option " << a << "\n" << kUsage;
            return 2;
        } else if (scenarioFile) {
            err << "lumo-scenario: one scenario at a time\n" << kUsage;
            return 2;
        } else {
            scenarioFile = a;
        }
    }
    if (!scenarioFile) {
        err << kUsage;
        return 2;
    }

    Json result;
    Json expected;
    try {
        const Scenario scenario = LoadScenario(PathFromUtf8(*scenarioFile));
        if (expectFile) expected = ReadJsonFile(PathFromUtf8(*expectFile));
        result = RunScenario(scenario, makeTarget);
        if (outFile) WriteJsonFile(PathFromUtf8(*outFile), result);
    } catch (const std::exception& e) {
        err << "lumo-scenario: " << e.what() << "\n";
        return 2;
    }
    if (!outFile && !expectFile) out << PrettyJson(result);

    const auto& scriptErrors = result["scriptErrors"];
    if (!scriptErrors.empty()) {
        err << "lumo-scenario: " << *scenarioFile << ": the scenario's script is at fault:\n";
        for (const auto& e : scriptErrors) err << "  " << e.get<std::string>() << "\n";
        return 2;
    }
    if (expectFile) {
        const auto differences = CompareResults(expected, result);
        if (!differences.empty()) {
            err << "lumo-scenario: " << *scenarioFile << ": the result differs from " << *expectFile << ":\n";
            for (const auto& d : differences) err << d << "\n";
            return 1;
        }
        out << "lumo-scenario: " << *scenarioFile << ": as expected";
        if (result.contains("unobserved")) out << " (not observable here, not compared: " << result["unobserved"].dump() << ")";
        out << "\n";
    }
    return 0;
}

}  // namespace lumo::simhost
