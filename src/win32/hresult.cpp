#include "win32/hresult.h"

#include <cstdio>
#include <exception>
#include <new>

#include "codec/utf8.h"
#include "host/automation_error.h"
#include "win32/text.h"

namespace lumo::win32 {

namespace {

HRESULT AsFailure(host::HResult code) noexcept { return code < 0 ? static_cast<HRESULT>(code) : E_FAIL; }

}  // namespace

HRESULT HResultFromCaughtException() noexcept {
    try {
        throw;
    } catch (const host::AutomationError& e) {
        return AsFailure(e.code());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

CaughtError DescribeCaughtException() noexcept {
    CaughtError out;
    try {
        try {
            throw;
        } catch (const host::AutomationError& e) {
            out.code = AsFailure(e.code());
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
        // Building the message failed (out of memory): the code alone has to do.
        out.message.clear();
    }
    return out;
}

std::u16string HResultText(HRESULT hr) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (length != 0 && buffer != nullptr) text.assign(buffer, length);
    if (buffer != nullptr) ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(hr));
    const std::u16string code(hex, hex + std::char_traits<char>::length(hex));
    if (text.empty()) return u"error " + code;
    return FromWide(text) + u" (" + code + u")";
}

void ThrowIfFailed(HRESULT hr, std::u16string_view what) {
    if (SUCCEEDED(hr)) return;
    throw host::AutomationError(hr, std::u16string(what) + u": " + HResultText(hr));
}

}  // namespace lumo::win32
