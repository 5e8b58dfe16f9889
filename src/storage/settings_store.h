#pragma once
// The per-user settings: the placement of the editor windows and the multiline editor's
// "Explode". Values lie below one root ("Software\Keltor\Lumo"), one path (subkey, or section) a
// window named after its form, each value by name: integers, and strings (Booleans among them).
//
// Backends: the current user's registry on Windows (src/win32), a "Settings.ini" file beside
// "HebFonts.txt" elsewhere (IniSettings), memory in tests.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lumo::storage {

inline constexpr std::u16string_view kSettingsRoot = u"Software\\Keltor\\Lumo";

// Booleans are strings: "TRUE" and "FALSE" are written; "TRUE", "YES", "Y" and "FALSE", "NO",
// "N" are read, without regard to case; anything else reads as no value.
inline constexpr std::u16string_view kTrue = u"TRUE";
inline constexpr std::u16string_view kFalse = u"FALSE";
std::optional<bool> ParseBoolean(std::u16string_view text);

struct SettingValue {
    std::string name;
    std::variant<std::int32_t, std::u16string> value;
    friend bool operator==(const SettingValue&, const SettingValue&) = default;
};

// The settings could not be written; what() is the platform's (or the file's) error.
class SettingsWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The value of that name at `path`; none when it is missing or of the other kind. Paths and
    // names match without regard to the case of ASCII letters, as the registry's do.
    virtual std::optional<std::int32_t> ReadInteger(std::string_view path, std::string_view name) const = 0;
    virtual std::optional<std::u16string> ReadString(std::string_view path, std::string_view name) const = 0;
    // Writes the values at `path`, leaving its other values as they are. Throws
    // SettingsWriteError when they cannot be written.
    virtual void Write(std::string_view path, const std::vector<SettingValue>& values) = 0;

    std::optional<bool> ReadBoolean(std::string_view path, std::string_view name) const {
        const auto text = ReadString(path, name);
        return text ? ParseBoolean(*text) : std::nullopt;
    }
};

}  // namespace lumo::storage
