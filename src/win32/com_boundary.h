#pragma once
// The COM boundary, after wil's CATCH_RETURN: inside, failures are C++ exceptions
// (AutomationError for a failed automation call); no exception may leave a COM method. Every
// COM entry point runs its body through CatchReturn, which turns what the body throws into an
// HRESULT, so each failure path reads the same:
//
//     HRESULT STDMETHODCALLTYPE Method(...) noexcept override {
//         return CatchReturn([&] { ...; return S_OK; });
//     }

#include <windows.h>

#include <string>
#include <type_traits>

namespace lumo::win32 {

// What an exception means at the boundary.
struct CaughtError {
    HRESULT code = E_UNEXPECTED;
    std::u16string message;  // empty when even the text could not be made
};

// The exception being handled, as an HRESULT and its text:
//   AutomationError        its code (E_FAIL when that is no failure code) and its message;
//   std::bad_alloc         E_OUTOFMEMORY, "Out of memory";
//   other std::exception   E_UNEXPECTED, its what();
//   anything else          E_UNEXPECTED, "Unexpected error".
// Call only inside a catch block.
[[nodiscard]] CaughtError DescribeCaughtException() noexcept;

// Runs `body` (which returns an HRESULT) and returns its result, or the code of what it threw.
template <typename Body>
[[nodiscard]] HRESULT CatchReturn(Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return DescribeCaughtException().code;
    }
}

// The same, with what `body` threw handed to `report` (which may tell the caller more, such as
// error information or an EXCEPINFO) and its result returned.
template <typename Body, typename Report>
[[nodiscard]] HRESULT CatchReturn(Body&& body, Report&& report) noexcept {
    static_assert(std::is_nothrow_invocable_r_v<HRESULT, Report, const CaughtError&>, "a report must not throw");
    try {
        return body();
    } catch (...) {
        return report(DescribeCaughtException());
    }
}

}  // namespace lumo::win32
