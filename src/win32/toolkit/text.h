#pragma once
// UTF-16 text between our strings (char16_t) and the platform's (wchar_t, BSTR). Both are
// UTF-16 code units on Windows; the conversion copies unit by unit instead of aliasing the
// two character types.

#include <windows.h>
#include <oleauto.h>

#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "win32/toolkit/unique_any.h"

namespace lumo::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 code units");

inline std::wstring ToWide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }
inline std::u16string FromWide(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

inline std::u16string FromBstr(BSTR text) {
    if (text == nullptr) return {};
    const UINT length = ::SysStringLen(text);
    return std::u16string(text, text + length);
}

// A new BSTR the caller frees, or null when the system cannot allocate it.
inline BSTR AllocBstr(std::u16string_view text) noexcept {
    BSTR out = ::SysAllocStringLen(nullptr, static_cast<UINT>(text.size()));
    if (out != nullptr) std::copy(text.begin(), text.end(), out);
    return out;
}

// A new BSTR; throws std::bad_alloc when the system cannot allocate it.
inline UniqueBstr MakeBstr(std::u16string_view text) {
    UniqueBstr out(AllocBstr(text));
    if (!out) throw std::bad_alloc();
    return out;
}

}  // namespace lumo::win32
