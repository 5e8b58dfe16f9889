#include "platform/console.h"

#include <unistd.h>

namespace lumo {

Utf8ConsoleOutput::Utf8ConsoleOutput() noexcept = default;
Utf8ConsoleOutput::~Utf8ConsoleOutput() = default;

bool ErrorsGoToTerminal() noexcept { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace lumo
