#include "host/automation_error.h"

#include "codec/utf8.h"

namespace lumo::host {

AutomationError::AutomationError(HResult code, std::u16string message)
    : std::runtime_error(Utf16ToUtf8(message)), code_(code), message_(std::move(message)) {}

}  // namespace lumo::host
