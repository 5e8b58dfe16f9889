#include "forms/event_dispatch.h"

#include <cstdio>

#include "host/caught_error.h"

namespace lumo::forms {

std::u16string HandlerErrorText(const std::exception_ptr& error) {
    // The same reading of an exception as the COM method boundary's, so a failure says the same
    // in a message box as in the script's error.
    host::CaughtError caught;
    try {
        std::rethrow_exception(error);
    } catch (...) {
        caught = host::DescribeCaughtException();
    }
    if (!caught.message.empty()) return caught.message;
    // Nothing to say but the code: at least that.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "Automation error 0x%08X", static_cast<unsigned>(caught.code));
    std::u16string text;
    for (const char* c = buffer; *c != '\0'; ++c) text.push_back(static_cast<char16_t>(*c));
    return text;
}

void ReportHandlerError(MessageBoxes& boxes, const std::exception_ptr& error) noexcept {
    try {
        MessageRequest request;
        request.text = HandlerErrorText(error);
        request.caption = std::u16string(kAppTitle);
        request.buttons = MsgButtons::Ok;
        request.icon = MsgIcon::Error;
        boxes.Show(request);
    } catch (...) {
        // Nothing more can be done for the user; the window stays usable.
    }
}

}  // namespace lumo::forms
