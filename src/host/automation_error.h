#pragma once
// A failed call on an automation object: the HRESULT the object returned and its message. Host
// calls throw it; the COM method boundary turns it back into an HRESULT with error information.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lumo::host {

using HResult = std::int32_t;

// The HRESULTs we produce or test for, spelled as the platform headers spell them.
namespace hr {
inline constexpr HResult kOk = 0;
inline constexpr HResult kFalse = 1;
inline constexpr HResult kFail = static_cast<HResult>(0x80004005);
inline constexpr HResult kUnexpected = static_cast<HResult>(0x8000FFFF);
inline constexpr HResult kInvalidArg = static_cast<HResult>(0x80070057);
inline constexpr HResult kNoInterface = static_cast<HResult>(0x80004002);
inline constexpr HResult kMemberNotFound = static_cast<HResult>(0x80020003);  // DISP_E_MEMBERNOTFOUND
inline constexpr HResult kTypeMismatch = static_cast<HResult>(0x80020005);    // DISP_E_TYPEMISMATCH
inline constexpr HResult kUnknownName = static_cast<HResult>(0x80020006);     // DISP_E_UNKNOWNNAME
inline constexpr HResult kException = static_cast<HResult>(0x80020009);       // DISP_E_EXCEPTION
inline constexpr HResult kBadParamCount = static_cast<HResult>(0x8002000E);   // DISP_E_BADPARAMCOUNT
inline constexpr HResult kBadIndex = static_cast<HResult>(0x8002000B);        // DISP_E_BADINDEX
// The CAD host's own: Enter at a prompt, which the host reports as "User input is a keyword".
inline constexpr HResult kUserInputIsKeyword = static_cast<HResult>(0x80210020);
}  // namespace hr

class AutomationError : public std::runtime_error {
public:
    AutomationError(HResult code, std::u16string message);

    HResult code() const noexcept { return code_; }
    const std::u16string& message() const noexcept { return message_; }

private:
    HResult code_;
    std::u16string message_;
};

// Whether a failed prompt is the user's Esc (DISP_E_EXCEPTION) or Enter (kUserInputIsKeyword).
bool IsUserEndOfInput(const AutomationError& error);

}  // namespace lumo::host
