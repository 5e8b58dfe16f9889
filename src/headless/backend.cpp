#include "headless/backend.h"

#include "headless/headless_form.h"

namespace lumo::headless {

Backend::Backend(ScriptedMessageBoxes* boxes) : boxes_(boxes != nullptr ? boxes : &ownBoxes_) {
    // A message box takes the scripted user's next action when that is its answer.
    boxes_->SetResponder([this](const forms::MessageRequest&) -> std::optional<forms::MsgResult> {
        const Action* next = user_.Peek();
        if (next == nullptr || next->kind != Action::Kind::Answer) return std::nullopt;
        return user_.Pop().answer;
    });
}

Backend::~Backend() { boxes_->SetResponder(nullptr); }

std::unique_ptr<forms::Form> Backend::CreateForm(const forms::FormOptions& options) {
    return std::make_unique<HeadlessForm>(*this, options);
}

void Backend::BeginBusyCursor() {
    if (busyDepth_++ == 0) ++busyShown_;
}

void Backend::EndBusyCursor() {
    if (busyDepth_ > 0) --busyDepth_;
}

bool Backend::AnswerFileDialog(forms::FileDialog& dialog) {
    FileDialogRecord record{dialog.Kind(), dialog.Name(), dialog.Filter(), dialog.FileName(), false, {}};
    const Action* next = user_.Peek();
    if (next != nullptr && next->kind == Action::Kind::ChooseFile) {
        record.confirmed = true;
        record.chosen = user_.Pop().text;
        dialog.SetFileName(record.chosen);
    } else if (next != nullptr && next->kind == Action::Kind::CancelFile) {
        user_.Pop();
    }
    fileDialogs_.push_back(record);
    return record.confirmed;
}

}  // namespace lumo::headless
