#include "simhost/win/com_target.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "codec/utf8.h"
#include "platform/data_folder.h"
#include "simhost/json_util.h"
#include "simhost/sim_host.h"
#include "simhost/win/borrowed_data_folder.h"
#include "simhost/win/borrowed_settings_key.h"
#include "simhost/win/editor_user.h"
#include "simhost/win/lent_example_font_file.h"
#include "simhost/win/message_box_user.h"
#include "simhost/win/simhost_class.h"
#include "win32/dispatch/dispatch_adapters.h"
#include "win32/dispatch/variant_convert.h"
#include "win32/toolkit/com_ptr.h"
#include "win32/toolkit/excep_info.h"
#include "win32/toolkit/hresult.h"
#include "win32/toolkit/text.h"
#include "win32/toolkit/unique_any.h"

namespace lumo::simhost::win {

namespace {

using win32::ComPtr;

using win32::ExcepInfo;
// The arguments of one Invoke, last argument first, cleared afterwards.
class ArgArray {
public:
    explicit ArgArray(std::span<const host::Variant> args) {
        slots_.reserve(args.size());
        try {
            for (std::size_t i = args.size(); i-- > 0;) slots_.push_back(win32::ToComVariant(args[i]).release());
        } catch (...) {
            Clear();
            throw;
        }
    }
    ~ArgArray() { Clear(); }
    ArgArray(const ArgArray&) = delete;
    ArgArray& operator=(const ArgArray&) = delete;
    DISPPARAMS params() { return DISPPARAMS{slots_.empty() ? nullptr : slots_.data(), nullptr, static_cast<UINT>(slots_.size()), 0}; }

private:
    void Clear() noexcept {
        for (auto& v : slots_) static_cast<void>(::VariantClear(&v));
    }

    std::vector<VARIANT> slots_;
};

std::string Describe(HRESULT hr);

// The user's font definition file, lent for the run (BorrowedDataFolder), put in the scenario's
// state for real while this lives: the read-only attribute, a handle of our own that shares
// nothing (this process is another program to the file system as much as any), or a folder of
// its name. Undone before the file is given back.
class FontFileStateOnDisk {
public:
    FontFileStateOnDisk(FontFileState state, std::filesystem::path file) : state_(state), file_(std::move(file)) {
        const std::wstring name = file_.wstring();
        const auto fail = [&](const char* what) {
            throw std::runtime_error(std::string("cannot ") + what + " " + PathToUtf8(file_) + ": " + Describe(HRESULT_FROM_WIN32(::GetLastError())));
        };
        switch (state_) {
            case FontFileState::Normal: break;
            case FontFileState::ReadOnly:
                if (!::SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_READONLY)) fail("mark read-only");
                break;
            case FontFileState::HeldOpen: {
                held_.reset(::CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
                if (!held_) fail("hold open");
                break;
            }
            case FontFileState::Folder:
                if (!::CreateDirectoryW(name.c_str(), nullptr)) fail("make the folder");
                break;
        }
    }
    ~FontFileStateOnDisk() {
        const std::wstring name = file_.wstring();
        if (state_ == FontFileState::ReadOnly) static_cast<void>(::SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL));
        if (state_ == FontFileState::Folder) static_cast<void>(::RemoveDirectoryW(name.c_str()));
    }
    FontFileStateOnDisk(const FontFileStateOnDisk&) = delete;
    FontFileStateOnDisk& operator=(const FontFileStateOnDisk&) = delete;

private:
    FontFileState state_;
    std::filesystem::path file_;
    win32::UniqueFile held_;
};

std::string Describe(HRESULT hr) { return FormatHResult(static_cast<host::HResult>(hr)) + " " + Utf16ToUtf8(win32::HResultText(hr)); }

class ComTarget final : public CommandTarget {
public:
    ComTarget(const TargetSetup& setup, const std::filesystem::path& pictures, bool keepSettings)
        : data_(setup.dataFolder, UserDataFolder()),
          fontFileState_(setup.hebFontsState, UserDataFolder() / "HebFonts.txt"),
          scenarioFolder_(setup.dataFolder),
          settings_(setup.settings.value_or(SettingsValues{})),
          editors_(::GetCurrentThreadId(), setup.editorActions, pictures),
          user_(::GetCurrentThreadId(), setup.messageBoxAnswers, &editors_, setup.messageBoxPictures),
          addIn_(setup.runningHost),
          example_(setup.exampleHebFonts, ::GetModuleHandleW(L"lumo.dll")) {
        if (keepSettings) settings_.KeepAfterRun();
    }

    ComTarget(const ComTarget&) = delete;
    ComTarget& operator=(const ComTarget&) = delete;

    CallResult Call(std::u16string_view method, std::span<const host::Variant> args) override {
        user_.CallStarted(std::u16string(method));
        CallResult result = CallByName(addIn_.object(), method, args);
        user_.CallEnded();
        // A file of the user's data folder is named as the add-in would have named it had the
        // scenario's folder been its own, where the file goes back to.
        std::u16string userFolder = UserDataFolder().u16string();
        while (!userFolder.empty() && (userFolder.back() == u'\\' || userFolder.back() == u'/')) userFolder.pop_back();
        const std::u16string scenarioFolder = scenarioFolder_.u16string();
        for (std::size_t at = result.description.find(userFolder); !userFolder.empty() && at != std::u16string::npos;
             at = result.description.find(userFolder, at + scenarioFolder.size())) {
            result.description.replace(at, userFolder.size(), scenarioFolder);
        }
        return result;
    }

    std::vector<ShownMessage> MessagesShown() const override { return user_.Shown(); }

    std::vector<std::string> ScriptErrors() const override { return editors_.ScriptErrors(); }

    std::optional<SettingsValues> Settings() const override { return settings_.Read(); }

private:
    BorrowedDataFolder data_;
    FontFileStateOnDisk fontFileState_;  // undone before data_ gives the file back
    std::filesystem::path scenarioFolder_;
    BorrowedSettingsKey settings_;  // given back after the add-in has gone (addIn_ goes first)
    EditorUser editors_;   // made here, on the UI thread; used by user_'s thread
    MessageBoxUser user_;
    AddInSession addIn_;
    LentExampleFontFile example_;  // beside the DLL that addIn_ has loaded, taken away before it goes
};

}  // namespace

// The class the host runs as: simhost's own when the version-independent ProgID names it, else
// the versioned class (simhost registered only as one version of the CAD program).
CLSID RunningClass() {
    CLSID clsid{};
    if (SUCCEEDED(::CLSIDFromProgID(kHostProgId, &clsid)) && IsEqualCLSID(clsid, kSimHostClsid)) return kSimHostClsid;
    if (SUCCEEDED(::CLSIDFromProgID(kHostVersionedProgId, &clsid)) && IsEqualCLSID(clsid, kSimHostVersionedClsid)) return kSimHostVersionedClsid;
    return kSimHostClsid;
}

AddInSession::AddInSession(const host::DispatchPtr& runningHost) {
    if (runningHost) {
        host_ = win32::ComObjectFromDispatch(runningHost);
        if (const HRESULT hr = ::RegisterActiveObject(host_.get(), RunningClass(), ACTIVEOBJECT_STRONG, &cookie_); FAILED(hr)) {
            cookie_ = 0;
            throw std::runtime_error("cannot put the host in the running object table: " + Describe(hr));
        }
    }
    try {
        CLSID clsid{};
        if (const HRESULT hr = ::CLSIDFromProgID(kAddInProgId, &clsid); FAILED(hr)) {
            throw std::runtime_error("Lumo.Lumtext is not registered (regsvr32 lumo.dll): " + Describe(hr));
        }
        if (const HRESULT hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object_.put_void()); FAILED(hr) || !object_) {
            throw std::runtime_error("cannot create Lumo.Lumtext in process: " + Describe(hr));
        }
    } catch (...) {
        if (cookie_ != 0) static_cast<void>(::RevokeActiveObject(cookie_, nullptr));
        throw;
    }
}

AddInSession::~AddInSession() {
    object_.reset();
    ::CoFreeUnusedLibrariesEx(0, 0);
    if (cookie_ != 0) static_cast<void>(::RevokeActiveObject(cookie_, nullptr));
}

std::unique_ptr<CommandTarget> MakeComTarget(const TargetSetup& setup) {
    return std::make_unique<ComTarget>(setup, std::filesystem::path(), false);
}

TargetFactory ComTargetFactory(std::filesystem::path pictures, bool keepSettings) {
    return [pictures = std::move(pictures), keepSettings](const TargetSetup& setup) -> std::unique_ptr<CommandTarget> {
        return std::make_unique<ComTarget>(setup, pictures, keepSettings);
    };
}

CallResult CallByName(IDispatch& object, std::u16string_view method, std::span<const host::Variant> args) {
    std::wstring name = win32::ToWide(method);
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = object.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) return CallResult{static_cast<host::HResult>(hr), {}, {}};

    ArgArray arguments(args);
    DISPPARAMS params = arguments.params();
    win32::UniqueVariant result;
    ExcepInfo excep;
    UINT argErr = 0;
    static_cast<void>(::SetErrorInfo(0, nullptr));  // no stale error information from before
    hr = object.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result.put(), &excep.info, &argErr);
    CallResult out{static_cast<host::HResult>(hr), {}, {}};
    if (SUCCEEDED(hr)) return out;
    if (hr == DISP_E_EXCEPTION) {
        if (excep.info.pfnDeferredFillIn != nullptr) {
            static_cast<void>(excep.info.pfnDeferredFillIn(&excep.info));
            excep.info.pfnDeferredFillIn = nullptr;
        }
        // The method's own failure code, as a script sees it in its error object.
        if (excep.info.scode != 0) out.code = static_cast<host::HResult>(excep.info.scode);
        out.description = win32::FromBstr(excep.info.bstrDescription);
        out.source = win32::FromBstr(excep.info.bstrSource);
    }
    if (out.description.empty() && out.source.empty()) {
        ComPtr<IErrorInfo> info;
        if (::GetErrorInfo(0, info.put()) == S_OK && info) {
            win32::UniqueBstr description, source;
            if (SUCCEEDED(info->GetDescription(description.put()))) out.description = win32::FromBstr(description.get());
            if (SUCCEEDED(info->GetSource(source.put()))) out.source = win32::FromBstr(source.get());
        }
    }
    return out;
}

}  // namespace lumo::simhost::win
