#include "platform/console.h"

#include <windows.h>

#include <io.h>
#include <cstdio>

namespace lumo {

Utf8ConsoleOutput::Utf8ConsoleOutput() noexcept {
    // GetConsoleOutputCP answers 0 when the process has no console.
    const UINT current = ::GetConsoleOutputCP();
    if (current == 0 || current == CP_UTF8) return;
    if (::SetConsoleOutputCP(CP_UTF8)) previous_ = current;
}

Utf8ConsoleOutput::~Utf8ConsoleOutput() {
    if (previous_ != 0) ::SetConsoleOutputCP(previous_);
}

bool ErrorsGoToTerminal() noexcept { return ::_isatty(::_fileno(stderr)) != 0; }

}  // namespace lumo
