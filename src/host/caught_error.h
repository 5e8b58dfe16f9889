#pragma once
// What an exception means where it must stop: at a COM method of the DLL, and at the error
// boundary of a command. One translation, so a failure reads the same wherever it is reported.

#include <string>

#include "host/automation_error.h"

namespace lumo::host {

inline constexpr HResult kOutOfMemory = static_cast<HResult>(0x8007000E);  // E_OUTOFMEMORY

struct CaughtError {
    HResult code = hr::kUnexpected;
    std::u16string message;  // empty when even the text could not be made
};

// The exception being handled, as an HRESULT and its text:
//   AutomationError        its code (E_FAIL when that is no failure code) and its message;
//   std::bad_alloc         E_OUTOFMEMORY, "Out of memory";
//   other std::exception   E_UNEXPECTED, its what();
//   anything else          E_UNEXPECTED, "Unexpected error".
// Call only inside a catch block.
[[nodiscard]] CaughtError DescribeCaughtException() noexcept;

}  // namespace lumo::host
