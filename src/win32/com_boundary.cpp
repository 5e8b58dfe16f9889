/*
 * Turns the exception being handled into an HRESULT and message by rethrowing it and catching it
 * by kind; an outer catch keeps a failure while building the text from escaping, leaving only the
 * code.
 */
#include "win32/com_boundary.h"

#include <exception>
#include <new>

#include "codec/utf8.h"
#include "host/automation_error.h"

namespace lumo::win32 {

CaughtError DescribeCaughtException() noexcept {
    CaughtError out;
    try {
        try {
            // Rethrows the exception in flight; with none active, this calls std::terminate.
            throw;
        } catch (const host::AutomationError& e) {
            // Only negative values are failure HRESULTs, so a code of 0 or 1 becomes E_FAIL.
            out.code = e.code() < 0 ? static_cast<HRESULT>(e.code()) : E_FAIL;
            out.message = e.message();
        } catch (const std::bad_alloc&) {
            out.code = E_OUTOFMEMORY;
            out.message = u"Out of memory";
        } catch (const std::exception& e) {
            out.code = E_UNEXPECTED;
            out.message = Utf8ToUtf16(e.what()).value_or(u"Unexpected error");
        } catch (...) {
            out.code = E_UNEXPECTED;
            out.message = u"Unexpected error";
        }
    } catch (...) {
        // Making the text failed (out of memory): the code alone has to do.
        out.message.clear();
    }
    return out;
}

}  // namespace lumo::win32
