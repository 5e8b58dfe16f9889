#include "headless/headless_form.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "codec/utf8.h"
#include "forms/component_factory.h"
#include "headless/controls.h"

namespace lumo::headless {

namespace {

int ShowCommand(forms::WindowState state) {
    switch (state) {
        case forms::WindowState::Minimized: return 2;
        case forms::WindowState::Maximized: return 3;
        case forms::WindowState::Normal: break;
    }
    return 1;
}

forms::WindowState StateOf(int showCmd) {
    switch (showCmd) {
        case 2:
        case 6:
        case 7:
        case 11: return forms::WindowState::Minimized;
        case 3: return forms::WindowState::Maximized;
        default: return forms::WindowState::Normal;
    }
}

}  // namespace

void Widget::UserClick() {}

HeadlessForm::HeadlessForm(Backend& backend, const forms::FormOptions& options)
    : FormCore(backend, options),
      backend_(backend),
      caption_(options.caption),
      bounds_{options.position.x, options.position.y, options.clientSize.width + Backend::kFrameWidth,
              options.clientSize.height + Backend::kFrameHeight},
      borderIcons_(options.borderIcons),
      sizeable_(options.sizeable),
      rightToLeft_(options.rightToLeft) {
    backend_.forms_.push_back(this);
}

HeadlessForm::~HeadlessForm() {
    Destroy();
    DestroyComponents();
    std::erase(backend_.forms_, this);
}

// ---- Place and size ----

forms::Bounds HeadlessForm::GetBounds() const {
    if (state_ == forms::WindowState::Maximized) {
        if (const auto monitor = backend_.screen().Primary()) {
            const auto& area = monitor->workArea;
            return {area.left, area.top, area.Width(), area.Height()};
        }
    }
    return bounds_;
}

void HeadlessForm::SetBounds(const forms::Bounds& bounds) {
    const auto before = GetBounds();
    bounds_ = bounds;
    const auto after = GetBounds();
    if (before.width != after.width || before.height != after.height) Resized();
}

forms::Size HeadlessForm::ClientSize() const {
    const auto b = GetBounds();
    return {std::max(0, b.width - Backend::kFrameWidth), std::max(0, b.height - Backend::kFrameHeight)};
}

void HeadlessForm::SetClientSize(forms::Size size) {
    SetBounds({bounds_.left, bounds_.top, size.width + Backend::kFrameWidth, size.height + Backend::kFrameHeight});
}

void HeadlessForm::SetWindowState(forms::WindowState state) {
    const auto before = GetBounds();
    state_ = state;
    const auto after = GetBounds();
    if (before.width != after.width || before.height != after.height) Resized();
}

forms::WindowPlacement HeadlessForm::GetPlacement() const {
    forms::WindowPlacement p;
    p.flags = placementFlags_;
    p.showCmd = ShowCommand(state_);
    p.minPosition = minPosition_;
    p.maxPosition = maxPosition_;
    p.normalPosition = {bounds_.left, bounds_.top, bounds_.Right(), bounds_.Bottom()};
    return p;
}

void HeadlessForm::SetPlacement(const forms::WindowPlacement& placement) {
    const auto before = GetBounds();
    placementFlags_ = placement.flags;
    minPosition_ = placement.minPosition;
    maxPosition_ = placement.maxPosition;
    const auto& r = placement.normalPosition;
    bounds_ = {r.left, r.top, r.Width(), r.Height()};
    state_ = StateOf(placement.showCmd);
    const auto after = GetBounds();
    if (before.width != after.width || before.height != after.height) Resized();
}

void HeadlessForm::Resized() { FormResized(state_ == forms::WindowState::Minimized); }

forms::Size HeadlessForm::ClientAreaOf(const forms::Control* container) const {
    if (container == nullptr) return ClientSize();
    return {container->Width(), container->Height()};
}

void HeadlessForm::ControlStateChanged(Widget& widget) {
    ControlMoved(widget);
    if (focused_ != nullptr && !CanFocus(*focused_)) {
        focused_ = nullptr;
        FocusLost();
    }
}

// ---- The modal run ----

void HeadlessForm::LeaveModal() noexcept {
    visible_ = false;
    focused_ = nullptr;  // a hidden window has no focus
    steps_ = 0;
}

// The scripted user's next action.
bool HeadlessForm::NextEvent() {
    User& user = backend_.user();
    if (user.empty()) {
        throw ScriptError(Utf16ToUtf8(Name()) + " is still open, but the user's script has run out after " + std::to_string(steps_) +
                          " actions");
    }
    if (++steps_ > backend_.stepLimit()) {
        throw ScriptError(Utf16ToUtf8(Name()) + " is still open after " + std::to_string(backend_.stepLimit()) +
                          " user actions, the limit of one modal run");
    }
    Perform(user.Pop());
    return true;
}

// ---- Components ----

// The classes this backend makes, by ComponentKind.
std::unique_ptr<forms::Component> HeadlessForm::Make(forms::ComponentKind kind, const forms::ControlSpec& spec) {
    using Classes = forms::ComponentClasses<HeadlessEdit, HeadlessMemo, HeadlessComboBox, HeadlessValueGrid, HeadlessButton, HeadlessCheckBox, HeadlessToolBar,
                                        HeadlessToolButton, HeadlessSpinButton, HeadlessLabel, HeadlessPanel, HeadlessStatusBar, HeadlessTimer, HeadlessFileDialog>;
    return forms::MakeComponent<Classes>(kind, *this, spec);
}

// ---- Focus ----

void HeadlessForm::FocusByMouse(Widget& widget) {
    if (!Visible() || !CanFocus(widget)) throw std::logic_error("Cannot focus a disabled or invisible window");
    if (focused_ == &widget) return;
    focused_ = &widget;
    widget.FocusedByMouse();
    NoteFocus(&widget);
}

// ---- Keys ----

void HeadlessForm::PressKey(forms::KeyCode key, forms::ShiftState shift, std::optional<char16_t> ch) {
    // The physical keys, for whoever keeps the key state: modifiers first, released last.
    const std::pair<bool, forms::KeyCode> modifiers[] = {
        {shift.ctrl, forms::vk::Control}, {shift.alt, forms::vk::Alt}, {shift.shift, forms::vk::Shift}};
    for (const auto& [held, code] : modifiers) {
        if (held && code != key) backend_.NotifyKey(code, true);
    }
    backend_.NotifyKey(key, true);
    struct Release {
        HeadlessForm& form;
        const std::pair<bool, forms::KeyCode> (&modifiers)[3];
        forms::KeyCode key;
        ~Release() {
            form.backend_.NotifyKey(key, false);
            for (const auto& [held, code] : modifiers) {
                if (held && code != key) form.backend_.NotifyKey(code, false);
            }
        }
    } release{*this, modifiers, key};

    if (DialogKey(key, shift)) {
        if (!Closing()) KeyUpPhase(key, shift);
        return;
    }
    Widget* target = focused_;
    forms::KeyCode k = key;
    if (KeyDownHandlers(target, k, shift) && target != nullptr) target->KeyDownDefault(k, shift);
    if (Closing()) return;
    // The character was queued before the key-down handlers ran: it arrives even when they
    // cleared the key, at the control that had the focus then.
    if (ch && target != nullptr) target->CharInput(*ch);
    if (Closing()) return;
    KeyUpPhase(key, shift);
}

// The key goes up where the focus is now.
void HeadlessForm::KeyUpPhase(forms::KeyCode key, forms::ShiftState shift) {
    Widget* target = focused_;
    forms::KeyCode k = key;
    if (KeyUpHandlers(target, k, shift) && target != nullptr) target->KeyUpDefault(k, shift);
}

// ---- The user's actions ----

void HeadlessForm::Fail(const Action& action, const std::string& why) const {
    throw ScriptError(Utf16ToUtf8(Name()) + ": " + action.Describe() + ": " + why);
}

Widget& HeadlessForm::RequireWidget(const Action& action) const {
    forms::Component* component = FindComponent(action.control);
    if (component == nullptr) Fail(action, "there is no control of that name");
    auto* widget = dynamic_cast<Widget*>(component);
    if (widget == nullptr) Fail(action, "it is not a control");
    if (!Reachable(widget->control())) Fail(action, "it is disabled or hidden");
    return *widget;
}

template <class T>
T& HeadlessForm::Require(const Action& action) const {
    auto* typed = dynamic_cast<T*>(&RequireWidget(action).control());
    if (typed == nullptr) Fail(action, "it is not that kind of control");
    return *typed;
}

void HeadlessForm::Perform(Action action) {
    using Kind = Action::Kind;
    if (action.run) {
        action.run(*this);
        return;
    }
    switch (action.kind) {
        case Kind::Type: {
            if (action.control.empty() && focused_ == nullptr) Fail(action, "no control has the focus; say where with \"into\"");
            Widget& w = action.control.empty() ? *focused_ : RequireWidget(action);
            if (!w.TakesFocus()) Fail(action, "it takes no typing");
            if (focused_ != &w) FocusByKeyboard(w);
            for (const char16_t ch : action.text) {
                if (ch < 0x20) Fail(action, "control characters are keys: use Press");
                const auto stroke = KeyForChar(ch);
                PressKey(stroke.key, stroke.shift, ch);
                if (Closing()) break;
            }
            break;
        }
        case Kind::Press:
            if (!action.control.empty()) {
                Widget& w = RequireWidget(action);
                if (!w.TakesFocus()) Fail(action, "it takes no keys");
                if (focused_ != &w) FocusByKeyboard(w);
            }
            PressKey(action.key, action.shift, forms::CharForKey(action.key, action.shift));
            break;
        case Kind::Click: {
            Widget& w = RequireWidget(action);
            if (dynamic_cast<forms::SpinButton*>(&w.control()) != nullptr) Fail(action, "click its arrows with ClickUp or ClickDown");
            w.UserClick();
            break;
        }
        case Kind::ClickUp:
        case Kind::ClickDown: {
            auto& spin = Require<forms::SpinButton>(action);
            Fire(action.kind == Kind::ClickUp ? spin.OnUpClick : spin.OnDownClick);
            break;
        }
        case Kind::Select: {
            auto& edit = Require<forms::CustomEdit>(action);
            FocusByMouse(RequireWidget(action));
            edit.Select(action.first, action.second);
            // The mouse left the caret there: a memo hears of it as of a click.
            if (auto* memo = dynamic_cast<forms::Memo*>(&edit)) Fire(memo->OnClick);
            break;
        }
        case Kind::SelectCell: {
            auto& grid = Require<forms::ValueGrid>(action);
            if (action.first < 0 || action.first > 1 || action.second < 1 || action.second >= grid.RowCount()) {
                Fail(action, "the grid has no such cell");
            }
            // The current cell has the editor over it: a click there lands in the editor, whose
            // caret goes where the platform's edit control puts it, so no script relies on it.
            if (action.first == grid.Col() && action.second == grid.Row()) Fail(action, user_actions::kCurrentCellClicked);
            FocusByMouse(RequireWidget(action));
            grid.SetCol(action.first);
            grid.SetRow(action.second);
            break;
        }
        case Kind::ChooseItem: {
            auto& combo = Require<forms::ComboBox>(action);
            if (action.first < 0 || action.first >= static_cast<int>(combo.Items().size())) Fail(action, "the list has no such item");
            FocusByMouse(RequireWidget(action));
            combo.SetItemIndex(action.first);
            break;
        }
        case Kind::CloseBox:
            if (!borderIcons_.systemMenu) Fail(action, "the window has no close box");
            Close();
            break;
        case Kind::Resize:
            if (!sizeable_) Fail(action, "the window cannot be resized");
            SetBounds({bounds_.left, bounds_.top, action.first, action.second});
            break;
        case Kind::Reactivate: Reactivated(); break;
        case Kind::Wait: backend_.clock().Advance(action.first); break;
        case Kind::Answer: Fail(action, "no message box is open");
        case Kind::ChooseFile:
        case Kind::CancelFile: Fail(action, "no file dialog is open");
        case Kind::Clipboard: backend_.clipboard().SetText(action.text); break;
        case Kind::Screenshot: break;  // nothing to see; the action still needs an open window
    }
}

}  // namespace lumo::headless
