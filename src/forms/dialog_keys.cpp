#include "forms/dialog_keys.h"

namespace lumo::forms {

bool IsDialogKey(KeyCode key) { return key == vk::Tab || key == vk::Return || key == vk::Escape; }

bool MemoWantsKey(KeyCode key, bool wantReturns, bool wantTabs) {
    if (key == vk::Return || key == vk::Escape) return wantReturns;
    if (key == vk::Tab) return wantTabs;
    return false;
}

}  // namespace lumo::forms
