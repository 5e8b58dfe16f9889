#pragma once
// The native scenario target: the add-in's module (lumo::server::Module) in this process, as
// the DLL's object would call it, with the simulated host as the running host (or none),
// recorded message boxes with scripted answers, and the scenario's data folder.

#include <memory>
#include <optional>
#include <vector>

#include "simhost/command_target.h"

namespace lumo::simhost {

std::unique_ptr<CommandTarget> MakeModuleTarget(const TargetSetup& setup);

}  // namespace lumo::simhost
