// What the COM boundary makes of each kind of exception, and that CatchReturn hands a body's
// own result through untouched.

#include "win32/toolkit/com_boundary.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "host/automation_error.h"

namespace lumo::win32 {
namespace {

// An arbitrary failure code, different from each code the boundary makes up itself, so seeing it
// proves that the code was passed through.
constexpr HRESULT kGone = static_cast<HRESULT>(0x80041234);

// Each case runs twice: once through the one-argument CatchReturn, whose result is the translated
// code, and once with a report callback, which receives the code and message and whose own return
// replaces that code.
TEST(ComBoundary, TranslatesEachKindOfException) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        HRESULT code;
        std::u16string message;
    };
    // S_FALSE is no failure, so it becomes E_FAIL. Other exceptions give E_UNEXPECTED and keep
    // what() as the message only when it is valid UTF-8; otherwise, as for a thrown int, the fixed
    // text is used.
    const Case cases[] = {
        {"AutomationError", [] { throw host::AutomationError(kGone, u"Document gone"); }, kGone, u"Document gone"},
        {"AutomationErrorWithoutFailureCode", [] { throw host::AutomationError(S_FALSE, u"not a failure"); }, E_FAIL, u"not a failure"},
        {"OutOfMemory", [] { throw std::bad_alloc(); }, E_OUTOFMEMORY, u"Out of memory"},
        {"StdException", [] { throw std::runtime_error("locator broke"); }, E_UNEXPECTED, u"locator broke"},
        {"StdExceptionWithInvalidUtf8", [] { throw std::runtime_error("\xff"); }, E_UNEXPECTED, u"Unexpected error"},
        {"AnythingElse", [] { throw 42; }, E_UNEXPECTED, u"Unexpected error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CatchReturn([&] {
                      c.fail();
                      return S_OK;
                  }),
                  c.code);
        // The callback copies the code and message out so they can be checked after CatchReturn
        // has returned.
        CaughtError reported;
        const HRESULT hr = CatchReturn(
            [&] {
                c.fail();
                return S_OK;
            },
            [&](const CaughtError& error) noexcept {
                reported.code = error.code;
                reported.message = error.message;
                return DISP_E_EXCEPTION;
            });
        EXPECT_EQ(hr, DISP_E_EXCEPTION);  // what the report answers is what the caller gets
        EXPECT_EQ(reported.code, c.code);
        EXPECT_EQ(reported.message, c.message);
    }
}

// Success and failure codes that the body returns rather than throws must come back unchanged from
// both overloads, and the flag shows that the callback runs only for exceptions.
TEST(ComBoundary, ReturnsWhatTheBodyReturnsWhenNothingIsThrown) {
    bool reported = false;
    const auto report = [&](const CaughtError&) noexcept {
        reported = true;
        return E_FAIL;
    };
    for (const HRESULT code : {S_OK, S_FALSE, DISP_E_UNKNOWNNAME, kGone}) {
        EXPECT_EQ(CatchReturn([&] { return code; }), code);
        EXPECT_EQ(CatchReturn([&] { return code; }, report), code);
    }
    EXPECT_FALSE(reported);
}

}  // namespace
}  // namespace lumo::win32
