#include "headless/headless_form.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "codec/utf8.h"
#include "headless/controls.h"

namespace lumo::headless {

namespace {

constexpr const char* kCannotFocus = "Cannot focus a disabled or invisible window";

bool IsDialogKey(forms::KeyCode key) {
    return key == forms::vk::Tab || key == forms::vk::Return || key == forms::vk::Escape || IsArrowKey(key);
}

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
    : backend_(backend),
      name_(options.name),
      caption_(options.caption),
      bounds_{options.position.x, options.position.y, options.clientSize.width + Backend::kFrameWidth,
              options.clientSize.height + Backend::kFrameHeight},
      borderIcons_(options.borderIcons),
      sizeable_(options.sizeable),
      startPosition_(options.startPosition),
      keyPreview_(options.keyPreview),
      rightToLeft_(options.rightToLeft) {}

HeadlessForm::~HeadlessForm() {
    try {
        Fire(OnDestroy);
    } catch (...) {
        // A script error cannot leave a destructor; the test sees the state it left.
    }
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

void HeadlessForm::Resized() {
    Realign(nullptr);
    Fire(OnResize);
}

// Aligned children take their place from the container's client area: top, bottom, left,
// right, then client, each group in creation order; hidden controls take none.
void HeadlessForm::Realign(forms::Control* container) {
    forms::Bounds area{0, 0, 0, 0};
    if (container == nullptr) {
        const auto client = ClientSize();
        area.width = client.width;
        area.height = client.height;
    } else {
        area.width = container->Width();
        area.height = container->Height();
    }
    for (const auto align : {forms::Align::Top, forms::Align::Bottom, forms::Align::Left, forms::Align::Right, forms::Align::Client}) {
        for (Widget* w : widgets_) {
            const auto& c = w->control();
            if (c.Parent() != container || c.GetAlign() != align || !c.Visible()) continue;
            const auto own = c.GetBounds();
            forms::Bounds b = area;
            switch (align) {
                case forms::Align::Top:
                    b.height = std::min(own.height, area.height);
                    area.top += b.height;
                    area.height -= b.height;
                    break;
                case forms::Align::Bottom:
                    b.height = std::min(own.height, area.height);
                    b.top = area.Bottom() - b.height;
                    area.height -= b.height;
                    break;
                case forms::Align::Left:
                    b.width = std::min(own.width, area.width);
                    area.left += b.width;
                    area.width -= b.width;
                    break;
                case forms::Align::Right:
                    b.width = std::min(own.width, area.width);
                    b.left = area.Right() - b.width;
                    area.width -= b.width;
                    break;
                case forms::Align::Client:
                case forms::Align::None: break;
            }
            w->PlaceQuietly(b);
        }
    }
    for (Widget* w : widgets_) {
        if (w->control().Parent() == container) Realign(&w->control());
    }
}

void HeadlessForm::ControlMoved(Widget& widget) {
    auto& c = widget.control();
    Realign(c.GetAlign() != forms::Align::None ? c.Parent() : &c);
}

void HeadlessForm::ControlStateChanged(Widget& widget) {
    if (widget.control().GetAlign() != forms::Align::None) Realign(widget.control().Parent());
    if (focused_ != nullptr && !CanFocusWidget(*focused_)) focused_ = nullptr;
}

// ---- Life ----

void HeadlessForm::Loaded() {
    if (loaded_) throw std::logic_error("Loaded called twice on " + Utf16ToUtf8(name_));
    loaded_ = true;
    Fire(OnCreate);
}

forms::ModalResult HeadlessForm::ShowModal() {
    if (visible_) throw std::logic_error("Cannot make a visible window modal");
    modalResult_ = forms::ModalResult::None;
    if (!shownOnce_) {
        shownOnce_ = true;
        const auto monitor = backend_.screen().Primary();
        if (startPosition_ != forms::FormPosition::Designed && monitor) {
            const auto& area = monitor->workArea;
            bounds_.left = area.left + (area.Width() - bounds_.width) / 2;
            bounds_.top = area.top + (area.Height() - bounds_.height) / 2;
        }
    }
    visible_ = true;
    modal_ = true;
    struct Hide {
        HeadlessForm& form;
        ~Hide() {
            form.visible_ = false;
            form.modal_ = false;
        }
    } hide{*this};

    Fire(OnShow);
    if (!Closing()) Activate();

    User& user = backend_.user();
    int steps = 0;
    for (;;) {
        if (modalResult_ != forms::ModalResult::None) {
            if (Fire(OnClose)) break;
            modalResult_ = forms::ModalResult::None;  // the window stays open after a failed close
            continue;
        }
        if (user.empty()) {
            throw ScriptError(Utf16ToUtf8(name_) + " is still open, but the user's script has run out after " +
                              std::to_string(steps) + " actions");
        }
        if (++steps > backend_.stepLimit()) {
            throw ScriptError(Utf16ToUtf8(name_) + " is still open after " + std::to_string(backend_.stepLimit()) +
                              " user actions, the limit of one modal run");
        }
        Perform(user.Pop());
    }
    return modalResult_;
}

// The window becomes active: the focus goes back to the active control, or to the first
// control that takes it; then OnActivate.
void HeadlessForm::Activate() {
    Widget* target = nullptr;
    if (active_ != nullptr) {
        auto* w = dynamic_cast<Widget*>(active_);
        if (w != nullptr && CanFocusWidget(*w)) target = w;
    }
    if (target == nullptr && focused_ == nullptr) {
        for (Widget* w : widgets_) {
            if (w->TabStop() && CanFocusWidget(*w)) {
                target = w;
                break;
            }
        }
    }
    if (target != nullptr) FocusWidget(*target, Widget::FocusCause::Keyboard);
    if (!Closing()) Fire(OnActivate);
}

void HeadlessForm::Close() {
    if (modal_) {
        modalResult_ = forms::ModalResult::Cancel;
        return;
    }
    if (Fire(OnClose)) visible_ = false;
}

// ---- Components ----

forms::Component* HeadlessForm::FindComponent(std::u16string_view name) const {
    for (const auto& c : components_) {
        if (c->Name() == name) return c.get();
    }
    return nullptr;
}

void HeadlessForm::CheckName(std::u16string_view name) const {
    if (!name.empty() && FindComponent(name) != nullptr) {
        throw std::invalid_argument("a component named " + Utf16ToUtf8(name) + " already exists in " + Utf16ToUtf8(name_));
    }
}

void HeadlessForm::Adopt(std::unique_ptr<forms::Component> component) { components_.push_back(std::move(component)); }

template <class T, class... Extra>
T& HeadlessForm::AddControl(const forms::ControlSpec& spec, Extra&&... extra) {
    CheckName(spec.name);
    if (spec.parent != nullptr && std::find(widgets_.begin(), widgets_.end(), dynamic_cast<Widget*>(spec.parent)) == widgets_.end()) {
        throw std::invalid_argument("the parent of " + Utf16ToUtf8(spec.name) + " is not a control of " + Utf16ToUtf8(name_));
    }
    auto control = std::make_unique<T>(*this, spec, std::forward<Extra>(extra)...);
    T& ref = *control;
    widgets_.push_back(&ref);
    Adopt(std::move(control));
    if (spec.align != forms::Align::None) Realign(spec.parent);
    return ref;
}

forms::Edit& HeadlessForm::AddEdit(const forms::ControlSpec& spec) { return AddControl<HeadlessEdit>(spec); }
forms::Memo& HeadlessForm::AddMemo(const forms::ControlSpec& spec) { return AddControl<HeadlessMemo>(spec); }
forms::ComboBox& HeadlessForm::AddComboBox(const forms::ControlSpec& spec) { return AddControl<HeadlessComboBox>(spec); }
forms::ValueGrid& HeadlessForm::AddValueGrid(const forms::ControlSpec& spec) { return AddControl<HeadlessValueGrid>(spec); }
forms::Button& HeadlessForm::AddButton(const forms::ControlSpec& spec) { return AddControl<HeadlessButton>(spec); }
forms::CheckBox& HeadlessForm::AddCheckBox(const forms::ControlSpec& spec) { return AddControl<HeadlessCheckBox>(spec); }
forms::ToolBar& HeadlessForm::AddToolBar(const forms::ControlSpec& spec) { return AddControl<HeadlessToolBar>(spec); }
forms::SpinButton& HeadlessForm::AddSpinButton(const forms::ControlSpec& spec) { return AddControl<HeadlessSpinButton>(spec); }
forms::Label& HeadlessForm::AddLabel(const forms::ControlSpec& spec) { return AddControl<HeadlessLabel>(spec); }
forms::Panel& HeadlessForm::AddPanel(const forms::ControlSpec& spec) { return AddControl<HeadlessPanel>(spec); }
forms::StatusBar& HeadlessForm::AddStatusBar(const forms::ControlSpec& spec) { return AddControl<HeadlessStatusBar>(spec); }

forms::ToolButton& HeadlessForm::AddToolButton(const forms::ControlSpec& spec) {
    if (dynamic_cast<forms::ToolBar*>(spec.parent) == nullptr) {
        throw std::invalid_argument("tool button " + Utf16ToUtf8(spec.name) + " needs a tool bar as its parent");
    }
    return AddControl<HeadlessToolButton>(spec);
}

forms::Timer& HeadlessForm::AddTimer(std::u16string_view name) {
    CheckName(name);
    auto timer = std::make_unique<HeadlessTimer>(*this, name);
    auto& ref = *timer;
    Adopt(std::move(timer));
    return ref;
}

forms::FileDialog& HeadlessForm::AddOpenDialog(std::u16string_view name) {
    CheckName(name);
    auto dialog = std::make_unique<HeadlessFileDialog>(*this, name, forms::FileDialogKind::Open);
    auto& ref = *dialog;
    Adopt(std::move(dialog));
    return ref;
}

forms::FileDialog& HeadlessForm::AddSaveDialog(std::u16string_view name) {
    CheckName(name);
    auto dialog = std::make_unique<HeadlessFileDialog>(*this, name, forms::FileDialogKind::Save);
    auto& ref = *dialog;
    Adopt(std::move(dialog));
    return ref;
}

// ---- Focus ----

bool HeadlessForm::Reachable(const forms::Control& control) {
    for (const forms::Control* c = &control; c != nullptr; c = c->Parent()) {
        if (!c->Visible() || !c->Enabled()) return false;
    }
    return true;
}

bool HeadlessForm::CanFocusWidget(const Widget& widget) const { return widget.Focusable() && Reachable(widget.control()); }

void HeadlessForm::FocusWidget(Widget& widget, Widget::FocusCause cause) {
    if (!visible_ || !CanFocusWidget(widget)) throw std::logic_error(kCannotFocus);
    active_ = &widget.control();
    if (focused_ == &widget) return;
    focused_ = &widget;
    widget.FocusEntered(cause);
    Fire(widget.control().OnEnter);
}

void HeadlessForm::SetActiveControl(forms::Control* control) {
    if (control == nullptr) {
        active_ = nullptr;
        focused_ = nullptr;
        return;
    }
    auto* widget = dynamic_cast<Widget*>(control);
    if (widget == nullptr || std::find(widgets_.begin(), widgets_.end(), widget) == widgets_.end()) {
        throw std::invalid_argument("the active control must be a control of " + Utf16ToUtf8(name_));
    }
    if (visible_) {
        FocusWidget(*widget, Widget::FocusCause::Keyboard);
        return;
    }
    if (!CanFocusWidget(*widget)) throw std::logic_error(kCannotFocus);
    active_ = control;
}

void HeadlessForm::SelectNext(bool forward) {
    std::vector<Widget*> order;
    for (Widget* w : widgets_) {
        if (w->TabStop() && CanFocusWidget(*w)) order.push_back(w);
    }
    if (order.empty()) return;
    const auto at = std::find(order.begin(), order.end(), focused_);
    Widget* next = nullptr;
    if (at == order.end()) {
        next = forward ? order.front() : order.back();
    } else {
        const auto n = order.size();
        const auto i = static_cast<std::size_t>(at - order.begin());
        next = order[forward ? (i + 1) % n : (i + n - 1) % n];
    }
    FocusWidget(*next, Widget::FocusCause::Keyboard);
}

// ---- Keys ----

forms::Button* HeadlessForm::FindButton(bool cancel) const {
    if (!cancel && focused_ != nullptr) {
        if (auto* focusedButton = dynamic_cast<forms::Button*>(&focused_->control())) return focusedButton;
    }
    for (Widget* w : widgets_) {
        auto* button = dynamic_cast<forms::Button*>(&w->control());
        if (button != nullptr && (cancel ? button->Cancel() : button->Default())) return button;
    }
    return nullptr;
}

bool HeadlessForm::HandleDialogKey(forms::KeyCode key, forms::ShiftState shift) {
    namespace vk = forms::vk;
    switch (key) {
        case vk::Tab:
            if (shift.ctrl || shift.alt) return false;
            SelectNext(!shift.shift);
            return true;
        case vk::Left:
        case vk::Up:
        case vk::Right:
        case vk::Down:
            if (focused_ == nullptr || !shift.None()) return false;
            SelectNext(key == vk::Right || key == vk::Down);
            return true;
        case vk::Return:
        case vk::Escape: {
            if (!shift.None()) return false;
            forms::Button* button = FindButton(key == vk::Escape);
            if (button == nullptr || !Reachable(*button)) return false;
            button->Click();
            return true;
        }
        default: return false;
    }
}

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

    if (IsDialogKey(key) && !(focused_ != nullptr && focused_->WantsKey(key, shift)) && HandleDialogKey(key, shift)) {
        if (!Closing()) KeyUpPhase(key, shift);
        return;
    }
    Widget* target = focused_;
    forms::KeyCode k = key;
    if (target == nullptr) {
        Fire(OnKeyDown, k, shift);
    } else {
        if (keyPreview_) Fire(OnKeyDown, k, shift);
        if (Closing()) return;
        if (k != 0) Fire(target->control().OnKeyDown, k, shift);
        if (Closing()) return;
        if (k != 0) target->KeyDownDefault(k, shift);
    }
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
    if (target == nullptr) {
        Fire(OnKeyUp, k, shift);
        return;
    }
    if (keyPreview_) Fire(OnKeyUp, k, shift);
    if (Closing()) return;
    if (k != 0) Fire(target->control().OnKeyUp, k, shift);
    if (Closing()) return;
    if (k != 0) target->KeyUpDefault(k, shift);
}

// ---- The user's actions ----

void HeadlessForm::Fail(const Action& action, const std::string& why) const {
    throw ScriptError(Utf16ToUtf8(name_) + ": " + action.Describe() + ": " + why);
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
            if (!w.Focusable()) Fail(action, "it takes no typing");
            if (focused_ != &w) FocusWidget(w, Widget::FocusCause::Keyboard);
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
                if (!w.Focusable()) Fail(action, "it takes no keys");
                if (focused_ != &w) FocusWidget(w, Widget::FocusCause::Keyboard);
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
            FocusWidget(RequireWidget(action), Widget::FocusCause::Mouse);
            edit.Select(action.first, action.second);
            break;
        }
        case Kind::SelectCell: {
            auto& grid = Require<forms::ValueGrid>(action);
            if (action.first < 0 || action.first > 1 || action.second < 1 || action.second >= grid.RowCount()) {
                Fail(action, "the grid has no such cell");
            }
            FocusWidget(RequireWidget(action), Widget::FocusCause::Mouse);
            grid.SetCol(action.first);
            grid.SetRow(action.second);
            break;
        }
        case Kind::ChooseItem: {
            auto& combo = Require<forms::ComboBox>(action);
            if (action.first < 0 || action.first >= static_cast<int>(combo.Items().size())) Fail(action, "the list has no such item");
            FocusWidget(RequireWidget(action), Widget::FocusCause::Mouse);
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
        case Kind::Reactivate: Activate(); break;
        case Kind::Wait: backend_.clock().Advance(action.first); break;
        case Kind::Answer: Fail(action, "no message box is open");
        case Kind::ChooseFile:
        case Kind::CancelFile: Fail(action, "no file dialog is open");
        case Kind::Clipboard: backend_.clipboard().SetText(action.text); break;
        case Kind::Screenshot: break;  // nothing to see; the action still needs an open window
    }
}

}  // namespace lumo::headless
