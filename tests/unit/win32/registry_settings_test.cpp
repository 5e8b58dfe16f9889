// The settings in the registry: the kinds the values are stored as (checked through the registry
// API itself, as any other reader sees them), what is read from values others wrote, and the
// system's text when a write fails. Under a root key of the test's own below HKEY_CURRENT_USER,
// so the user's own settings are never touched.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "codec/utf8.h"
#include "win32/settings/registry_settings.h"
#include "win32/toolkit/hresult.h"
#include "win32/toolkit/unique_any.h"

namespace lumo::win32 {
namespace {

using storage::SettingsWriteError;

constexpr wchar_t kTestsKey[] = L"Software\\Lumo tests";
constexpr char16_t kRoot[] = u"Software\\Lumo tests\\RegistrySettings";
constexpr wchar_t kRootWide[] = L"Software\\Lumo tests\\RegistrySettings";

class RegistrySettingsTest : public ::testing::Test {
protected:
    void SetUp() override { static_cast<void>(::RegDeleteTreeW(HKEY_CURRENT_USER, kTestsKey)); }
    void TearDown() override { static_cast<void>(::RegDeleteTreeW(HKEY_CURRENT_USER, kTestsKey)); }

    struct Raw {
        DWORD type = REG_NONE;
        std::vector<BYTE> bytes;
    };
    // A value as the registry holds it; type REG_NONE when it is missing.
    static Raw Query(const std::wstring& subkey, const wchar_t* name) {
        Raw out;
        UniqueHkey key;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, (std::wstring(kRootWide) + L"\\" + subkey).c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) {
            return out;
        }
        DWORD size = 0;
        if (::RegQueryValueExW(key.get(), name, nullptr, &out.type, nullptr, &size) != ERROR_SUCCESS) return {};
        out.bytes.resize(size);
        if (::RegQueryValueExW(key.get(), name, nullptr, &out.type, out.bytes.data(), &size) != ERROR_SUCCESS) return {};
        out.bytes.resize(size);
        return out;
    }
    static void Set(const std::wstring& subkey, const wchar_t* name, DWORD type, const void* data, DWORD size) {
        ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kRootWide) + L"\\" + subkey).c_str(), name, type, data, size), ERROR_SUCCESS);
    }
    static std::vector<BYTE> Dword(DWORD value) {
        std::vector<BYTE> out(sizeof value);
        std::memcpy(out.data(), &value, sizeof value);
        return out;
    }
    // The string's UTF-16 bytes with the terminating null, as REG_SZ holds it.
    static std::vector<BYTE> Sz(std::wstring_view text) {
        const auto* first = reinterpret_cast<const BYTE*>(text.data());
        std::vector<BYTE> out(first, first + text.size() * sizeof(wchar_t));
        out.insert(out.end(), sizeof(wchar_t), 0);
        return out;
    }
};

// Integers as REG_DWORD and strings as REG_SZ in one subkey a window, created on the first
// write; a later write replaces its own values (of either kind) and keeps the others.
TEST_F(RegistrySettingsTest, WritesIntegersAsDwordsAndStringsAsSzBelowTheRootByPath) {
    RegistrySettings settings(kRoot);
    settings.Write("frmmtext", {{"ShowCmd", 1},
                                {"Flags", -1},
                                {"NormPos", u"10,20,300,400"},
                                {"CheckBox1_Checked", std::u16string(storage::kTrue)},
                                {"Caption", u"\u05E9\u05DC\u05D5\u05DD"}});
    EXPECT_EQ(Query(L"frmmtext", L"ShowCmd").type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(Query(L"frmmtext", L"ShowCmd").bytes, Dword(1));
    EXPECT_EQ(Query(L"frmmtext", L"Flags").bytes, Dword(0xFFFFFFFF));
    EXPECT_EQ(Query(L"frmmtext", L"NormPos").type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(Query(L"frmmtext", L"NormPos").bytes, Sz(L"10,20,300,400"));
    EXPECT_EQ(Query(L"frmmtext", L"CheckBox1_Checked").bytes, Sz(L"TRUE"));
    EXPECT_EQ(Query(L"frmmtext", L"Caption").bytes, Sz(L"\u05E9\u05DC\u05D5\u05DD"));

    settings.Write("frmmtext", {{"ShowCmd", u"3"}, {"CheckBox1_Checked", std::u16string(storage::kFalse)}});
    settings.Write("frmGrid", {{"ShowCmd", 3}});
    const RegistrySettings again(kRoot);
    EXPECT_EQ(again.ReadString("frmmtext", "ShowCmd"), u"3");
    EXPECT_EQ(again.ReadInteger("frmmtext", "ShowCmd"), std::nullopt);  // now a string
    EXPECT_EQ(again.ReadBoolean("frmmtext", "CheckBox1_Checked"), false);
    EXPECT_EQ(again.ReadInteger("frmmtext", "Flags"), -1);
    EXPECT_EQ(again.ReadString("FRMMTEXT", "normpos"), u"10,20,300,400");  // the registry's names are case-blind
    EXPECT_EQ(again.ReadString("frmmtext", "Caption"), u"\u05E9\u05DC\u05D5\u05DD");
    EXPECT_EQ(again.ReadInteger("frmGrid", "ShowCmd"), 3);
    EXPECT_EQ(again.KeyOf("frmGrid"), std::wstring(kRootWide) + L"\\frmGrid");
}

// Values another program wrote (the user with regedit, an older version): each kind reads only
// as itself, a string without its terminating null reads whole, and what is missing reads as none.
TEST_F(RegistrySettingsTest, ReadsWhatOthersWroteByKind) {
    const DWORD three = 3;
    const ULONGLONG wide = 3;
    const wchar_t yes[] = {L'y', L'e', L's'};  // no terminating null
    const wchar_t expand[] = L"TRUE";
    const wchar_t multi[] = L"TRUE\0";
    Set(L"frm", L"Dword", REG_DWORD, &three, sizeof three);
    Set(L"frm", L"Qword", REG_QWORD, &wide, sizeof wide);
    Set(L"frm", L"Binary", REG_BINARY, &three, sizeof three);
    Set(L"frm", L"Unended", REG_SZ, yes, sizeof yes);
    Set(L"frm", L"Expand", REG_EXPAND_SZ, expand, sizeof expand);
    Set(L"frm", L"Multi", REG_MULTI_SZ, multi, sizeof multi);
    Set(L"frm\\inner", L"Nested", REG_DWORD, &three, sizeof three);

    const RegistrySettings settings(kRoot);
    struct Case {
        const char* path;
        const char* name;
        std::optional<std::int32_t> integer;
        std::optional<std::u16string> text;
    };
    const Case cases[] = {
        {"frm", "Dword", 3, std::nullopt},
        {"frm", "Qword", std::nullopt, std::nullopt},
        {"frm", "Binary", std::nullopt, std::nullopt},
        {"frm", "Unended", std::nullopt, u"yes"},
        {"frm", "Expand", std::nullopt, std::nullopt},
        {"frm", "Multi", std::nullopt, std::nullopt},
        {"frm\\inner", "Nested", 3, std::nullopt},
        {"frm", "Missing", std::nullopt, std::nullopt},
        {"frmMissing", "Dword", std::nullopt, std::nullopt},
        {"frm", "\xFF", std::nullopt, std::nullopt},  // not UTF-8
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settings.ReadInteger(c.path, c.name), c.integer) << c.path << " " << c.name;
        EXPECT_EQ(settings.ReadString(c.path, c.name), c.text) << c.path << " " << c.name;
    }
    EXPECT_EQ(settings.ReadBoolean("frm", "Unended"), true);
}

// A key that cannot be made: a lasting key cannot go below a volatile one. The error names the
// key and carries the system's text for the registry's answer.
TEST_F(RegistrySettingsTest, AFailedWriteIsASettingsErrorWithTheSystemsText) {
    UniqueHkey volatileRoot;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kRootWide, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, volatileRoot.put(), nullptr),
              ERROR_SUCCESS);
    UniqueHkey probe;
    const LSTATUS refused = ::RegCreateKeyExW(volatileRoot.get(), L"probe", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, probe.put(), nullptr);
    ASSERT_NE(refused, ERROR_SUCCESS) << "this registry makes lasting keys below volatile ones";

    RegistrySettings settings(kRoot);
    try {
        settings.Write("frmmtext", {{"ShowCmd", 1}});
        ADD_FAILURE() << "the write did not fail";
    } catch (const SettingsWriteError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("HKEY_CURRENT_USER\\Software\\Lumo tests\\RegistrySettings\\frmmtext"), std::string::npos) << what;
        EXPECT_NE(what.find(Utf16ToUtf8(Win32ErrorText(static_cast<DWORD>(refused)))), std::string::npos) << what;
    }
    EXPECT_EQ(settings.ReadInteger("frmmtext", "ShowCmd"), std::nullopt);
}

}  // namespace
}  // namespace lumo::win32
