#pragma once
// FormCore::Make for a backend: which of its classes is made for each kind of component. A
// backend lists its classes in ComponentClasses (in the order of ComponentKind) and forwards
// Make here:
//
//     using HeadlessKinds = forms::ComponentClasses<HeadlessEdit, HeadlessMemo, ...>;
//     return forms::MakeComponent<HeadlessKinds>(kind, *this, spec);
//
// Controls are made from (form, spec); timers and file dialogs from the form and their name
// (a file dialog also from its kind).

#include <memory>
#include <stdexcept>

#include "forms/file_dialog.h"
#include "forms/form_core.h"

namespace lumo::forms {

template <class EditT, class MemoT, class ComboBoxT, class ValueGridT, class ButtonT, class CheckBoxT, class ToolBarT,
          class ToolButtonT, class SpinButtonT, class LabelT, class PanelT, class StatusBarT, class TimerT, class FileDialogT>
struct ComponentClasses {
    using Edit = EditT;
    using Memo = MemoT;
    using ComboBox = ComboBoxT;
    using ValueGrid = ValueGridT;
    using Button = ButtonT;
    using CheckBox = CheckBoxT;
    using ToolBar = ToolBarT;
    using ToolButton = ToolButtonT;
    using SpinButton = SpinButtonT;
    using Label = LabelT;
    using Panel = PanelT;
    using StatusBar = StatusBarT;
    using Timer = TimerT;
    using FileDialog = FileDialogT;
};

template <class Kinds, class FormT>
std::unique_ptr<Component> MakeComponent(ComponentKind kind, FormT& form, const ControlSpec& spec) {
    using K = ComponentKind;
    switch (kind) {
        case K::Edit: return std::make_unique<typename Kinds::Edit>(form, spec);
        case K::Memo: return std::make_unique<typename Kinds::Memo>(form, spec);
        case K::ComboBox: return std::make_unique<typename Kinds::ComboBox>(form, spec);
        case K::ValueGrid: return std::make_unique<typename Kinds::ValueGrid>(form, spec);
        case K::Button: return std::make_unique<typename Kinds::Button>(form, spec);
        case K::CheckBox: return std::make_unique<typename Kinds::CheckBox>(form, spec);
        case K::ToolBar: return std::make_unique<typename Kinds::ToolBar>(form, spec);
        case K::ToolButton: return std::make_unique<typename Kinds::ToolButton>(form, spec);
        case K::SpinButton: return std::make_unique<typename Kinds::SpinButton>(form, spec);
        case K::Label: return std::make_unique<typename Kinds::Label>(form, spec);
        case K::Panel: return std::make_unique<typename Kinds::Panel>(form, spec);
        case K::StatusBar: return std::make_unique<typename Kinds::StatusBar>(form, spec);
        case K::Timer: return std::make_unique<typename Kinds::Timer>(form, spec.name);
        case K::OpenDialog: return std::make_unique<typename Kinds::FileDialog>(form, spec.name, FileDialogKind::Open);
        case K::SaveDialog: return std::make_unique<typename Kinds::FileDialog>(form, spec.name, FileDialogKind::Save);
    }
    throw std::invalid_argument("no such kind of component");
}

}  // namespace lumo::forms
