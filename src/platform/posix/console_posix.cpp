#include "platform/console.h"

namespace lumo {

Utf8ConsoleOutput::Utf8ConsoleOutput() noexcept = default;
Utf8ConsoleOutput::~Utf8ConsoleOutput() = default;

}  // namespace lumo
