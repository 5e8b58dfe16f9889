// lumo-scenario: runs a scenario against the add-in's module in this process (see
// scenario_tool.h and docs/scenarios.md).

#include <iostream>
#include <string>
#include <vector>

#include "simhost/module_target.h"
#include "simhost/scenario_tool.h"

#ifdef _WIN32

#include "codec/utf8.h"

// Linked with -municode: the arguments arrive in UTF-16 and are handed on in UTF-8.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::u16string arg;
        for (const wchar_t* p = argv[i]; *p != L'\0'; ++p) arg.push_back(static_cast<char16_t>(*p));
        args.push_back(lumo::Utf16ToUtf8(arg));
    }
    return lumo::simhost::RunScenarioTool(args, lumo::simhost::MakeModuleTarget, std::cout, std::cerr);
}

#else

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return lumo::simhost::RunScenarioTool(args, lumo::simhost::MakeModuleTarget, std::cout, std::cerr);
}

#endif
