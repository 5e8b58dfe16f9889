#include "headless/scripted_message_boxes.h"

namespace lumo::headless {

forms::MsgResult ScriptedMessageBoxes::Show(const forms::MessageRequest& request) {
    shown_.push_back(request);
    if (responder_) {
        if (const auto answer = responder_(request)) return *answer;
    }
    if (answers_.empty()) {
        return request.buttons == forms::MsgButtons::YesNo || request.buttons == forms::MsgButtons::YesNoCancel ||
                       request.buttons == forms::MsgButtons::YesNoCancelAll
                   ? forms::MsgResult::Yes
                   : forms::MsgResult::Ok;
    }
    const auto answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace lumo::headless
