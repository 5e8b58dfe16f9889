#pragma once
// A small form on the headless backend for the window framework's tests: an edit line and the
// usual OK (default, result 1) and Cancel (cancel, result 2) buttons, plus whatever a test adds.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "headless/backend.h"

namespace lumo::forms_test {

class FormTest : public ::testing::Test {
protected:
    FormTest() {
        form = backend.CreateForm({.name = u"frmTest", .caption = u"Test", .position = {100, 100}, .clientSize = {400, 200}});
        edit = &form->AddEdit({.name = u"Edit1", .bounds = {8, 8, 300, 24}});
        ok = &form->AddButton({.name = u"btnOk", .bounds = {8, 160, 60, 24}});
        ok->SetCaption(u"OK");
        ok->SetDefault(true);
        ok->SetModalResult(forms::ModalResult::Ok);
        cancel = &form->AddButton({.name = u"btnCancel", .bounds = {80, 160, 60, 24}});
        cancel->SetCaption(u"Cancel");
        cancel->SetCancel(true);
        cancel->SetModalResult(forms::ModalResult::Cancel);
    }

    headless::User& user() { return backend.user(); }
    const std::vector<forms::MessageRequest>& boxes() { return backend.messageBoxes().shown(); }

    // Runs the queued script in a modal run that the test ends with Esc.
    forms::ModalResult RunThenCancel() {
        user().Press(forms::vk::Escape);
        return form->ShowModal();
    }

    headless::Backend backend;
    std::unique_ptr<forms::Form> form;
    forms::Edit* edit = nullptr;
    forms::Button* ok = nullptr;
    forms::Button* cancel = nullptr;
};

}  // namespace lumo::forms_test
