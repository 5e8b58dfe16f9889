// The Windows pieces of simhost.exe that the scenarios under Wine do not reach in every branch:
// the user answering message boxes of every kind, calls by name and their error information,
// the loan of the user's data folder, and the registration's care for a real CAD program.
// The message boxes need a display (the Windows tests run under xvfb-run). A box with neither
// icon nor a second button is the no_host scenario's.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "simhost/scenario.h"
#include "simhost/win/borrowed_data_folder.h"
#include "simhost/win/com_target.h"
#include "simhost/win/host_registration.h"
#include "simhost/win/message_box_user.h"
#include "simhost/win/simhost_class.h"
#include "win32/dispatch_adapters.h"
#include "win32/registration.h"
#include "win32/unique_any.h"
#include "win32_test_support.h"

namespace lumo::simhost::win {
namespace {

namespace fs = std::filesystem;
using forms::MsgButtons;
using forms::MsgIcon;
using forms::MsgResult;
using win32::ComPtr;
using win32::testing::ComApartment;
using win32::testing::FakeObject;
using win32::testing::ScriptedDispatch;

// ---- The user at the message boxes ----

TEST(MessageBoxUser, AnswersEveryKindOfBoxAsScriptedAndSeesWhatItShows) {
    MessageBoxUser user(::GetCurrentThreadId(), {MsgResult::No, MsgResult::Cancel});
    EXPECT_EQ(::MessageBoxW(nullptr, L"Save the changes?\n\u05e9\u05dc\u05d5\u05dd", L"Lumo", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    // Cancel is not on a Yes/No box: a person presses its first button.
    EXPECT_EQ(::MessageBoxW(nullptr, L"Go on?", L"Lumo", MB_YESNO | MB_ICONERROR | MB_TASKMODAL), IDYES);
    // The scenario's answers have run out: the first button.
    EXPECT_EQ(::MessageBoxW(nullptr, L"Replace all?", L"Lumo", MB_OKCANCEL | MB_ICONWARNING), IDOK);
    EXPECT_EQ(::MessageBoxW(nullptr, L"Done", L"Other caption", MB_OK | MB_ICONINFORMATION), IDOK);

    struct Seen {
        std::u16string text, caption;
        MsgButtons buttons;
        MsgIcon icon;
        MsgResult answer;
    };
    const Seen expected[] = {
        {u"Save the changes?\n\u05e9\u05dc\u05d5\u05dd", u"Lumo", MsgButtons::YesNoCancel, MsgIcon::Question, MsgResult::No},
        {u"Go on?", u"Lumo", MsgButtons::YesNo, MsgIcon::Error, MsgResult::Yes},
        {u"Replace all?", u"Lumo", MsgButtons::OkCancel, MsgIcon::Warning, MsgResult::Ok},
        {u"Done", u"Other caption", MsgButtons::Ok, MsgIcon::Information, MsgResult::Ok},
    };
    const auto shown = user.Shown();
    ASSERT_EQ(shown.size(), std::size(expected));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(shown[i].request.text == expected[i].text);
        EXPECT_TRUE(shown[i].request.caption == expected[i].caption);
        EXPECT_EQ(shown[i].request.buttons, expected[i].buttons);
        EXPECT_EQ(shown[i].request.icon, expected[i].icon);
        EXPECT_EQ(shown[i].answer, expected[i].answer);
    }
}

// ---- Calls by name ----

TEST(CallByName, PassesArgumentsInOrderAndReturnsTheFailureAsTheScriptSeesIt) {
    const ComApartment apartment;
    auto fake = std::make_shared<FakeObject>();
    std::vector<host::Variant> received;
    fake->Method(u"Newtext", [&](std::span<host::Arg> args) {
        for (const auto& a : args) received.push_back(a.value);
        return host::Variant();
    });
    fake->Method(u"Edit", [](std::span<host::Arg>) -> host::Variant { throw host::AutomationError(E_FAIL, u"No document is open"); });
    const ComPtr<IDispatch> object = win32::ComObjectFromDispatch(fake);

    const host::Variant args[] = {host::Variant(std::u16string(u"2A")), host::Variant(std::int32_t{7})};
    const CallResult ok = CallByName(*object.get(), u"newtext", args);
    EXPECT_EQ(ok.code, S_OK);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_TRUE(received[0].AsString() == u"2A");
    EXPECT_EQ(received[1].AsInt(), 7);

    // The method's own code and description come back through the EXCEPINFO.
    const CallResult failed = CallByName(*object.get(), u"Edit", {});
    EXPECT_EQ(failed.code, E_FAIL);
    EXPECT_TRUE(failed.description == u"No document is open");

    EXPECT_EQ(CallByName(*object.get(), u"Mtext", {}).code, DISP_E_UNKNOWNNAME);
}

TEST(CallByName, ReadsTheThreadsErrorInformationWhenInvokeLeavesTheExcepinfoEmpty) {
    const ComApartment apartment;
    const auto object = ComPtr<IDispatch>::Attach(new ScriptedDispatch({L"Replace"}, [](WORD, DISPPARAMS&, VARIANT*, EXCEPINFO*) {
        ComPtr<ICreateErrorInfo> create;
        EXPECT_EQ(::CreateErrorInfo(create.put()), S_OK);
        std::wstring description = L"locked", source = L"Lumo.Lumtext";
        create->SetDescription(description.data());
        create->SetSource(source.data());
        ComPtr<IErrorInfo> info;
        EXPECT_EQ(create.QueryTo(IID_IErrorInfo, info), S_OK);
        ::SetErrorInfo(0, info.get());
        return static_cast<HRESULT>(0x80040201);
    }));
    const CallResult r = CallByName(*object.get(), u"Replace", {});
    EXPECT_EQ(r.code, static_cast<host::HResult>(0x80040201));
    EXPECT_TRUE(r.description == u"locked");
    EXPECT_TRUE(r.source == u"Lumo.Lumtext");
}

// ---- The loan of the user's data folder ----

void WriteFile(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(BorrowedDataFolder, LendsTheScenarioFilesAndTakesBackWhatTheFolderHoldsAtTheEnd) {
    const TempFolder scenario, home;
    const fs::path user = home.path() / "Keltor" / "Lumo" / "";  // named with a trailing separator, as the DLL names it
    WriteFile(scenario.path() / "HebFonts.txt", "[Fonts]\r\n");
    {
        const BorrowedDataFolder loan(scenario.path(), user);
        EXPECT_EQ(ReadFile(user / "HebFonts.txt"), "[Fonts]\r\n");
        WriteFile(user / "HebFonts.txt", "[Fonts]\r\nhebrew1=0\r\n");
        WriteFile(user / "other.txt", "x");
    }
    EXPECT_EQ(ReadFile(scenario.path() / "HebFonts.txt"), "[Fonts]\r\nhebrew1=0\r\n");
    EXPECT_EQ(ReadFile(scenario.path() / "other.txt"), "x");
    EXPECT_FALSE(fs::exists(home.path() / "Keltor")) << "the folders made for the loan stay behind";
}

TEST(BorrowedDataFolder, RefusesAFolderWithTheUsersFilesAndClearsOnlyWhatAnEndedRunLeft) {
    const TempFolder scenario, user;
    WriteFile(user.path() / "HebFonts.txt", "the user's own");
    EXPECT_THROW(BorrowedDataFolder(scenario.path(), user.path()), std::runtime_error);
    EXPECT_EQ(ReadFile(user.path() / "HebFonts.txt"), "the user's own");

    // With the marker the files are what a run ended by force left behind.
    WriteFile(user.path() / BorrowedDataFolder::kMarkerName, "");
    {
        const BorrowedDataFolder loan(scenario.path(), user.path());
        EXPECT_FALSE(fs::exists(user.path() / "HebFonts.txt"));
    }
    EXPECT_TRUE(fs::is_empty(user.path()));
    EXPECT_TRUE(fs::is_empty(scenario.path()));
}

// ---- Registration ----

// Removes a key of HKEY_LOCAL_MACHINE\Software\Classes when the test ends.
struct ClassesKeyGuard {
    std::wstring key;
    ~ClassesKeyGuard() { ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, (L"Software\\Classes\\" + key).c_str()); }
};

TEST(SimHostRegistration, LeavesTheProgIdOfARealCadProgramAlone) {
    const std::wstring progIdKey = L"Software\\Classes\\" + std::wstring(kHostProgId);
    win32::UniqueHkey probe;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, progIdKey.c_str(), 0, KEY_READ, probe.put()) == ERROR_SUCCESS) {
        GTEST_SKIP() << "BricscadApp.AcadApplication is registered here; this test would disturb it";
    }
    const ClassesKeyGuard guard{kHostProgId};
    const std::wstring other = L"{0A1B2C3D-0000-4000-8000-000000000001}";
    ASSERT_EQ(::RegSetKeyValueW(HKEY_LOCAL_MACHINE, (progIdKey + L"\\CLSID").c_str(), nullptr, REG_SZ, other.c_str(),
                                static_cast<DWORD>((other.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);

    const RegistrationResult registered = RegisterSimHost(L"C:\\simhost\\simhost.exe");
    EXPECT_FALSE(registered.ok());
    EXPECT_NE(registered.problem.find(other), std::wstring::npos);
    const std::wstring classKey = L"Software\\Classes\\CLSID\\" + win32::GuidString(kSimHostClsid);
    EXPECT_NE(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, classKey.c_str(), 0, KEY_READ, probe.put()), ERROR_SUCCESS) << "simhost's class was written";

    EXPECT_TRUE(UnregisterSimHost().ok());
    wchar_t value[64] = {};
    DWORD bytes = sizeof(value);
    ASSERT_EQ(::RegGetValueW(HKEY_LOCAL_MACHINE, (progIdKey + L"\\CLSID").c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &bytes), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(value), other);
}

// ---- Comparing what a target cannot observe ----

TEST(CompareResults, LeavesOutOnlyTheSectionsTheTargetCouldNotObserve) {
    const Json expected = {{"holderCreations", 1}, {"redraws", 0}};
    const auto differences = CompareResults(expected, Json{{"unobserved", {"holderCreations"}}, {"redraws", 1}});
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_NE(differences[0].find("redraws"), std::string::npos);
    EXPECT_EQ(CompareResults(expected, Json{{"redraws", 0}}), std::vector<std::string>{"holderCreations: expected 1, missing"});
}

}  // namespace
}  // namespace lumo::simhost::win
