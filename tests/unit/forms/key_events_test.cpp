// Keys in the platform's order: the form's preview handlers, the control's handlers, the
// control's own handling and its change event; dialog keys (Tab, Enter, Esc) before all of
// them; Enter and Esc ending the modal run through the default and cancel buttons.

#include <cctype>
#include <string>
#include <vector>

#include "codec/utf8.h"
#include "forms_test_support.h"

namespace lumo::forms_test {
namespace {

namespace vk = forms::vk;
using Log = std::vector<std::string>;

class KeyEventsTest : public FormTest {
protected:
    // Every handler of the form and of Edit1 writes to the log.
    void LogEverything() {
        form->OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState) { log.push_back("form down " + std::to_string(key)); };
        form->OnKeyUp = [this](forms::KeyCode& key, forms::ShiftState) { log.push_back("form up " + std::to_string(key)); };
        edit->OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState) { log.push_back("edit down " + std::to_string(key)); };
        edit->OnKeyUp = [this](forms::KeyCode& key, forms::ShiftState) { log.push_back("edit up " + std::to_string(key)); };
        edit->OnChange = [this] { log.push_back("change " + Utf16ToUtf8(edit->Text())); };
        ok->OnClick = [this] { log.push_back("ok click"); };
        form->OnClose = [this] { log.push_back("close"); };
    }
    Log log;
};

TEST_F(KeyEventsTest, TypedCharacterWithKeyPreviewRunsFormThenControlAroundTheChange) {
    form->SetKeyPreview(true);
    LogEverything();
    user().Type(u"Edit1", u"a");
    RunThenCancel();
    EXPECT_EQ(log, (Log{"form down 65", "edit down 65", "change a", "form up 65", "edit up 65", "close"}));
}

TEST_F(KeyEventsTest, WithoutKeyPreviewOnlyTheControlSeesTheKey) {
    LogEverything();
    user().Type(u"Edit1", u"a");
    RunThenCancel();
    EXPECT_EQ(log, (Log{"edit down 65", "change a", "edit up 65", "close"}));
}

TEST_F(KeyEventsTest, DeleteIsHandledAfterTheKeyDownHandlers) {
    form->SetKeyPreview(true);
    edit->SetText(u"ab");
    LogEverything();
    user().Select(u"Edit1", 0, 0).Press(vk::Delete);
    RunThenCancel();
    EXPECT_EQ(log, (Log{"form down 46", "edit down 46", "change b", "form up 46", "edit up 46", "close"}));
}

TEST_F(KeyEventsTest, ClearingTheKeyInThePreviewStopsTheKeyButNotItsCharacter) {
    form->SetKeyPreview(true);
    edit->SetText(u"ab");
    LogEverything();
    form->OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState) {
        log.push_back("form down " + std::to_string(key));
        key = 0;
    };
    user().Select(u"Edit1", 0, 0).Press(vk::Delete).Type(u"Edit1", u"x");
    RunThenCancel();
    // Delete is the control's own key handling: stopped. A character was already queued.
    EXPECT_EQ(log, (Log{"form down 46", "form up 46", "edit up 46", "form down 88", "change xab", "form up 88", "edit up 88", "close"}));
}

TEST_F(KeyEventsTest, EnterClicksTheDefaultButtonBeforeAnyKeyHandlerAndEndsTheRun) {
    form->SetKeyPreview(true);
    LogEverything();
    user().Type(u"Edit1", u"a").Press(vk::Return);
    EXPECT_EQ(form->ShowModal(), forms::ModalResult::Ok);
    EXPECT_EQ(log, (Log{"form down 65", "edit down 65", "change a", "form up 65", "edit up 65", "ok click", "close"}));
    EXPECT_FALSE(form->Visible());
}

TEST_F(KeyEventsTest, TabMovesTheFocusUnseenByKeyDownHandlers) {
    form->SetKeyPreview(true);
    auto& second = form->AddEdit({.name = u"Edit2", .bounds = {8, 40, 300, 24}});
    LogEverything();
    // Tab order is creation order: Edit1, btnOk, btnCancel, Edit2.
    user()
        .Click(u"Edit1")
        .Press(vk::Tab)
        .Then([&](forms::Form& f) { EXPECT_EQ(f.ActiveControl(), ok); })
        .Press(vk::Tab, {.shift = true})
        .Press(vk::Tab, {.shift = true})
        .Then([&](forms::Form& f) { EXPECT_EQ(f.ActiveControl(), &second); });
    RunThenCancel();
    // The key goes up in the control that has the focus by then.
    EXPECT_EQ(log, (Log{"form up 9", "form up 9", "edit up 9", "form up 9", "close"}));
}

TEST_F(KeyEventsTest, AltShiftReachesTheFormAndTheKeyListener) {
    form->SetKeyPreview(true);
    std::vector<std::string> events;
    backend.SetKeyListener([&](forms::KeyCode key, bool down) { events.push_back((down ? "down " : "up ") + std::to_string(key)); });
    bool sawAltShift = false;
    form->OnKeyDown = [&](forms::KeyCode& key, forms::ShiftState shift) { sawAltShift = key == vk::Shift && shift.alt; };
    user().Press(vk::Shift, {.shift = true, .alt = true});
    RunThenCancel();
    EXPECT_TRUE(sawAltShift);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 4), (std::vector<std::string>{"down 18", "down 16", "up 16", "up 18"}));
}

// Enter and Esc, by where the focus is and what the buttons allow.
struct DialogKeyCase {
    const char* name;
    std::u16string focus;  // control given the focus first
    forms::KeyCode key;
    forms::ShiftState shift;
    bool disableOk;
    forms::ModalResult result;  // None: the run goes on (and is ended by a click on Cancel)
    Log handlers;               // what the key-down handler of the form saw
};

const DialogKeyCase kDialogKeyCases[] = {
    {"enter in the edit clicks the default button", u"Edit1", vk::Return, {}, false, forms::ModalResult::Ok, {}},
    {"esc in the edit clicks the cancel button", u"Edit1", vk::Escape, {}, false, forms::ModalResult::Cancel, {}},
    {"enter on a focused button clicks that button", u"btnCancel", vk::Return, {}, false, forms::ModalResult::Cancel, {}},
    {"enter with the default button disabled is an ordinary key", u"Edit1", vk::Return, {}, true, forms::ModalResult::None, {"down 13"}},
    {"shift+enter is an ordinary key", u"Edit1", vk::Return, {.shift = true}, false, forms::ModalResult::None, {"down 13"}},
};

class DialogKeys : public KeyEventsTest, public ::testing::WithParamInterface<DialogKeyCase> {};

TEST_P(DialogKeys, EndTheRunOrPassAsKeys) {
    const auto& c = GetParam();
    form->SetKeyPreview(true);
    Log seen;
    form->OnKeyDown = [&](forms::KeyCode& key, forms::ShiftState) { seen.push_back("down " + std::to_string(key)); };
    ok->SetEnabled(!c.disableOk);
    user().Then([&](forms::Form& f) { f.Find<forms::Control>(c.focus).SetFocus(); }).Press(c.key, c.shift);
    if (c.result == forms::ModalResult::None) user().Click(u"btnCancel");
    const auto result = form->ShowModal();
    EXPECT_EQ(result, c.result == forms::ModalResult::None ? forms::ModalResult::Cancel : c.result);
    EXPECT_EQ(seen, c.handlers);
    EXPECT_TRUE(user().empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, DialogKeys, ::testing::ValuesIn(kDialogKeyCases), [](const auto& p) {
    std::string name;
    for (const char ch : std::string(p.param.name)) name.push_back(std::isalnum(static_cast<unsigned char>(ch)) != 0 ? ch : '_');
    return name;
});

TEST_F(KeyEventsTest, ButtonHandlerCanCancelTheButtonsModalResult) {
    int clicks = 0;
    ok->OnClick = [&] {
        if (++clicks == 1) form->SetModalResult(forms::ModalResult::None);  // not yet
    };
    user().Press(vk::Return).Press(vk::Return);
    EXPECT_EQ(form->ShowModal(), forms::ModalResult::Ok);
    EXPECT_EQ(clicks, 2);
}

TEST_F(KeyEventsTest, SpaceClicksTheFocusedButton) {
    user().Click(u"Edit1").Press(vk::Tab).Press(vk::Space);
    EXPECT_EQ(form->ShowModal(), forms::ModalResult::Ok);
}

}  // namespace
}  // namespace lumo::forms_test
