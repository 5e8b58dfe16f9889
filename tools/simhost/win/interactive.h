#pragma once
// simhost.exe --interactive: the stand-in CAD program with a person at the screen. The
// scenario's drawing is loaded and its script run through the real lumo.dll as with
// --scenario (the host in the running object table, "Lumo.Lumtext" created in process and
// called by name on this, the UI thread), but nobody plays the user: the person types in the
// add-in's editor windows and answers its message boxes, and a call may take as long as they
// like. Only the host's prompts (picks, points) are still answered from the scenario, as the
// simulated host has no drawing on the screen to pick from.
//
// The scenario's data files and settings are lent to the user's data folder and settings key
// as with --scenario (BorrowedDataFolder, BorrowedSettingsKey), so what the person leaves there
// is shown in the result and then cleared.
//
// The scenario's editor actions and message box answers are not used, and the message boxes
// shown cannot be seen from here: the result's "messages" stays empty. Nothing is registered:
// lumo.dll (regsvr32) and simhost (--register) must be.
//
// The calling thread must be in a single-threaded apartment.

#include <memory>

#include "simhost/command_target.h"

namespace lumo::simhost::win {

std::unique_ptr<CommandTarget> MakeInteractiveTarget(const TargetSetup& setup);

}  // namespace lumo::simhost::win
