#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/data_folder.h"

namespace lumo {
namespace {

#ifdef _WIN32

TEST(DataFolder, IsTheRoamingApplicationDataFolderWithTheCompanyAndProduct) {
    const std::wstring folder = UserDataFolder().wstring();
    const std::wstring tail = L"\\Keltor\\Lumo\\";
    ASSERT_GT(folder.size(), tail.size());
    EXPECT_EQ(folder.substr(folder.size() - tail.size()), tail);
    // The shell's folder is the one the environment names as APPDATA.
    if (const wchar_t* appdata = _wgetenv(L"APPDATA")) {
        EXPECT_EQ(folder, std::wstring(appdata) + tail);
    }
}

#else

// Sets or clears an environment variable for one test and puts it back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolder, FollowsTheXdgConfigFolder) {
    const ScopedEnv home("HOME", "/home/someone");
    {
        const ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg/");
        EXPECT_EQ(UserDataFolder(), std::filesystem::path("/cfg/Keltor/Lumo/"));
    }
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/cfg"}) {
        const ScopedEnv xdg("XDG_CONFIG_HOME", unusable);
        EXPECT_EQ(UserDataFolder(), std::filesystem::path("/home/someone/.config/Keltor/Lumo/"));
    }
    // The definition file sits right inside it.
    EXPECT_EQ(UserDataFolder() / "HebFonts.txt", std::filesystem::path("/home/someone/.config/Keltor/Lumo/HebFonts.txt"));
}

#endif

}  // namespace
}  // namespace lumo
