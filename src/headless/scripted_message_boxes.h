#pragma once
// Message boxes for tests: every request is recorded, answers come from a script (OK, or the
// first button, when the script has run out). A responder, when set, is asked first: the
// headless forms backend uses it to take answers from its scripted user.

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
    void SetResponder(Responder responder) { responder_ = std::move(responder); }

private:
    std::deque<forms::MsgResult> answers_;
    std::vector<forms::MessageRequest> shown_;
    Responder responder_;
};

}  // namespace lumo::headless
