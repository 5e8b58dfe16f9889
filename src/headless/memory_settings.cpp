#include "headless/memory_settings.h"

#include "codec/ascii.h"

namespace lumo::headless {

std::pair<std::string, std::string> MemorySettings::Key(std::string_view path, std::string_view name) {
    return {AsciiUpper<char>(path), AsciiUpper<char>(name)};
}

const MemorySettings::Value* MemorySettings::Find(std::string_view path, std::string_view name) const {
    const auto it = values_.find(Key(path, name));
    return it == values_.end() ? nullptr : &it->second;
}

std::optional<std::int32_t> MemorySettings::ReadInteger(std::string_view path, std::string_view name) const {
    const Value* v = Find(path, name);
    if (v == nullptr || !std::holds_alternative<std::int32_t>(*v)) return std::nullopt;
    return std::get<std::int32_t>(*v);
}

std::optional<std::u16string> MemorySettings::ReadString(std::string_view path, std::string_view name) const {
    const Value* v = Find(path, name);
    if (v == nullptr || !std::holds_alternative<std::u16string>(*v)) return std::nullopt;
    return std::get<std::u16string>(*v);
}

void MemorySettings::Write(std::string_view path, const std::vector<storage::SettingValue>& values) {
    if (writesFail_) throw storage::SettingsWriteError("Access is denied.");
    ++writes_;
    for (const auto& v : values) Set(path, v.name, v.value);
}

}  // namespace lumo::headless
