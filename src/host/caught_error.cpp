#include "host/caught_error.h"

#include <exception>
#include <new>

#include "codec/utf8.h"

namespace lumo::host {

CaughtError DescribeCaughtException() noexcept {
    CaughtError out;
    try {
        try {
            throw;
        } catch (const AutomationError& e) {
            out.code = e.code() < 0 ? e.code() : hr::kFail;
            out.message = e.message();
        } catch (const std::bad_alloc&) {
            out.code = kOutOfMemory;
            out.message = u"Out of memory";
        } catch (const std::exception& e) {
            out.code = hr::kUnexpected;
            out.message = Utf8ToUtf16(e.what()).value_or(u"Unexpected error");
        } catch (...) {
            out.code = hr::kUnexpected;
            out.message = u"Unexpected error";
        }
    } catch (...) {
        // Making the text failed (out of memory): the code alone has to do.
        out.message.clear();
    }
    return out;
}

}  // namespace lumo::host
