#pragma once
// Failure handling at COM boundaries. Inside: C++ exceptions (AutomationError for a failed
// automation call). At the boundary: every COM method body is wrapped as
//     try { ... } catch (...) { return HResultFromCaughtException(); }
// so no exception crosses into the caller.

#include <windows.h>

#include <string>
#include <string_view>

namespace lumo::win32 {

// The HRESULT for the exception being handled: an AutomationError's code (E_FAIL when that code
// is not a failure), E_OUTOFMEMORY for an allocation failure, E_UNEXPECTED for anything else.
// Call only inside a catch block.
[[nodiscard]] HRESULT HResultFromCaughtException() noexcept;

// Like HResultFromCaughtException, with the text that goes with it: the AutomationError's
// message or the exception's what(). Call only inside a catch block.
struct CaughtError {
    HRESULT code = E_UNEXPECTED;
    std::u16string message;
};
CaughtError DescribeCaughtException() noexcept;

// The platform's text for an HRESULT ("Type mismatch." ...), or "error 0x80020005" when the
// system has none.
std::u16string HResultText(HRESULT hr);

// Throws AutomationError(hr, "<what>: <system text>") for a failed HRESULT.
void ThrowIfFailed(HRESULT hr, std::u16string_view what);

}  // namespace lumo::win32

// Returns the HRESULT of `expr` from the enclosing function when it is a failure.
#define LUMO_RETURN_IF_FAILED(expr)              \
    do {                                         \
        const HRESULT lumo_hr_ = (expr);         \
        if (FAILED(lumo_hr_)) return lumo_hr_;   \
    } while (false)
