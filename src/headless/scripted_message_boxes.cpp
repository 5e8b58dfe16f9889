#include "headless/scripted_message_boxes.h"

namespace lumo::headless {

namespace {

using forms::MsgButtons;
using forms::MsgResult;

// The first button of a box: Yes, or OK.
MsgResult FirstButton(MsgButtons buttons) {
    return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel || buttons == MsgButtons::YesNoCancelAll ? MsgResult::Yes
                                                                                                                       : MsgResult::Ok;
}

bool Offers(MsgButtons buttons, MsgResult answer) {
    switch (buttons) {
        case MsgButtons::Ok: return answer == MsgResult::Ok;
        case MsgButtons::OkCancel: return answer == MsgResult::Ok || answer == MsgResult::Cancel;
        case MsgButtons::YesNo: return answer == MsgResult::Yes || answer == MsgResult::No;
        case MsgButtons::YesNoCancel: return answer == MsgResult::Yes || answer == MsgResult::No || answer == MsgResult::Cancel;
        case MsgButtons::YesNoCancelAll: return answer != MsgResult::Ok;
    }
    return false;
}

}  // namespace

forms::MsgResult ScriptedMessageBoxes::Show(const forms::MessageRequest& request) {
    shown_.push_back(request);
    std::optional<forms::MsgResult> answer;
    if (responder_) answer = responder_(request);
    if (!answer && !answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    // A person can only press a button the box has; for any other answer, as when the script
    // has run out, the box's first button.
    const MsgResult result = answer && Offers(request.buttons, *answer) ? *answer : FirstButton(request.buttons);
    given_.push_back(result);
    return result;
}

}  // namespace lumo::headless
