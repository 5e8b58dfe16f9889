#pragma once
// A settings store in memory, for tests: the values by path and name, a count of writes, and a
// switch that makes writing fail as a registry without rights does.

#include <map>
#include <string>
#include <utility>

#include "storage/settings_store.h"

namespace lumo::headless {

class MemorySettings final : public storage::SettingsStore {
public:
    using Value = std::variant<std::int32_t, std::u16string>;

    std::optional<std::int32_t> ReadInteger(std::string_view path, std::string_view name) const override;
    std::optional<std::u16string> ReadString(std::string_view path, std::string_view name) const override;
    void Write(std::string_view path, const std::vector<storage::SettingValue>& values) override;

    // The test's side.
    void Set(std::string_view path, std::string_view name, Value value) { values_.insert_or_assign(Key(path, name), std::move(value)); }
    const Value* Find(std::string_view path, std::string_view name) const;
    int writes() const { return writes_; }
    void SetWritesFail(bool fail) { writesFail_ = fail; }

private:
    // Paths and names without regard to the case of ASCII letters, as the registry and the INI
    // file compare them: kept upper-cased. The editors are tested against the product's rules.
    static std::pair<std::string, std::string> Key(std::string_view path, std::string_view name);
    std::map<std::pair<std::string, std::string>, Value> values_;
    int writes_ = 0;
    bool writesFail_ = false;
};

}  // namespace lumo::headless
