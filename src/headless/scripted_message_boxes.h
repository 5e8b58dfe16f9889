#pragma once
// Message boxes for tests: every request is recorded with the answer it got. Answers come from
// a script; an answer the box has no button for, or none because the script has run out, is
// the box's first button (OK, or Yes when it has Yes and No), as on the screen. A responder, when
// set, is asked first: the headless forms backend uses it to take answers from its scripted
// user.

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "forms/message_box.h"

namespace lumo::headless {

class ScriptedMessageBoxes : public forms::MessageBoxes {
public:
    using Responder = std::function<std::optional<forms::MsgResult>(const forms::MessageRequest&)>;

    forms::MsgResult Show(const forms::MessageRequest& request) override;

    void Answer(forms::MsgResult result) { answers_.push_back(result); }
    const std::vector<forms::MessageRequest>& shown() const { return shown_; }
    // The answer of each box shown, in the order of shown().
    const std::vector<forms::MsgResult>& answersGiven() const { return given_; }
    void SetResponder(Responder responder) { responder_ = std::move(responder); }

private:
    std::deque<forms::MsgResult> answers_;
    std::vector<forms::MessageRequest> shown_;
    std::vector<forms::MsgResult> given_;
    Responder responder_;
};

}  // namespace lumo::headless
