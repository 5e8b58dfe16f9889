// The built lumo.dll loaded as a host loads it: its exports, the class factory, the object by
// name, the message box of a command that finds no host, and per-user registration.

#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "win32/server/lumtext_interface.h"
#include "win32/server/registration.h"
#include "win32/toolkit/guid_string.h"
#include "win32/toolkit/unique_any.h"
#include "win32_test_support.h"

namespace lumo::win32 {
namespace {

using testing::BuiltFile;
using testing::ComApartment;
using testing::IdOf;

using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using CanUnloadNowFn = HRESULT(STDAPICALLTYPE*)();
using RegisterFn = HRESULT(STDAPICALLTYPE*)();
using InstallFn = HRESULT(STDAPICALLTYPE*)(BOOL, LPCWSTR);

// Each test loads the DLL afresh through the dll member's initializer, which runs before SetUp.
// apartment is declared before dll, so it is built first and destroyed last, after the module has
// been freed.
class LumoDll : public ::testing::Test {
protected:
    // The first ASSERT returns before any GetProcAddress call when loading failed. The register
    // and unregister exports are only checked for presence, because calling them here would change
    // the user's registry.
    void SetUp() override {
        ASSERT_TRUE(dll) << "cannot load " << LUMO_DLL_PATH;
        getClassObject = Export<GetClassObjectFn>("DllGetClassObject");
        canUnloadNow = Export<CanUnloadNowFn>("DllCanUnloadNow");
        install = Export<InstallFn>("DllInstall");
        ASSERT_NE(getClassObject, nullptr);
        ASSERT_NE(canUnloadNow, nullptr);
        ASSERT_NE(install, nullptr);
        ASSERT_NE(Export<RegisterFn>("DllRegisterServer"), nullptr);
        ASSERT_NE(Export<RegisterFn>("DllUnregisterServer"), nullptr);
    }
    void TearDown() override {
        // Every test lets go of its objects, so the DLL can unload (and frees its module state).
        if (canUnloadNow != nullptr) {
            // The pointer stays null when SetUp stopped early. In that case nothing was obtained
            // from the DLL, so there is nothing to check.
            EXPECT_EQ(canUnloadNow(), S_OK);
        }
    }

    template <typename Fn>
    Fn Export(const char* name) {
        // GetProcAddress yields a FARPROC. The cast goes through a plain function-pointer type to
        // reach the typed one. A name the DLL does not export gives nullptr, which SetUp rejects.
        return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(dll.get(), name)));
    }

    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void. On failure the returned pointer is empty, and callers check it or crash on use.
    ComPtr<IClassFactory> Factory() {
        ComPtr<IClassFactory> factory;
        EXPECT_EQ(getClassObject(kClsidLumtext, IID_IClassFactory, factory.put_void()), S_OK);
        return factory;
    }

    ComApartment apartment;
    UniqueHmodule dll{::LoadLibraryW(BuiltFile(LUMO_DLL_PATH).c_str())};
    GetClassObjectFn getClassObject = nullptr;
    CanUnloadNowFn canUnloadNow = nullptr;
    InstallFn install = nullptr;
};

TEST_F(LumoDll, ClassFactoryMakesANewObjectForEveryRequest) {
    ComPtr<IClassFactory> none;
    // Any class id other than kClsidLumtext is refused. IID_IDispatch serves here only as some
    // other GUID.
    EXPECT_EQ(getClassObject(IID_IDispatch, IID_IClassFactory, none.put_void()), CLASS_E_CLASSNOTAVAILABLE);

    ComPtr<IClassFactory> factory = Factory();
    ASSERT_TRUE(factory);
    // A live class factory alone keeps the DLL from unloading.
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    ComPtr<IDispatch> first;
    ComPtr<IDispatch> second;
    ComPtr<IUnknown> outer;
    ASSERT_EQ(factory.QueryTo(IID_IUnknown, outer), S_OK);
    // A non-null outer unknown asks for aggregation, which the factory refuses. outer is released
    // at once so it does not count as a live reference later.
    EXPECT_EQ(factory->CreateInstance(outer.get(), IID_IUnknown, first.put_void()), CLASS_E_NOAGGREGATION);
    outer.reset();
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, first.put_void()), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, second.put_void()), S_OK);
    // Two requests give two distinct objects, not a shared singleton.
    EXPECT_NE(first.get(), second.get());

    // A server lock counts like a live object. It keeps CanUnloadNow at S_FALSE after the factory
    // and both objects are gone.
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    factory.reset();
    first.reset();
    EXPECT_EQ(canUnloadNow(), S_FALSE);  // an object and a lock
    second.reset();
    EXPECT_EQ(canUnloadNow(), S_FALSE);  // the lock
    // The first factory was released, so a new one is needed to drop the lock. again is destroyed
    // when the body ends, before TearDown expects S_OK.
    ComPtr<IClassFactory> again = Factory();
    EXPECT_EQ(again->LockServer(FALSE), S_OK);
}

TEST_F(LumoDll, ServesILumtextByName) {
    ComPtr<IDispatch> object;
    ASSERT_EQ(Factory()->CreateInstance(nullptr, IID_IDispatch, object.put_void()), S_OK);
    // Names match whatever their case, so three spellings of newtext give one DISPID.
    const std::pair<const wchar_t*, DISPID> names[] = {{L"newtext", kDispidNewtext}, {L"NewText", kDispidNewtext}, {L"NEWTEXT", kDispidNewtext},
                                                       {L"Edit", kDispidEdit},       {L"mtext", kDispidMtext},      {L"Replace", kDispidReplace}};
    for (const auto& [name, id] : names) EXPECT_EQ(IdOf(*object.get(), name), id);
    ComPtr<IUnknown> lumtext;
    // The same object also answers the custom ILumtext interface, not only IDispatch.
    EXPECT_EQ(object.QueryTo(kIidILumtext, lumtext), S_OK);
}

// What a message box of another thread shows.
struct SeenBox {
    // Stays nullptr when no visible dialog of the thread was found.
    HWND window = nullptr;
    std::wstring caption;
    std::wstring text;
};

// Returns the first visible window of class "#32770", the dialog class MessageBox uses. Its
// caption comes from the window text and its message from the Static children.
SeenBox FindMessageBox(DWORD thread) {
    SeenBox seen;
    ::EnumThreadWindows(
        thread,
        [](HWND window, LPARAM param) -> BOOL {
            wchar_t className[64] = {};
            ::GetClassNameW(window, className, 64);
            // Non-dialog or hidden windows keep the enumeration going by returning TRUE.
            if (std::wstring(className) != L"#32770" || !::IsWindowVisible(window)) return TRUE;
            auto& box = *reinterpret_cast<SeenBox*>(param);
            box.window = window;
            wchar_t caption[256] = {};
            ::GetWindowTextW(window, caption, 256);
            box.caption = caption;
            ::EnumChildWindows(
                window,
                [](HWND child, LPARAM p) -> BOOL {
                    wchar_t childClass[64] = {};
                    ::GetClassNameW(child, childClass, 64);
                    wchar_t text[512] = {};
                    ::GetWindowTextW(child, text, 512);
                    auto& found = *reinterpret_cast<SeenBox*>(p);
                    // The class name is compared case-blind. Static children without text are
                    // skipped, so an empty one cannot overwrite the message; with several texted
                    // ones, the last seen wins.
                    if (::CompareStringOrdinal(childClass, -1, L"Static", -1, TRUE) == CSTR_EQUAL && text[0] != 0) found.text = text;
                    return TRUE;
                },
                param);
            // FALSE stops EnumThreadWindows after the first matching dialog.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&seen));
    return seen;
}

TEST_F(LumoDll, EditWithoutAHostShowsTheMessageAndReturnsSOk) {
    // The object lives on a thread of its own, as on the host's user-interface thread; this
    // thread plays the user who reads the box and presses OK.
    std::atomic<DWORD> objectThread{0};
    std::atomic<bool> done{false};
    HRESULT result = E_FAIL;
    GetClassObjectFn get = getClassObject;
    std::thread host([&] {
        // COM is initialised on the host thread itself, so the object is created and invoked
        // there. Its modal box then belongs to that thread.
        const ComApartment sta;
        objectThread = ::GetCurrentThreadId();
        ComPtr<IClassFactory> factory;
        ComPtr<IDispatch> object;
        // If either step fails, result stays E_FAIL and the EXPECT after join reports it.
        if (SUCCEEDED(get(kClsidLumtext, IID_IClassFactory, factory.put_void())) &&
            SUCCEEDED(factory->CreateInstance(nullptr, IID_IDispatch, object.put_void()))) {
            DISPPARAMS none{nullptr, nullptr, 0, 0};
            // Invoke does not return while the box is open. That is why this thread must find and
            // dismiss the box.
            result = object->Invoke(kDispidEdit, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr);
        }
        // Set whether or not the call succeeded, so the loop stops waiting once the call ended
        // without any box.
        done = true;
    });
    SeenBox box;
    // Polling every 20 ms for at most 20 seconds gives roughly 1000 attempts.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        if (objectThread != 0) box = FindMessageBox(objectThread);
        if (box.window != nullptr) {
            ::PostMessageW(box.window, WM_COMMAND, IDOK, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // result is written on the host thread, so it is read only after join.
    host.join();
    EXPECT_EQ(result, S_OK);
    ASSERT_NE(box.window, nullptr) << "no message box appeared while the call ran (20 s at most)";
    EXPECT_EQ(box.text, L"Can't get BricsCAD oleobj");
    EXPECT_EQ(box.caption, L"Lumo");
}

// The default value (or `name`) of a key below HKEY_CURRENT_USER\Software\Classes; nullopt when
// the key or value is not there.
std::optional<std::wstring> UserClassesValue(const std::wstring& subkey, const wchar_t* name = nullptr) {
    // RRF_RT_REG_SZ accepts only string values. RegGetValueW null-terminates what it returns, and
    // a value too long for the 1024-character buffer also ends in nullopt.
    wchar_t buffer[1024] = {};
    DWORD bytes = sizeof buffer;
    const LSTATUS status =
        ::RegGetValueW(HKEY_CURRENT_USER, (L"Software\\Classes\\" + subkey).c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &bytes);
    if (status != ERROR_SUCCESS) return std::nullopt;
    return std::wstring(buffer);
}

bool TypeLibraryRegistered() {
    UniqueBstr path;
    // Succeeds only when a type library with this id, version and locale is registered for the
    // caller.
    return SUCCEEDED(::QueryPathOfRegTypeLib(kLibidLumo, kLibMajor, kLibMinor, kLibLcid, path.put()));
}

TEST_F(LumoDll, DllInstallForTheUserWritesItsKeysAndRemovesThemAgain) {
    const std::wstring clsid = GuidString(kClsidLumtext);
    const std::wstring classKey = L"CLSID\\" + clsid;
    // Guards against deleting a real registration of the current user, since the test ends by
    // unregistering.
    ASSERT_FALSE(UserClassesValue(L"Lumo.Lumtext")) << "the current user has Lumo.Lumtext registered; this test would remove it";
    const bool typeLibraryBefore = TypeLibraryRegistered();

    // "user" selects per-user registration under HKEY_CURRENT_USER.
    ASSERT_EQ(install(TRUE, L"user"), S_OK);
    wchar_t modulePath[MAX_PATH] = {};
    ::GetModuleFileNameW(dll.get(), modulePath, MAX_PATH);
    const std::tuple<std::wstring, const wchar_t*, std::wstring> expected[] = {
        {L"Lumo.Lumtext", nullptr, L"Lumtext Object"},
        {L"Lumo.Lumtext\\CLSID", nullptr, clsid},
        {classKey, nullptr, L"Lumtext Object"},
        {classKey + L"\\InprocServer32", nullptr, modulePath},
        {classKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {classKey + L"\\ProgID", nullptr, L"Lumo.Lumtext"},
        {classKey + L"\\TypeLib", nullptr, GuidString(kLibidLumo)},
        {classKey + L"\\Version", nullptr, L"1.0"},
    };
    for (const auto& [key, name, value] : expected) {
        // A missing value prints as "(missing)" instead of failing the optional access. The key is
        // narrowed to a std::string only for the failure message.
        EXPECT_EQ(UserClassesValue(key, name).value_or(L"(missing)"), value) << std::string(key.begin(), key.end());
    }
    EXPECT_TRUE(TypeLibraryRegistered());

    // "USER" in capitals shows the command line is read case-blind.
    ASSERT_EQ(install(FALSE, L"USER"), S_OK);
    EXPECT_FALSE(UserClassesValue(L"Lumo.Lumtext"));
    EXPECT_FALSE(UserClassesValue(classKey));
    // Wine registers a user's type library machine-wide, so a registration made before the
    // test (regsvr32) goes with it there; only a clean start has a clean answer.
    if (!typeLibraryBefore) {
        EXPECT_FALSE(TypeLibraryRegistered());
    }
    EXPECT_EQ(install(FALSE, L"user"), S_OK);  // again: nothing left to remove is no failure
}

}  // namespace
}  // namespace lumo::win32
