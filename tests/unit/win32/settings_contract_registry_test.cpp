// The settings stores' one contract (support/settings_contract.h) on the registry store, under a
// root key of the test's own below HKEY_CURRENT_USER.

#include <windows.h>

#include "support/settings_contract.h"
#include "win32/settings/registry_settings.h"
#include "win32/toolkit/unique_any.h"

namespace lumo::test {
namespace {

constexpr wchar_t kTestsKey[] = L"Software\\Lumo tests";
constexpr char16_t kRoot[] = u"Software\\Lumo tests\\SettingsContract";
constexpr wchar_t kRootWide[] = L"Software\\Lumo tests\\SettingsContract";

// A lasting key cannot go below a volatile one: with the root made volatile, no path's key can
// be created.
class RegistryPlace final : public SettingsPlace {
public:
    RegistryPlace() { static_cast<void>(::RegDeleteTreeW(HKEY_CURRENT_USER, kTestsKey)); }
    ~RegistryPlace() override { static_cast<void>(::RegDeleteTreeW(HKEY_CURRENT_USER, kTestsKey)); }
    storage::SettingsStore& Store() override { return store_; }
    void BreakWrites() override {
        static_cast<void>(::RegDeleteTreeW(HKEY_CURRENT_USER, kTestsKey));
        win32::UniqueHkey root;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kRootWide, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, root.put(), nullptr),
                  ERROR_SUCCESS);
    }

private:
    win32::RegistrySettings store_{kRoot};
};

INSTANTIATE_TEST_SUITE_P(Stores, SettingsContract,
                         ::testing::Values(SettingsStoreKind{"registry", [] { return std::make_unique<RegistryPlace>(); }}),
                         [](const ::testing::TestParamInfo<SettingsStoreKind>& kind) { return std::string(kind.param.what); });

}  // namespace
}  // namespace lumo::test
