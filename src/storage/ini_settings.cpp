#include "storage/ini_settings.h"

#include <charconv>

#include "codec/ascii.h"
#include "codec/utf8.h"

namespace lumo::storage {

IniSettings::IniSettings(std::filesystem::path file, FileStore& files)
    : file_(std::move(file), files, IniBytes::Utf8), doc_(file_.Read()) {}

namespace {

// The file has no kinds of its own: a bare decimal number is an integer, any other value (and
// a quoted one) text. A text that would read as a number is written in quotes.
std::optional<std::int32_t> DecimalInteger(std::string_view text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::int32_t> IniSettings::ReadInteger(std::string_view path, std::string_view name) const {
    const auto entry = doc_.Entry(path, name);
    if (!entry || entry->quoted) return std::nullopt;
    return DecimalInteger(entry->value);
}

std::optional<std::u16string> IniSettings::ReadString(std::string_view path, std::string_view name) const {
    const auto entry = doc_.Entry(path, name);
    if (!entry || (!entry->quoted && DecimalInteger(entry->value))) return std::nullopt;
    return Utf8ToUtf16(entry->value);
}

void IniSettings::Write(std::string_view path, const std::vector<SettingValue>& values) {
    // The section as the file has it now (not as it was read: a file that could not be read
    // then must not lose the section's other values), with the new values in place of the old
    // and after them.
    const auto edit = [&](std::vector<IniEntry> entries) {
        for (const auto& v : values) {
            const bool integer = std::holds_alternative<std::int32_t>(v.value);
            std::string text = integer ? std::to_string(std::get<std::int32_t>(v.value)) : Utf16ToUtf8(std::get<std::u16string>(v.value));
            const bool quoted = !integer && DecimalInteger(text).has_value();
            bool replaced = false;
            for (auto& e : entries) {
                if (AsciiEqualNoCase(e.key, v.name)) {
                    e.value = text;
                    e.quoted = quoted;
                    replaced = true;
                    break;
                }
            }
            if (!replaced) entries.push_back({v.name, std::move(text), quoted});
        }
        return entries;
    };
    try {
        file_.EditSection(path, edit);
    } catch (const FileWriteError& e) {
        throw SettingsWriteError(e.what());
    }
    doc_ = file_.Read();
}

}  // namespace lumo::storage
