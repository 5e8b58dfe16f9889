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

#include "host/caught_error.h"

namespace lumo::win32 {

// The translation of what a body throws is the one the command boundary uses too.
using host::CaughtError;
using host::DescribeCaughtException;

// Runs `body` (which returns an HRESULT) and returns its result, or the code of what it threw.
template <typename Body>
[[nodiscard]] HRESULT CatchReturn(Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return static_cast<HRESULT>(DescribeCaughtException().code);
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
