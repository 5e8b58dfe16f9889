#pragma once
// Message boxes as the platform shows them (MessageBoxW), modal to the thread's active window
// (the host's window while a command runs) or, with none, to the whole task.
//
// The platform has no box with an All button: MsgButtons::YesNoCancelAll is a dialog of our own
// made to look and behave like the platform's box: a dialog (class "#32770") with the icon, the
// text in a static control of id kMessageTextId (as MessageBoxW's), and the push buttons Yes
// (the default), No, Cancel and All, whose control ids are the answers' values (IDYES, IDNO,
// IDCANCEL, kAllButtonId). Esc and the close box are Cancel.

#include "forms/message_box.h"

namespace lumo::win32 {

// The control id of the All button: the answer's own value, as IDYES is MsgResult::Yes's.
inline constexpr int kAllButtonId = 100;
static_assert(kAllButtonId == static_cast<int>(forms::MsgResult::All));
// The control id of a message box's text, in the platform's boxes and ours.
inline constexpr int kMessageTextId = 0xFFFF;

class Win32MessageBoxes final : public forms::MessageBoxes {
public:
    // The caption is the request's, or the add-in's title when the request has none. With
    // request.topLeft the box's top left corner goes to that screen point, moved as little as
    // it takes to keep the whole box on that monitor's work area.
    forms::MsgResult Show(const forms::MessageRequest& request) override;
};

}  // namespace lumo::win32
