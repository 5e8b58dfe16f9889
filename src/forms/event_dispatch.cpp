#include "forms/event_dispatch.h"

#include <cstdio>
#include <stdexcept>

#include "codec/utf8.h"
#include "host/automation_error.h"

namespace lumo::forms {

namespace {

// what() texts are UTF-8 by our convention; anything else keeps its ASCII and marks the rest.
std::u16string FromWhat(const char* what) {
    const std::string_view text = what != nullptr ? what : "";
    if (auto utf16 = Utf8ToUtf16(text)) return *utf16;
    std::u16string out;
    for (const char c : text) out.push_back(static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : u'?');
    return out;
}

}  // namespace

std::u16string HandlerErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const host::AutomationError& e) {
        if (!e.message().empty()) return e.message();
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "Automation error 0x%08X", static_cast<unsigned>(e.code()));
        return FromWhat(buffer);
    } catch (const std::exception& e) {
        std::u16string text = FromWhat(e.what());
        return text.empty() ? u"Unknown error" : text;
    } catch (...) {
        return u"Unknown error";
    }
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
