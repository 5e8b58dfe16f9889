#pragma once
// The settings in the current user's registry, where the add-in keeps them on Windows: below
// HKEY_CURRENT_USER\<root> ("Software\Keltor\Lumo"), one subkey a path, named as the path
// ("...\Lumo\frmmtext"), integers as REG_DWORD and strings (Booleans among them) as REG_SZ.
// Through the registry API only. Every read asks the registry, so nothing is cached that another
// program (or another editor of ours) could have changed meanwhile.

#include <string>
#include <string_view>

#include "storage/settings_store.h"

namespace lumo::win32 {

class RegistrySettings final : public storage::SettingsStore {
public:
    // `root`: the key below HKEY_CURRENT_USER that holds the paths; tests give one of their own so
    // that the user's own settings are never touched.
    explicit RegistrySettings(std::u16string_view root = storage::kSettingsRoot);

    // A value that is missing, of the other kind, or under a path or name that is not UTF-8
    // reads as none.
    std::optional<std::int32_t> ReadInteger(std::string_view path, std::string_view name) const override;
    std::optional<std::u16string> ReadString(std::string_view path, std::string_view name) const override;
    // Creates the path's key when it is missing. Throws SettingsWriteError with the key and the
    // system's text for the failure.
    void Write(std::string_view path, const std::vector<storage::SettingValue>& values) override;

    // The key of `path` below HKEY_CURRENT_USER ("Software\Keltor\Lumo\frmmtext"); the root
    // itself for an empty path. Nullopt when `path` is not UTF-8.
    std::optional<std::wstring> KeyOf(std::string_view path) const;

private:
    std::wstring root_;
};

}  // namespace lumo::win32
