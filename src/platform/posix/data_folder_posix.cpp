#include "platform/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace lumo {

namespace {

// The home folder: $HOME, else the password database's entry for this user.
std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && *found->pw_dir != '\0') {
        return found->pw_dir;
    }
    return {};
}

}  // namespace

std::filesystem::path UserDataFolder() {
    std::filesystem::path base;
    // The XDG base directory rules ignore a relative $XDG_CONFIG_HOME.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
        base = xdg;
    } else if (const auto home = HomeFolder(); !home.empty()) {
        base = home / ".config";
    }
    // As on Windows, a folder the platform cannot name leaves the path from the root.
    std::string text = base.string();
    while (!text.empty() && text.back() == '/') text.pop_back();
    return std::filesystem::path(text + "/Keltor/Lumo/");
}

}  // namespace lumo
