#include "forms/form_core.h"

#include <algorithm>
#include <stdexcept>

#include "codec/utf8.h"
#include "forms/aligned_layout.h"
#include "forms/forms.h"
#include "forms/button.h"
#include "forms/dialog_keys.h"
#include "forms/tool_bar.h"

namespace lumo::forms {

namespace {
constexpr const char* kCannotFocus = "Cannot focus a disabled or invisible window";
}

FormCore::FormCore(Backend& backend, const FormOptions& options)
    : backend_(backend), name_(options.name), startPosition_(options.startPosition), keyPreview_(options.keyPreview) {}

FormCore::~FormCore() { DestroyComponents(); }

// ---- Life ----

void FormCore::Loaded() {
    if (loaded_) throw std::logic_error("Loaded called twice on " + Utf16ToUtf8(name_));
    loaded_ = true;
    Fire(OnCreate);
}

void FormCore::RunComponents(void (FormComponent::*hook)(Form&)) {
    for (const auto& component : formComponents_) {
        Fire(std::function<void()>([&] { ((*component).*hook)(*this); }));
    }
}

void FormCore::AddComponent(std::unique_ptr<FormComponent> component) {
    if (component == nullptr) throw std::invalid_argument("no component to add to " + Utf16ToUtf8(name_));
    formComponents_.push_back(std::move(component));
}

ModalResult FormCore::ShowModal() {
    if (Visible()) throw std::logic_error("Cannot make a visible window modal");
    modalResult_ = ModalResult::None;
    if (!shownOnce_) {
        shownOnce_ = true;
        // A form without an owner has no main form to centre on: both centred positions
        // centre on the primary monitor's work area.
        const auto monitor = backend_.screen().Primary();
        if (startPosition_ != FormPosition::Designed && monitor) {
            const auto& area = monitor->workArea;
            Bounds b = GetBounds();
            b.left = area.left + (area.Width() - b.width) / 2;
            b.top = area.top + (area.Height() - b.height) / 2;
            SetBounds(b);
        }
    }
    entered_ = nullptr;  // a window that shows gives the focus afresh
    modal_ = true;
    struct End {
        FormCore& form;
        ~End() {
            form.modal_ = false;
            form.showingSteps_ = false;
            form.LeaveModal();
        }
    } end{*this};
    // The window's own activation while it shows is part of the showing steps: it runs no
    // OnActivate of its own.
    showingSteps_ = true;
    EnterModal();
    RunComponents(&FormComponent::BeforeShow);
    Fire(OnShow);
    if (!Closing()) FocusOnActivation();
    showingSteps_ = false;
    if (!Closing()) Fire(OnActivate);

    for (;;) {
        if (modalResult_ != ModalResult::None) {
            if (CloseAccepted()) break;
            continue;
        }
        if (!NextEvent()) break;
    }
    return modalResult_;
}

bool FormCore::CloseAccepted() {
    if (!Fire(OnClose)) {
        modalResult_ = ModalResult::None;  // the window stays open after a failed close
        return false;
    }
    RunComponents(&FormComponent::Closed);
    return true;
}

void FormCore::Close() {
    if (modal_) {
        modalResult_ = ModalResult::Cancel;
        return;
    }
    if (Fire(OnClose)) {
        RunComponents(&FormComponent::Closed);
        HideWindow();
    }
}

void FormCore::Destroy() noexcept {
    if (destroyed_) return;
    destroyed_ = true;
    try {
        RunComponents(&FormComponent::BeforeDestroy);
        Fire(OnDestroy);
    } catch (...) {
        // A script error of the headless backend cannot leave a destructor; the test sees the
        // state it left.
    }
}

void FormCore::DestroyComponents() noexcept {
    active_ = nullptr;
    entered_ = nullptr;
    widgets_.clear();
    while (!components_.empty()) components_.pop_back();
}

// ---- Components ----

Component* FormCore::FindComponent(std::u16string_view name) const {
    for (const auto& c : components_) {
        if (c->Name() == name) return c.get();
    }
    return nullptr;
}

Widget* FormCore::WidgetOf(const Control* control) const {
    for (Widget* w : widgets_) {
        if (&w->control() == control) return w;
    }
    return nullptr;
}

void FormCore::CheckName(std::u16string_view name) const {
    if (!name.empty() && FindComponent(name) != nullptr) {
        throw std::invalid_argument("a component named " + Utf16ToUtf8(name) + " already exists in " + Utf16ToUtf8(name_));
    }
}

void FormCore::CheckParent(const ControlSpec& spec) const {
    if (spec.parent != nullptr && WidgetOf(spec.parent) == nullptr) {
        throw std::invalid_argument("the parent of " + Utf16ToUtf8(spec.name) + " is not a control of " + Utf16ToUtf8(name_));
    }
}

template <class T>
T& FormCore::AddTyped(ComponentKind kind, const ControlSpec& spec) {
    CheckName(spec.name);
    CheckParent(spec);
    std::unique_ptr<Component> made = Make(kind, spec);
    auto& typed = dynamic_cast<T&>(*made);
    auto* widget = dynamic_cast<Widget*>(made.get());
    components_.push_back(std::move(made));
    if (widget != nullptr) {
        widgets_.push_back(widget);
        if (spec.align != Align::None) Realign(spec.parent);
    }
    return typed;
}

Edit& FormCore::AddEdit(const ControlSpec& spec) { return AddTyped<Edit>(ComponentKind::Edit, spec); }
Memo& FormCore::AddMemo(const ControlSpec& spec) { return AddTyped<Memo>(ComponentKind::Memo, spec); }
ComboBox& FormCore::AddComboBox(const ControlSpec& spec) { return AddTyped<ComboBox>(ComponentKind::ComboBox, spec); }
ValueGrid& FormCore::AddValueGrid(const ControlSpec& spec) { return AddTyped<ValueGrid>(ComponentKind::ValueGrid, spec); }
Button& FormCore::AddButton(const ControlSpec& spec) { return AddTyped<Button>(ComponentKind::Button, spec); }
CheckBox& FormCore::AddCheckBox(const ControlSpec& spec) { return AddTyped<CheckBox>(ComponentKind::CheckBox, spec); }
ToolBar& FormCore::AddToolBar(const ControlSpec& spec) { return AddTyped<ToolBar>(ComponentKind::ToolBar, spec); }
SpinButton& FormCore::AddSpinButton(const ControlSpec& spec) { return AddTyped<SpinButton>(ComponentKind::SpinButton, spec); }
Label& FormCore::AddLabel(const ControlSpec& spec) { return AddTyped<Label>(ComponentKind::Label, spec); }
Panel& FormCore::AddPanel(const ControlSpec& spec) { return AddTyped<Panel>(ComponentKind::Panel, spec); }
StatusBar& FormCore::AddStatusBar(const ControlSpec& spec) { return AddTyped<StatusBar>(ComponentKind::StatusBar, spec); }

ToolButton& FormCore::AddToolButton(const ControlSpec& spec) {
    if (dynamic_cast<ToolBar*>(spec.parent) == nullptr) {
        throw std::invalid_argument("tool button " + Utf16ToUtf8(spec.name) + " needs a tool bar as its parent");
    }
    return AddTyped<ToolButton>(ComponentKind::ToolButton, spec);
}

Timer& FormCore::AddTimer(std::u16string_view name) {
    return AddTyped<Timer>(ComponentKind::Timer, {.name = std::u16string(name)});
}

FileDialog& FormCore::AddOpenDialog(std::u16string_view name) {
    return AddTyped<FileDialog>(ComponentKind::OpenDialog, {.name = std::u16string(name)});
}

FileDialog& FormCore::AddSaveDialog(std::u16string_view name) {
    return AddTyped<FileDialog>(ComponentKind::SaveDialog, {.name = std::u16string(name)});
}

// ---- Layout ----

void FormCore::Realign(const Control* container) {
    std::vector<Widget*> children;
    std::vector<AlignedItem> items;
    for (Widget* w : widgets_) {
        const Control& c = w->control();
        if (c.Parent() != container || c.GetAlign() == Align::None || !c.Visible()) continue;
        const Bounds own = c.GetBounds();
        children.push_back(w);
        items.push_back({c.GetAlign(), {own.width, own.height}});
    }
    if (children.empty()) return;
    const std::vector<Bounds> placed = LayOutAligned(ClientAreaOf(container), items);
    for (std::size_t i = 0; i < children.size(); ++i) children[i]->Place(placed[i]);
}

void FormCore::ControlMoved(Widget& widget) {
    const Control& c = widget.control();
    if (c.GetAlign() != Align::None) Realign(c.Parent());
}

void FormCore::FormResized(bool minimized) {
    Realign(nullptr);
    for (Widget* w : widgets_) {
        if (w->control().Parent() == nullptr) w->FormResized();
    }
    if (!minimized) Fire(OnResize);
}

// ---- Focus ----

bool FormCore::Reachable(const Control& control) {
    for (const Control* c = &control; c != nullptr; c = c->Parent()) {
        if (!c->Visible() || !c->Enabled()) return false;
    }
    return true;
}

bool FormCore::CanFocus(const Widget& widget) { return widget.TakesFocus() && Reachable(widget.control()); }

void FormCore::FocusByKeyboard(Widget& widget) {
    if (!Visible() || !CanFocus(widget)) throw std::logic_error(kCannotFocus);
    active_ = &widget;
    if (NativeFocus() == &widget) return;
    SetNativeFocus(&widget);
    widget.FocusedByKeyboard();
    NoteFocus(NativeFocus());
}

void FormCore::NoteFocus(Widget* now) {
    if (now == nullptr) return;
    active_ = now;
    if (now == entered_) return;
    entered_ = now;
    Fire(now->control().OnEnter);
}

Control* FormCore::ActiveControl() const {
    if (Widget* focused = NativeFocus()) return &focused->control();
    return active_ != nullptr ? &active_->control() : nullptr;
}

void FormCore::SetActiveControl(Control* control) {
    if (control == nullptr) {
        active_ = nullptr;
        return;
    }
    Widget* widget = WidgetOf(control);
    if (widget == nullptr) throw std::invalid_argument("the active control must be a control of " + Utf16ToUtf8(name_));
    if (Visible()) {
        FocusByKeyboard(*widget);
        return;
    }
    if (!CanFocus(*widget)) throw std::logic_error(kCannotFocus);
    active_ = widget;
}

void FormCore::FocusOnActivation() {
    Widget* target = active_ != nullptr && CanFocus(*active_) ? active_ : nullptr;
    if (target == nullptr && NativeFocus() == nullptr) {
        const auto first = std::find_if(widgets_.begin(), widgets_.end(), [](const Widget* w) { return CanFocus(*w); });
        if (first != widgets_.end()) target = *first;
    }
    if (target == nullptr) {
        if (NativeFocus() == nullptr) SetNativeFocus(nullptr);
        return;
    }
    if (target == entered_ && NativeFocus() != target) {
        // The control that had the focus when the window went inactive: it gets it back as it
        // was, without entering it again.
        SetNativeFocus(target);
        return;
    }
    FocusByKeyboard(*target);
}

void FormCore::Reactivated() {
    if (!modal_ || showingSteps_) return;
    FocusOnActivation();
    if (!Closing()) Fire(OnActivate);
}

void FormCore::SelectNext(bool forward) {
    std::vector<Widget*> order;
    for (Widget* w : widgets_) {
        if (CanFocus(*w)) order.push_back(w);
    }
    if (order.empty()) return;
    const auto at = std::find(order.begin(), order.end(), NativeFocus());
    Widget* next = nullptr;
    if (at == order.end()) {
        next = forward ? order.front() : order.back();
    } else {
        const auto n = order.size();
        const auto i = static_cast<std::size_t>(at - order.begin());
        next = order[forward ? (i + 1) % n : (i + n - 1) % n];
    }
    FocusByKeyboard(*next);
}

// ---- Keys ----

// Enter: the focused button, or else the default button; Esc: the cancel button. Only a
// button the user could click.
Button* FormCore::ButtonForKey(KeyCode key) const {
    if (key == vk::Return) {
        if (Widget* focused = NativeFocus()) {
            auto* button = dynamic_cast<Button*>(&focused->control());
            if (button != nullptr && Reachable(*button)) return button;
        }
    }
    for (Widget* w : widgets_) {
        auto* button = dynamic_cast<Button*>(&w->control());
        if (button == nullptr || !Reachable(*button)) continue;
        if (key == vk::Return ? button->Default() : button->Cancel()) return button;
    }
    return nullptr;
}

bool FormCore::DialogKey(KeyCode key, ShiftState shift) {
    if (!IsDialogKey(key) || shift.ctrl || shift.alt) return false;
    Widget* focused = NativeFocus();
    if (focused != nullptr && focused->WantsKey(key, shift)) return false;
    if (key == vk::Tab) {
        SelectNext(!shift.shift);
        return true;
    }
    if (shift.shift) return false;  // Shift+Enter and Shift+Esc are ordinary keys
    Button* button = ButtonForKey(key);
    if (button == nullptr) return false;
    button->Click();
    return true;
}

bool FormCore::KeyDownHandlers(Widget* target, KeyCode& key, ShiftState shift) {
    if (target == nullptr || keyPreview_) Fire(OnKeyDown, key, shift);
    if (target != nullptr && key != 0 && !Closing()) Fire(target->control().OnKeyDown, key, shift);
    return key != 0 && !Closing();
}

bool FormCore::KeyUpHandlers(Widget* target, KeyCode& key, ShiftState shift) {
    if (target == nullptr || keyPreview_) Fire(OnKeyUp, key, shift);
    if (target != nullptr && key != 0 && !Closing()) Fire(target->control().OnKeyUp, key, shift);
    return key != 0 && !Closing();
}

}  // namespace lumo::forms
