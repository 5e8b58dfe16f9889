// Mtext: a new multiline text. It comes with the multiline editor (frmmtext), whose session it
// will open here; until then the command attaches and ends.

#include "server/module.h"

namespace lumo::server {

CommandResult Module::Mtext() {
    return RunCommand([] {});
}

}  // namespace lumo::server
