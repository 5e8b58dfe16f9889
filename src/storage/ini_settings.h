#pragma once
// The settings in a file, where there is no registry: "Settings.ini" in the user's data folder
// (beside "HebFonts.txt", which stands for the root), one section a path, named as the path
// ("[frmLtedit]"), and the registry's value names and formats: integers in decimal, strings as
// they are (UTF-8). A value keeps its kind as the registry's do: a bare decimal number is an
// integer and reads as no string, anything else is a string and reads as no integer, and a
// string that would look like a number is written in quotes ("3"). Read once when made; every
// Write rewrites the file in one step, keeping its other sections and lines byte for byte.

#include <filesystem>

#include "storage/file_store.h"
#include "storage/ini_file.h"
#include "storage/settings_store.h"

namespace lumo::storage {

inline constexpr const char* kSettingsFileName = "Settings.ini";

class IniSettings final : public SettingsStore {
public:
    // `file`: the settings file; it need not exist. A file that cannot be read, or that is not
    // INI text, reads as empty: a damaged file never keeps an editor from opening.
    explicit IniSettings(std::filesystem::path file, FileStore& files = DiskFiles());

    std::optional<std::int32_t> ReadInteger(std::string_view path, std::string_view name) const override;
    std::optional<std::u16string> ReadString(std::string_view path, std::string_view name) const override;
    // Throws SettingsWriteError naming the file when it cannot be written.
    void Write(std::string_view path, const std::vector<SettingValue>& values) override;

private:
    IniFile file_;
    IniDocument doc_;
};

}  // namespace lumo::storage
