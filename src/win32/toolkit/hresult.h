#pragma once
// HRESULTs and Win32 error codes as text, HRESULTs as exceptions, and the early return of a
// failed one. Catching at COM boundaries is win32/toolkit/com_boundary.h.

#include <windows.h>

#include <string>
#include <string_view>

namespace lumo::win32 {

// The platform's text for an HRESULT ("Type mismatch." ...), or "error 0x80020005" when the
// system has none.
std::u16string HResultText(HRESULT hr);

// The platform's text for a Win32 error code ("Access denied." ...), or "error 5" when the
// system has none.
std::u16string Win32ErrorText(DWORD code);

// Throws AutomationError(hr, "<what>: <system text>") for a failed HRESULT.
void ThrowIfFailed(HRESULT hr, std::u16string_view what);

}  // namespace lumo::win32

// Returns the HRESULT of `expr` from the enclosing function when it is a failure.
#define LUMO_RETURN_IF_FAILED(expr)              \
    do {                                         \
        const HRESULT lumo_hr_ = (expr);         \
        if (FAILED(lumo_hr_)) return lumo_hr_;   \
    } while (false)
