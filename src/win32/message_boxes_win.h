#pragma once
// Message boxes as the platform shows them (MessageBoxW), modal to the thread's active window
// (the host's window while a command runs) or, with none, to the whole task.

#include "forms/message_box.h"

namespace lumo::win32 {

class Win32MessageBoxes final : public forms::MessageBoxes {
public:
    // The caption is the request's, or the add-in's title when the request has none.
    // MsgButtons::YesNoCancelAll has no standard box; it is shown as Yes / No / Cancel.
    forms::MsgResult Show(const forms::MessageRequest& request) override;
};

}  // namespace lumo::win32
