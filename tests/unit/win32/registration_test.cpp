// Registration: which command line means which scope, and that a failed registration leaves
// nothing behind. What a successful registration writes is checked on the built DLL
// (lumo_dll_test.cpp).

#include "win32/server/registration.h"

#include <gtest/gtest.h>

#include "win32/server/lumtext_interface.h"
#include "win32/toolkit/guid_string.h"
#include "win32/toolkit/unique_any.h"

namespace lumo::win32 {
namespace {

TEST(Registration, DllInstallCommandLineChoosesTheScope) {
    const std::pair<const wchar_t*, RegistrationScope> cases[] = {
        {L"user", RegistrationScope::User},         {L"USER", RegistrationScope::User},         {L"User", RegistrationScope::User},
        {nullptr, RegistrationScope::Machine},      {L"", RegistrationScope::Machine},          {L"users", RegistrationScope::Machine},
        {L" user", RegistrationScope::Machine},     {L"machine", RegistrationScope::Machine},
    };
    for (const auto& [commandLine, scope] : cases) {
        EXPECT_EQ(ScopeFromCommandLine(commandLine), scope) << (commandLine ? std::wstring(commandLine).size() : 99);
    }
}

TEST(Registration, SpellsGuidsAsTheRegistryDoes) {
    EXPECT_EQ(GuidString(kClsidLumtext), L"{22D17661-B73D-4773-A756-675DD5530B7A}");
}

bool ClassesKeyExists(const std::wstring& subkey) {
    UniqueHkey key;
    return ::RegOpenKeyExW(HKEY_CURRENT_USER, (L"Software\\Classes\\" + subkey).c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

TEST(Registration, AFailedRegistrationIsUndone) {
    // A module without a type library: the keys are written, then the type library step fails.
    const std::wstring progId(kProgId);
    const std::wstring classKey = L"CLSID\\" + GuidString(kClsidLumtext);
    ASSERT_FALSE(ClassesKeyExists(progId)) << "the current user has Lumo.Lumtext registered; this test would remove it";
    const HRESULT hr = RegisterServer(RegistrationScope::User, L"C:\\does-not-exist\\lumo.dll");
    EXPECT_TRUE(FAILED(hr));
    EXPECT_FALSE(ClassesKeyExists(progId));
    EXPECT_FALSE(ClassesKeyExists(classKey));
    EXPECT_EQ(UnregisterServer(RegistrationScope::User), S_OK);  // nothing there is no failure
}

}  // namespace
}  // namespace lumo::win32
