// The settings stores' one contract (support/settings_contract.h) on the store in memory the
// editor tests use and on the "Settings.ini" file.

#include <filesystem>

#include "headless/memory_settings.h"
#include "storage/ini_settings.h"
#include "support/settings_contract.h"
#include "support/temp_files.h"

namespace lumo::test {
namespace {

class MemoryPlace final : public SettingsPlace {
public:
    storage::SettingsStore& Store() override { return store_; }
    void BreakWrites() override { store_.SetWritesFail(true); }

private:
    headless::MemorySettings store_;
};

// A folder in the file's place: the file cannot be replaced.
class IniFilePlace final : public SettingsPlace {
public:
    storage::SettingsStore& Store() override { return store_; }
    void BreakWrites() override {
        std::filesystem::remove(file_);
        std::filesystem::create_directories(file_ / "inner");
    }

private:
    TempFolder folder_;
    std::filesystem::path file_ = folder_.path() / storage::kSettingsFileName;
    storage::IniSettings store_{file_};
};

INSTANTIATE_TEST_SUITE_P(Stores, SettingsContract,
                         ::testing::Values(SettingsStoreKind{"memory", [] { return std::make_unique<MemoryPlace>(); }},
                                           SettingsStoreKind{"ini", [] { return std::make_unique<IniFilePlace>(); }}),
                         [](const ::testing::TestParamInfo<SettingsStoreKind>& kind) { return std::string(kind.param.what); });

}  // namespace
}  // namespace lumo::test
