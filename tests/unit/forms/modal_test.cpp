// Modal runs: the events of a window's life in order, how a run ends (buttons, close box,
// Close), errors escaping handlers (shown, window stays open), script errors (never hidden),
// scripted answers to message boxes and file dialogs, sizes and placement.

#include <stdexcept>
#include <string>
#include <vector>

#include "forms_test_support.h"
#include "headless/headless_form.h"
#include "headless/user.h"
#include "host/automation_error.h"

namespace lumo::forms_test {
namespace {

namespace vk = forms::vk;
using Log = std::vector<std::string>;

TEST_F(FormTest, LifeEventsComeInOrder) {
    Log log;
    form->OnCreate = [&] { log.push_back("create"); };
    form->OnShow = [&] {
        log.push_back(form->Visible() ? "show (visible)" : "show (hidden)");
    };
    edit->OnEnter = [&] { log.push_back("enter Edit1"); };
    form->OnActivate = [&] { log.push_back("activate"); };
    form->OnClose = [&] { log.push_back("close"); };
    form->OnDestroy = [&] { log.push_back("destroy"); };
    form->Loaded();
    user().Reactivate().Then([&](forms::Form&) { log.push_back("user"); }).Click(u"btnOk");
    EXPECT_EQ(form->ShowModal(), forms::ModalResult::Ok);
    EXPECT_FALSE(form->Visible());
    // The backend knows its windows until they are destroyed, shown or not.
    ASSERT_EQ(backend.forms().size(), 1u);
    EXPECT_FALSE(backend.forms()[0]->Visible());
    form.reset();
    EXPECT_TRUE(backend.forms().empty());
    EXPECT_EQ(log, (Log{"create", "show (visible)", "enter Edit1", "activate", "activate", "user", "close", "destroy"}));
    auto other = backend.CreateForm({.name = u"frmOther"});
    other->Loaded();
    EXPECT_THROW(other->Loaded(), std::logic_error) << "a second Loaded is a mistake";
}

TEST_F(FormTest, FocusSetWhileShowingStaysThere) {
    auto& second = form->AddEdit({.name = u"Edit2", .bounds = {8, 40, 300, 24}});
    EXPECT_THROW(second.SetFocus(), std::logic_error) << "no focus in a hidden window";
    form->OnShow = [&] { second.SetFocus(); };
    user().Then([&](forms::Form& f) {
        EXPECT_EQ(f.ActiveControl(), &second);
        EXPECT_TRUE(second.Focused());
        EXPECT_FALSE(edit->Focused());
    });
    RunThenCancel();
    second.SetEnabled(false);
    EXPECT_FALSE(second.CanFocus());
}

TEST_F(FormTest, CloseBoxAndCloseEndWithCancel) {
    user().CloseBox();
    EXPECT_EQ(form->ShowModal(), forms::ModalResult::Cancel);
    edit->OnChange = [&] { form->Close(); };
    user().Type(u"Edit1", u"abc");
    EXPECT_EQ(form->ShowModal(), forms::ModalResult::Cancel);
    EXPECT_EQ(edit->Text(), u"a") << "the rest of the typing is dropped once the run ends";
}

TEST_F(FormTest, ScriptErrorsAreClearAndNeverSwallowed) {
    struct Case {
        const char* what;
        std::function<void(headless::User&)> script;
        const char* message;
    };
    form->SetBorderIcons({.systemMenu = false, .minimize = false, .maximize = false});
    auto& spin = form->AddSpinButton({.name = u"btn1", .bounds = {320, 8, 28, 24}});
    ok->SetEnabled(false);
    const Case cases[] = {
        {"script runs out", [](headless::User& u) { u.Type(u"Edit1", u"a"); }, "frmTest is still open, but the user's script has run out after 1 actions"},
        {"unknown name", [](headless::User& u) { u.Click(u"btnNone"); }, "frmTest: Click btnNone: there is no control of that name"},
        {"disabled control", [](headless::User& u) { u.Click(u"btnOk"); }, "frmTest: Click btnOk: it is disabled or hidden"},
        {"no close box", [](headless::User& u) { u.CloseBox(); }, "frmTest: CloseBox: the window has no close box"},
        {"answer without a box", [](headless::User& u) { u.Answer(forms::MsgResult::Yes); }, "no message box is open"},
        {"spin clicked as a whole", [](headless::User& u) { u.Click(u"btn1"); }, "click its arrows with ClickUp or ClickDown"},
        {"control character typed", [](headless::User& u) { u.Type(u"Edit1", u"a\r"); }, "control characters are keys: use Press"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        user().Clear();
        c.script(user());
        try {
            form->ShowModal();
            ADD_FAILURE() << "no script error";
        } catch (const headless::ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(form->Visible());
    }
    // A script error raised inside an event handler still reaches the test.
    spin.OnUpClick = [&] { backend.CreateForm({.name = u"frmInner"})->ShowModal(); };
    user().Clear();
    user().ClickUp(u"btn1");
    EXPECT_THROW(form->ShowModal(), headless::ScriptError);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(FormTest, StepLimitStopsARunawayScript) {
    backend.SetStepLimit(3);
    for (int i = 0; i < 5; ++i) user().Wait(1);
    try {
        form->ShowModal();
        ADD_FAILURE() << "no script error";
    } catch (const headless::ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("limit"), std::string::npos) << e.what();
    }
}

// An error escaping a handler is shown with the error's own text; the window stays open and the
// user goes on.
TEST_F(FormTest, ErrorInAHandlerIsShownAndTheWindowStaysOpen) {
    int step = 0;
    edit->OnChange = [&] {
        ++step;
        if (step == 1) throw host::AutomationError(host::hr::kFail, u"שגיאה במארח");
        if (step == 2) throw std::runtime_error("plain failure");
        if (step == 3) throw host::AutomationError(static_cast<host::HResult>(0x80020009), u"");
        if (step == 4) throw 42;  // read as the COM boundary reads it
    };
    user().Type(u"Edit1", u"abcd").Then([&](forms::Form& f) { EXPECT_TRUE(f.Visible()); }).Click(u"btnOk");
    EXPECT_EQ(form->ShowModal(), forms::ModalResult::Ok);
    EXPECT_EQ(edit->Text(), u"abcd") << "the change itself stands";
    ASSERT_EQ(boxes().size(), 4u);
    EXPECT_EQ(boxes()[0].text, u"שגיאה במארח");
    EXPECT_EQ(boxes()[0].icon, forms::MsgIcon::Error);
    EXPECT_EQ(boxes()[0].buttons, forms::MsgButtons::Ok);
    EXPECT_EQ(boxes()[1].text, u"plain failure");
    EXPECT_EQ(boxes()[2].text, u"Automation error 0x80020009");
    EXPECT_EQ(boxes()[3].text, u"Unexpected error");
}

TEST_F(FormTest, ErrorInTheCloseHandlerKeepsTheWindowOpen) {
    int closes = 0;
    form->OnClose = [&] {
        if (++closes == 1) throw std::runtime_error("cannot write back");
    };
    user().Click(u"btnOk").Then([&](forms::Form& f) {
        EXPECT_TRUE(f.Visible());
        EXPECT_EQ(f.GetModalResult(), forms::ModalResult::None);
    });
    user().Click(u"btnCancel");
    EXPECT_EQ(form->ShowModal(), forms::ModalResult::Cancel);
    EXPECT_EQ(closes, 2);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, u"cannot write back");
}

TEST_F(FormTest, MessageBoxesTakeTheScriptsAnswersInTurn) {
    std::vector<forms::MsgResult> answers;
    ok->SetModalResult(forms::ModalResult::None);
    ok->OnClick = [&] {
        for (int i = 0; i < 3; ++i) answers.push_back(backend.messageBoxes().Show({u"Replace this occurrence?", u"", forms::MsgButtons::YesNoCancelAll}));
    };
    user().Click(u"btnOk").Answer(forms::MsgResult::No).Answer(forms::MsgResult::All);  // the third box: the default
    RunThenCancel();
    EXPECT_EQ(answers, (std::vector<forms::MsgResult>{forms::MsgResult::No, forms::MsgResult::All, forms::MsgResult::Yes}));
    EXPECT_EQ(boxes().size(), 3u);
}

TEST_F(FormTest, FileDialogsTakeTheScriptsAnswers) {
    auto& open = form->AddOpenDialog(u"OpenDialog1");
    open.SetFilter(u"Text files(*.txt)|*.txt|All files|*.*");
    std::vector<bool> results;
    ok->SetModalResult(forms::ModalResult::None);
    ok->OnClick = [&] { results.push_back(open.Execute()); };
    user().Click(u"btnOk").ChooseFile(u"C:\\data\\a.txt").Click(u"btnOk").CancelFile().Click(u"btnOk");
    RunThenCancel();
    EXPECT_EQ(results, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(open.FileName(), u"C:\\data\\a.txt");
    ASSERT_EQ(backend.fileDialogs().size(), 3u);
    EXPECT_EQ(backend.fileDialogs()[0].filter, u"Text files(*.txt)|*.txt|All files|*.*");
    EXPECT_EQ(backend.fileDialogs()[1].fileName, u"C:\\data\\a.txt") << "shown with the last file";
    user().ChooseFile(u"x");
    EXPECT_THROW(RunThenCancel(), headless::ScriptError) << "no dialog is open to take the answer";
}

// The line editor keeps its height and stretches its edit line with the window.
TEST_F(FormTest, ResizeHandlerCanSnapTheHeightBack) {
    const int height = form->Height();
    EXPECT_EQ(form->ClientSize(), (forms::Size{400, 200}));
    EXPECT_EQ(height, 200 + headless::Backend::kFrameHeight);
    int resizes = 0;
    form->OnResize = [&] {
        ++resizes;
        edit->SetWidth(form->Width() - 2 * edit->Left() - 20);
        form->SetHeight(height);
    };
    user().Resize(600, 400).Then([&](forms::Form& f) {
        EXPECT_EQ(f.Width(), 600);
        EXPECT_EQ(f.Height(), height);
        EXPECT_EQ(edit->Width(), 600 - 16 - 20);
    });
    RunThenCancel();
    EXPECT_EQ(resizes, 2) << "once for the user's resize, once for the snap back";
    auto fixed = backend.CreateForm({.name = u"frmFixed", .sizeable = false});
    user().Resize(10, 10);
    EXPECT_THROW(fixed->ShowModal(), headless::ScriptError);
}

TEST_F(FormTest, PlacementRoundTripsAndCentringUsesTheWorkArea) {
    forms::WindowPlacement p;
    p.showCmd = 3;
    p.normalPosition = {50, 60, 550, 460};
    form->SetPlacement(p);
    EXPECT_EQ(form->GetWindowState(), forms::WindowState::Maximized);
    EXPECT_EQ(form->GetBounds(), (forms::Bounds{0, 0, 1920, 1040}));
    EXPECT_EQ(form->GetPlacement(), p);
    form->SetWindowState(forms::WindowState::Normal);
    EXPECT_EQ(form->GetBounds(), (forms::Bounds{50, 60, 500, 400}));

    auto centred = backend.CreateForm({.name = u"frmCentred", .clientSize = {184, 161}, .startPosition = forms::FormPosition::ScreenCenter});
    user().Then([](forms::Form& f) { EXPECT_EQ(f.GetBounds(), (forms::Bounds{860, 420, 200, 200})); }).CloseBox();
    centred->ShowModal();
    centred->SetTopmost(true);
    EXPECT_TRUE(centred->Topmost());
}

}  // namespace
}  // namespace lumo::forms_test
