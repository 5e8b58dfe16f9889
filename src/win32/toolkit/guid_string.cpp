#include "win32/toolkit/guid_string.h"

#include <objbase.h>

namespace lumo::win32 {

std::wstring GuidString(const GUID& guid) {
    wchar_t text[40] = {};
    const int length = ::StringFromGUID2(guid, text, 40);
    return std::wstring(text, length > 0 ? static_cast<std::size_t>(length - 1) : 0);
}

}  // namespace lumo::win32
