#pragma once
// The window system the editors run on: the Win32 backend makes real windows, the headless
// backend (src/headless) lets tests type, click and advance time. Editors get a Backend and
// create their forms and everything else through it:
//
//     form_ = backend.CreateForm({.name = u"frmLtedit", .caption = u"...", .clientSize = {831, 96}});
//     Edit1 = &form_->AddEdit({.name = u"Edit1", .bounds = {8, 31, 706, 27}});
//     Edit1->OnChange = [this] { Edit1Change(); };
//     form_->Loaded();
//
// The backend outlives every form it made.

#include <memory>

#include "forms/clipboard.h"
#include "forms/form.h"
#include "forms/message_box.h"
#include "forms/screen.h"

namespace lumo::forms {

class Backend {
public:
    virtual ~Backend() = default;

    // A new, hidden form without an owner.
    virtual std::unique_ptr<Form> CreateForm(const FormOptions& options) = 0;

    virtual MessageBoxes& messageBoxes() = 0;
    virtual Clipboard& clipboard() = 0;
    virtual const Screen& screen() = 0;

    // The hourglass cursor, counted; use BusyCursor rather than these.
    virtual void BeginBusyCursor() = 0;
    virtual void EndBusyCursor() = 0;

    // The system's default beep: an input the window refuses.
    virtual void Beep() = 0;
};

}  // namespace lumo::forms
