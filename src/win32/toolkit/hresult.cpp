#include "win32/toolkit/hresult.h"

#include <cstdio>

#include "host/automation_error.h"
#include "win32/toolkit/text.h"
#include "win32/toolkit/unique_any.h"

namespace lumo::win32 {

namespace {

// The system's message for `code`, without its line end; empty when it has none.
std::wstring SystemMessage(DWORD code) {
    UniqueLocalString buffer;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, code, 0, reinterpret_cast<wchar_t*>(buffer.put()), 0, nullptr);
    std::wstring text;
    if (length != 0 && buffer) text.assign(buffer.get(), length);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    return text;
}

}  // namespace

std::u16string HResultText(HRESULT hr) {
    const std::wstring text = SystemMessage(static_cast<DWORD>(hr));
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(hr));
    const std::u16string code(hex, hex + std::char_traits<char>::length(hex));
    if (text.empty()) return u"error " + code;
    return FromWide(text) + u" (" + code + u")";
}

std::u16string Win32ErrorText(DWORD code) {
    const std::wstring text = SystemMessage(code);
    if (text.empty()) return u"error " + FromWide(std::to_wstring(code));
    return FromWide(text);
}

void ThrowIfFailed(HRESULT hr, std::u16string_view what) {
    if (SUCCEEDED(hr)) return;
    throw host::AutomationError(hr, std::u16string(what) + u": " + HResultText(hr));
}

}  // namespace lumo::win32
