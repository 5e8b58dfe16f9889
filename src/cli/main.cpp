// The `lumo` executable: converts the process's arguments and standard streams for RunLumo.

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/lumo_cli.h"
#include "platform/console.h"

namespace {

// Runs the tool with its output shown as UTF-8 on a console. Everything written is flushed
// before the console's code page goes back to what it was.
int RunWithConsole(const std::vector<std::string>& args) {
    const lumo::Utf8ConsoleOutput console;
    const int status = lumo::cli::RunLumo(args, std::cin, std::cout, std::cerr);
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    return status;
}

}  // namespace

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "cli/text_io.h"

// Linked with -municode: the arguments arrive in UTF-16 and are handed on in UTF-8.
int wmain(int argc, wchar_t** argv) {
    // Bytes in and out unchanged: no CRLF translation, no Ctrl-Z end of file.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::u16string arg;
        for (const wchar_t* p = argv[i]; *p != L'\0'; ++p) arg.push_back(static_cast<char16_t>(*p));
        args.push_back(lumo::cli::Utf16ToUtf8(arg));
    }
    return RunWithConsole(args);
}

#else

int main(int argc, char** argv) {
    return RunWithConsole(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}

#endif
