#pragma once
// Message boxes, as a service the commands and editors are given: real ones on Windows,
// scripted answers in tests.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "forms/geometry.h"

namespace lumo::forms {

enum class MsgButtons : std::uint8_t { Ok, OkCancel, YesNo, YesNoCancel, YesNoCancelAll };
enum class MsgIcon : std::uint8_t { None, Information, Warning, Error, Question };
// Values as the platform's dialog results (IDOK, IDCANCEL, IDYES, IDNO); All is our own.
enum class MsgResult : std::int32_t { Ok = 1, Cancel = 2, Yes = 6, No = 7, All = 100 };

struct MessageRequest {
    std::u16string text{};
    std::u16string caption{};
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    // Where the box's top left corner goes on the screen; the platform's place when empty.
    std::optional<Point> topLeft{};
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual MsgResult Show(const MessageRequest& request) = 0;
};

// The caption of the add-in's own message boxes.
inline constexpr std::u16string_view kAppTitle = u"Lumo";

}  // namespace lumo::forms
