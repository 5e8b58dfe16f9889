#pragma once
// The one place where the window framework runs event handlers. An error that escapes a
// handler is shown to the user in a message box and goes no further, so the window stays open:
// the text is the one the COM method boundary gives the error (host::DescribeCaughtException:
// an AutomationError's message, a standard exception's what(), "Out of memory", "Unexpected
// error"), or its code when there is no text. Both backends run every handler through Fire.

#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "forms/message_box.h"

namespace lumo::forms {

// An error that Fire lets through instead of showing it: the headless backend's script
// errors, so that a broken test fails instead of showing a message box nobody reads.
class PassThroughError {
public:
    virtual ~PassThroughError() = default;
};

// The text shown for an error.
std::u16string HandlerErrorText(const std::exception_ptr& error);

// Shows the error in an error message box; never throws.
void ReportHandlerError(MessageBoxes& boxes, const std::exception_ptr& error) noexcept;

// Runs the handler when one is set. True when it ended normally (or none was set), false when
// an error escaped it and was reported. The handler is copied first, so it may replace or
// detach itself while it runs.
template <class... Params, class... Args>
bool Fire(MessageBoxes& boxes, std::function<void(Params...)> handler, Args&&... args) {
    if (!handler) return true;
    try {
        handler(std::forward<Args>(args)...);
        return true;
    } catch (const PassThroughError&) {
        throw;
    } catch (...) {
        ReportHandlerError(boxes, std::current_exception());
        return false;
    }
}

}  // namespace lumo::forms
