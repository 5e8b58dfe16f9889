#include "headless/scripted_message_boxes.h"

namespace lumo::headless {

namespace {

forms::MsgResult DefaultAnswer(forms::MsgButtons buttons) {
    return buttons == forms::MsgButtons::YesNo || buttons == forms::MsgButtons::YesNoCancel ||
                   buttons == forms::MsgButtons::YesNoCancelAll
               ? forms::MsgResult::Yes
               : forms::MsgResult::Ok;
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
    const forms::MsgResult result = answer.value_or(DefaultAnswer(request.buttons));
    given_.push_back(result);
    return result;
}

}  // namespace lumo::headless
