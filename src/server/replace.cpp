// Replace: find and replace across selected single-line texts. It comes with the find-and-replace
// editor (frmEditor), whose session it will open here; until then the command attaches and ends.

#include "server/module.h"

namespace lumo::server {

CommandResult Module::Replace() {
    return RunCommand([] {});
}

}  // namespace lumo::server
