#pragma once
// The per-user folder that holds the font definition file, with a trailing separator.

#include <filesystem>

namespace lumo {

// Windows: the roaming application-data folder + "\Keltor\Lumo\"; when the platform cannot
// name that folder, "\Keltor\Lumo\" alone (that folder at the root of the current drive).
// Elsewhere: $XDG_CONFIG_HOME (or ~/.config) + "/Keltor/Lumo/".
// The folder is only named here, never created.
std::filesystem::path UserDataFolder();

}  // namespace lumo
