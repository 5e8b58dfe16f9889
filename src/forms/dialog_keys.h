#pragma once
// Which keys are dialog keys, and which of them the text controls take for themselves. Both the
// form core and the backends' controls ask here, so that no backend keeps a rule of its own.
//
// Tab, Enter and Esc are the dialog keys: Tab (Shift+Tab) moves the focus, Enter clicks the
// focused or default button, Esc the cancel button. The arrow keys are not: as on the
// platform's forms they go to the focused control.

#include "forms/keys.h"

namespace lumo::forms {

bool IsDialogKey(KeyCode key);

// A memo takes Enter and Esc while it wants returns (Enter breaks the line, Esc does nothing),
// and Tab while it wants tabs.
bool MemoWantsKey(KeyCode key, bool wantReturns, bool wantTabs);

}  // namespace lumo::forms
