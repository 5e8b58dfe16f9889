#pragma once
// What the commands of a command script do around the drawing, checked on its forms (a small
// static analysis; nothing is run): that everything a command changes lies inside one undo
// group, which is closed on every way out, and that every system variable it sets is put back.
//
// AutoLISP has no early return: a function runs its top-level forms in order, and only an
// error (Esc, a failed call, exit) leaves it before the end, through the *error* function in
// force. So a group opened and closed at the top level of one function, with a local *error*
// that closes it too, is closed on every path.

#include <set>
#include <string>
#include <vector>

#include "lisp_forms.h"

namespace lumo::test::lisp {

// The undo groups. A group function is a defun whose body calls vla-StartUndoMark. It must
//   * declare *error* among its locals and define it as the very next top-level form after the
//     one vla-StartUndoMark (so that nothing can fail between the two), with a top-level
//     vla-EndUndoMark in that *error*, after anything it changes;
//   * call vla-StartUndoMark and vla-EndUndoMark once each, at its top level, in that order,
//     and change nothing before the one or after the other.
// Every command (defun c:NAME) must change the drawing only inside a group: a change is a call
// of entmake, entmakex, entmod, entdel, setvar, command, vlax-invoke-method, vlax-put-property
// or vla-put-..., or a call of a function of the script that makes one outside a group. A
// function given to a group function (function (lambda ...)) runs inside the group, and so does
// one given to a function of the script that only ever hands that parameter on into a group.
// Each problem names its line.
std::vector<std::string> CheckUndoGroups(const std::vector<Node>& forms);

// The script's own vocabulary for system variables.
struct VariableProtocol {
    std::string setter;     // (SETTER name value): the one function that calls setvar
    std::string saver;      // (SAVER names): the values to put back
    std::string restorer;   // (RESTORER saved): puts them back through the setter
    std::set<std::string> kept;  // variables a command changes for the user on purpose, upper case
};

// The restores. setvar is called only inside the setter, and there only under a test that
// compares the variable's current value (getvar), since writing even the same value marks the
// drawing changed. Every other call of the setter, outside the restorer, names a kept variable
// or lies in a function that calls the saver before it and the restorer after it at its top
// level, and the restorer again in its own *error*.
std::vector<std::string> CheckVariableRestores(const std::vector<Node>& forms, const VariableProtocol& protocol);

}  // namespace lumo::test::lisp
