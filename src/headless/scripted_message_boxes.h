#pragma once
// Message boxes for tests: every request is recorded, answers come from a script (OK, or the
// first button, when the script has run out).

#include <deque>
#include <vector>

#include "forms/message_box.h"

namespace lumo::headless {

class ScriptedMessageBoxes : public forms::MessageBoxes {
public:
    forms::MsgResult Show(const forms::MessageRequest& request) override;

    void Answer(forms::MsgResult result) { answers_.push_back(result); }
    const std::vector<forms::MessageRequest>& shown() const { return shown_; }

private:
    std::deque<forms::MsgResult> answers_;
    std::vector<forms::MessageRequest> shown_;
};

}  // namespace lumo::headless
