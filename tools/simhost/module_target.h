#pragma once
// The native scenario target: the add-in's module (lumo::server::Module) in this process, as
// the DLL's object would call it, with the simulated host as the running host (or none),
// recorded message boxes with scripted answers, the scenario's data folder, and its editor
// windows on the headless window system and the simulated keyboard, where the scenario's
// editor actions are played by the headless scripted user.

#include <memory>
#include <optional>
#include <vector>

#include "simhost/command_target.h"

namespace lumo::simhost {

std::unique_ptr<CommandTarget> MakeModuleTarget(const TargetSetup& setup);

}  // namespace lumo::simhost
