#include "host/automation_error.h"

#include "codec/utf8.h"

namespace lumo::host {

AutomationError::AutomationError(HResult code, std::u16string message)
    : std::runtime_error(Utf16ToUtf8(message)), code_(code), message_(std::move(message)) {}

bool IsUserEndOfInput(const AutomationError& error) { return error.code() == hr::kException || error.code() == hr::kUserInputIsKeyword; }

}  // namespace lumo::host
