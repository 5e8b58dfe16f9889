// The form core's shared rules on the headless backend: attached form components and where
// they run, the arrow keys (no dialog keys), Ctrl+A in the text controls, and the layout of
// aligned controls.

#include <stdexcept>
#include <string>
#include <vector>

#include "forms/aligned_layout.h"
#include "forms_test_support.h"
#include "recording_component.h"

namespace lumo::forms_test {
namespace {

namespace vk = forms::vk;
using Log = std::vector<std::string>;

TEST_F(FormTest, ComponentsRestoreBeforeOnShowAndSaveOnCloseAndDestroy) {
    Log log;
    form->AddComponent(std::make_unique<RecordingComponent>(log));
    form->OnShow = [&] { log.push_back("show"); };
    form->OnActivate = [&] { log.push_back("activate"); };
    form->OnClose = [&] { log.push_back("close"); };
    form->OnDestroy = [&] { log.push_back("destroy"); };
    user().Press(vk::Escape);
    EXPECT_EQ(form->ShowModal(), forms::ModalResult::Cancel);
    form.reset();
    EXPECT_EQ(log, kComponentLifeLog);
}

TEST_F(FormTest, AComponentRunsNotWhenOnCloseFailsAndItsErrorsAreShown) {
    struct Failing final : forms::FormComponent {
        int closed = 0;
        void BeforeShow(forms::Form&) override { throw std::runtime_error("no placement"); }
        void Closed(forms::Form&) override { ++closed; }
    };
    auto owned = std::make_unique<Failing>();
    Failing& component = *owned;
    form->AddComponent(std::move(owned));
    int closes = 0;
    form->OnClose = [&] {
        if (++closes == 1) throw std::runtime_error("not yet");
    };
    user().Press(vk::Escape).Then([&](forms::Form&) { EXPECT_EQ(component.closed, 0); }).Press(vk::Escape);
    EXPECT_EQ(form->ShowModal(), forms::ModalResult::Cancel);
    EXPECT_EQ(component.closed, 1);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].text, u"no placement") << "the window shows all the same";
    EXPECT_EQ(boxes()[1].text, u"not yet");
}

// The arrows go to the focused control, as on the platform: on a button they do nothing.
TEST_F(FormTest, ArrowKeysAreNoDialogKeys) {
    Log log;
    form->SetKeyPreview(true);
    form->OnKeyDown = [&](forms::KeyCode& key, forms::ShiftState) { log.push_back("down " + std::to_string(key)); };
    user()
        .Then([&](forms::Form&) { ok->SetFocus(); })
        .Press(vk::Right)
        .Press(vk::Down)
        .Then([&](forms::Form& f) { EXPECT_EQ(f.ActiveControl(), ok); })
        .Click(u"btnCancel");
    form->ShowModal();
    EXPECT_EQ(log, (Log{"down 39", "down 40"}));
}

TEST_F(FormTest, CtrlASelectsAllInEditLinesAndMemos) {
    auto& memo = form->AddMemo({.name = u"Memo1", .bounds = {8, 40, 300, 60}});
    edit->SetText(u"hello");
    memo.SetLines({u"one", u"two"});
    int changes = 0;
    edit->OnChange = [&] { ++changes; };
    user()
        .PlaceCaret(u"Edit1", 2)
        .Press('A', {.ctrl = true})
        .Then([&](forms::Form&) { EXPECT_EQ(changes, 0); })
        .Type(u"Edit1", u"x")
        .PlaceCaret(u"Memo1", 0)
        .Press('A', {.ctrl = true})
        .Type(u"Memo1", u"y")
        .Click(u"btnCancel");  // Esc stays in the memo
    form->ShowModal();
    EXPECT_EQ(edit->Text(), u"x");
    EXPECT_EQ(memo.Text(), u"y");
}

struct LayoutCase {
    const char* name;
    forms::Size area;
    std::vector<forms::AlignedItem> items;
    std::vector<forms::Bounds> placed;
};

const LayoutCase kLayoutCases[] = {
    {"top and bottom first, then the sides, the client takes the rest",
     {400, 200},
     {{forms::Align::Client, {1, 1}}, {forms::Align::Left, {50, 1}}, {forms::Align::Top, {1, 26}}, {forms::Align::Bottom, {1, 22}},
      {forms::Align::Right, {30, 1}}},
     {{50, 26, 320, 152}, {0, 26, 50, 152}, {0, 0, 400, 26}, {0, 178, 400, 22}, {370, 26, 30, 152}}},
    {"each group in creation order", {100, 100}, {{forms::Align::Top, {1, 10}}, {forms::Align::Top, {1, 20}}}, {{0, 0, 100, 10}, {0, 10, 100, 20}}},
    {"no more than the space left", {100, 50}, {{forms::Align::Top, {1, 40}}, {forms::Align::Bottom, {1, 40}}, {forms::Align::Client, {5, 5}}},
     {{0, 0, 100, 40}, {0, 40, 100, 10}, {0, 40, 100, 0}}},
    {"an unaligned control stays as it is", {100, 100}, {{forms::Align::None, {7, 8}}}, {{0, 0, 7, 8}}},
};

TEST(AlignedLayout, PlacesEachGroupInTurn) {
    for (const auto& c : kLayoutCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(forms::LayOutAligned(c.area, c.items), c.placed);
    }
}

}  // namespace
}  // namespace lumo::forms_test
