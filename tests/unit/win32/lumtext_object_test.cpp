// The automation object in process, on a module of the test's own with a fake host locator and
// recorded message boxes; its type information comes from the built lumo.dll.

#include "win32/server/lumtext_object.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "headless/scripted_message_boxes.h"
#include "win32/server/lumtext_interface.h"
#include "win32/toolkit/excep_info.h"
#include "win32/toolkit/server_lifetime.h"
#include "win32/toolkit/type_data.h"
#include "win32/toolkit/unique_any.h"
#include "win32_test_support.h"

namespace lumo::win32 {
namespace {

using testing::BuiltFile;
using testing::ComApartment;
using testing::IdOf;

// A distinctive failure code for the fake host to raise, so the tests can see it come back
// unchanged.
constexpr HRESULT kGone = static_cast<HRESULT>(0x80041234);

// Joins name and documentation string as "name|doc", so one comparison checks both. A member
// without a doc string compares as "Name|".
std::u16string Documentation(ITypeInfo& info, MEMBERID member) {
    UniqueBstr name;
    UniqueBstr doc;
    EXPECT_EQ(info.GetDocumentation(member, name.put(), doc.put(), nullptr, nullptr), S_OK);
    return FromBstr(name.get()) + u"|" + FromBstr(doc.get());
}

TEST(LumoTypeLibrary, DescribesTheClassAndItsDualInterface) {
    ComPtr<ITypeLib> library;
    // REGKIND_NONE loads the type library embedded in the DLL without registering it.
    ASSERT_EQ(::LoadTypeLibEx(BuiltFile(LUMO_DLL_PATH).c_str(), REGKIND_NONE, library.put()), S_OK);
    UniqueLibAttr lib;
    ASSERT_EQ(library->GetLibAttr(lib.put(library.get())), S_OK);
    EXPECT_TRUE(IsEqualGUID(lib->guid, kLibidLumo));
    EXPECT_EQ(lib->lcid, kLibLcid);
    EXPECT_EQ(lib->wMajorVerNum, 1);
    EXPECT_EQ(lib->wMinorVerNum, 0);
    EXPECT_EQ(lib->syskind, SYS_WIN64);
    UniqueBstr libName;
    ASSERT_EQ(library->GetDocumentation(-1, libName.put(), nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(FromBstr(libName.get()), u"Lumo");

    // Fills two views of ILumtext: dispatchView, the dispatch side, and interfaceView, the vtable
    // side of the dual interface.
    LumtextTypeInfo views;
    ASSERT_EQ(LoadLumtextTypeInfo(BuiltFile(LUMO_DLL_PATH), views), S_OK);
    UniqueTypeAttr attr;
    ASSERT_EQ(views.dispatchView->GetTypeAttr(attr.put(views.dispatchView.get())), S_OK);
    EXPECT_TRUE(IsEqualGUID(attr->guid, kIidILumtext));
    EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
    // Masking with both flags requires each of them, whatever other flags are set.
    EXPECT_EQ(attr->wTypeFlags & (TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE), TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE);
    EXPECT_EQ(Documentation(*views.dispatchView.get(), MEMBERID_NIL), u"ILumtext|Dispatch interface for Lumtext Object");

    // The vtable the type library describes is the one ILumtext declares: the four methods
    // right after IUnknown's three and IDispatch's four entries.
    ASSERT_EQ(views.interfaceView->GetTypeAttr(attr.put(views.interfaceView.get())), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_INTERFACE);
    EXPECT_EQ(attr->wTypeFlags & (TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION), TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION);
    ASSERT_EQ(attr->cFuncs, 4);
    struct Method {
        const char16_t* name;
        MEMBERID id;
        SHORT params;
    };
    const Method methods[] = {{u"Newtext", kDispidNewtext, 1}, {u"Edit", kDispidEdit, 0}, {u"Mtext", kDispidMtext, 0}, {u"Replace", kDispidReplace, 0}};
    for (UINT i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        UniqueFuncDesc func;
        ASSERT_EQ(views.interfaceView->GetFuncDesc(i, func.put(views.interfaceView.get())), S_OK);
        EXPECT_EQ(func->memid, methods[i].id);
        EXPECT_EQ(func->invkind, INVOKE_FUNC);
        EXPECT_EQ(func->cParams, methods[i].params);
        // With 8-byte pointers this puts Newtext at offset 56, Edit at 64, Mtext at 72 and Replace
        // at 80.
        EXPECT_EQ(func->oVft, static_cast<SHORT>((7 + i) * sizeof(void*)));
        EXPECT_EQ(func->elemdescFunc.tdesc.vt, VT_HRESULT);
        if (func->cParams == 1) {
            EXPECT_EQ(func->lprgelemdescParam[0].tdesc.vt, VT_BSTR);
        }
        EXPECT_EQ(Documentation(*views.interfaceView.get(), methods[i].id), std::u16string(methods[i].name) + u"|");
    }
    BSTR names[2] = {nullptr, nullptr};
    UINT count = 0;
    // GetNames writes the method's name, then its parameter names. A count of 2 means Newtext has
    // exactly one named parameter.
    ASSERT_EQ(views.interfaceView->GetNames(kDispidNewtext, names, 2, &count), S_OK);
    // Both BSTRs are taken into owners before the next ASSERT, so they are freed even if it stops
    // the test.
    const UniqueBstr method(names[0]);
    const UniqueBstr param(names[1]);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(FromBstr(param.get()), u"ent");

    ComPtr<ITypeInfo> coclass;
    ASSERT_EQ(library->GetTypeInfoOfGuid(kClsidLumtext, coclass.put()), S_OK);
    ASSERT_EQ(coclass->GetTypeAttr(attr.put(coclass.get())), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_COCLASS);
    EXPECT_NE(attr->wTypeFlags & TYPEFLAG_FCANCREATE, 0);
    EXPECT_EQ(Documentation(*coclass.get(), MEMBERID_NIL), u"Lumtext|Lumtext Object");
    INT implFlags = 0;
    ASSERT_EQ(coclass->GetImplTypeFlags(0, &implFlags), S_OK);
    EXPECT_NE(implFlags & IMPLTYPEFLAG_FDEFAULT, 0);
    HREFTYPE href = 0;
    ComPtr<ITypeInfo> defaultInterface;
    ASSERT_EQ(coclass->GetRefTypeOfImplType(0, &href), S_OK);
    // The implemented interface is reached in two steps: implementation index to HREFTYPE, then
    // HREFTYPE to its ITypeInfo.
    ASSERT_EQ(coclass->GetRefTypeInfo(href, defaultInterface.put()), S_OK);
    ASSERT_EQ(defaultInterface->GetTypeAttr(attr.put(defaultInterface.get())), S_OK);
    EXPECT_TRUE(IsEqualGUID(attr->guid, kIidILumtext));
}

// By default it finds no running host. calls counts lookups, so a test can tell whether a command
// ever got as far as the locator.
class FakeLocator final : public server::HostLocator {
public:
    std::function<host::DispatchPtr()> find = [] { return host::DispatchPtr(); };
    int calls = 0;
    host::DispatchPtr FindRunningHost() override {
        ++calls;
        return find();
    }
};

// A host application whose every member exists and whose every property read fails.
class FailingHost final : public host::Dispatch {
public:
    // HasMember answers true for every name, so a command gets past its member checks. Its first
    // property read then throws AutomationError with the given code and message.
    FailingHost(HRESULT code, std::u16string message) : code_(code), message_(std::move(message)) {}
    bool HasMember(std::u16string_view) override { return true; }
    host::Variant Get(std::u16string_view) override { throw host::AutomationError(code_, message_); }
    void Put(std::u16string_view, const host::Variant&) override {}
    host::Variant CallMember(std::u16string_view, std::span<host::Arg>) override { return {}; }

private:
    HRESULT code_;
    std::u16string message_;
};

class LumtextObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        LumtextTypeInfo info;
        ASSERT_EQ(LoadLumtextTypeInfo(BuiltFile(LUMO_DLL_PATH), info), S_OK);
        // The object reaches the module through this callable, here the fixture's module wired to
        // the fake locator and the recorded boxes.
        ASSERT_EQ(CreateLumtextObject([this]() -> server::Module& { return module; }, info, kIidILumtext, object.put_void()), S_OK);
        ASSERT_EQ(object.QueryTo(IID_IDispatch, dispatch), S_OK);
    }

    HRESULT InvokeMethod(DISPID id, std::vector<VARIANT> args, EXCEPINFO* excep = nullptr) {
        // The DISPPARAMS point into the by-value vector, which lives until Invoke returns. An
        // empty list passes a null array, and there are no named arguments.
        DISPPARAMS params{args.empty() ? nullptr : args.data(), nullptr, static_cast<UINT>(args.size()), 0};
        UINT argErr = 0;
        return dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, excep, &argErr);
    }

    // Members are destroyed in reverse order. object and dispatch are released first, and module
    // outlives neither locator nor boxes, which it points to.
    ComApartment apartment;
    FakeLocator locator;
    headless::ScriptedMessageBoxes boxes;
    server::Module module{server::ModuleServices{&locator, &boxes, [] { return std::filesystem::path(); }}};
    ComPtr<ILumtext> object;
    ComPtr<IDispatch> dispatch;
};

TEST_F(LumtextObjectTest, AnswersItsInterfacesAsOneObject) {
    ComPtr<IUnknown> identity;
    ASSERT_EQ(object.QueryTo(IID_IUnknown, identity), S_OK);
    // Querying each interface back to IUnknown must give the one identity pointer; this is COM's
    // rule that they form a single object.
    for (const IID* iid : {&IID_IDispatch, &kIidILumtext, &IID_ISupportErrorInfo, &IID_IUnknown}) {
        ComPtr<IUnknown> asked;
        ASSERT_EQ(object.QueryTo(*iid, asked), S_OK);
        ComPtr<IUnknown> back;
        ASSERT_EQ(asked.QueryTo(IID_IUnknown, back), S_OK);
        EXPECT_EQ(back.get(), identity.get());
    }
    ComPtr<IUnknown> none;
    EXPECT_EQ(object.QueryTo(IID_IClassFactory, none), E_NOINTERFACE);

    ComPtr<ISupportErrorInfo> errors;
    ASSERT_EQ(object.QueryTo(IID_ISupportErrorInfo, errors), S_OK);
    // Only ILumtext reports error information support; plain IDispatch answers S_FALSE.
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(kIidILumtext), S_OK);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);

    UINT count = 0;
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put()), S_OK);
    UniqueTypeAttr attr;
    ASSERT_EQ(info->GetTypeAttr(attr.put(info.get())), S_OK);
    EXPECT_TRUE(IsEqualGUID(attr->guid, kIidILumtext));
    // There is exactly one type info, so index 1 is out of range.
    EXPECT_EQ(dispatch->GetTypeInfo(1, LOCALE_USER_DEFAULT, info.put()), DISP_E_BADINDEX);
}

TEST_F(LumtextObjectTest, FindsItsMethodsByNameInAnyCase) {
    const std::pair<const wchar_t*, DISPID> names[] = {{L"Newtext", kDispidNewtext}, {L"newtext", kDispidNewtext}, {L"NEWTEXT", kDispidNewtext},
                                                       {L"edit", kDispidEdit},       {L"MText", kDispidMtext},      {L"replace", kDispidReplace}};
    for (const auto& [name, id] : names) EXPECT_EQ(IdOf(*dispatch.get(), name), id);
    std::wstring unknown = L"Explode";
    // GetIDsOfNames takes non-const LPOLESTRs, hence the mutable wstring.
    LPOLESTR list[] = {unknown.data()};
    DISPID id = 0;
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, list, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME);
}

TEST_F(LumtextObjectTest, RunsEachCommandAndReturnsSOkWhenNoHostAnswers) {
    UniqueVariant handle;
    // The BSTR belongs to the UniqueVariant. The call list holds copies of the VARIANT struct that
    // point at that same string.
    V_VT(&handle.get()) = VT_BSTR;
    V_BSTR(&handle.get()) = ::SysAllocString(L"2A");
    VARIANT number;
    V_VT(&number) = VT_I4;
    V_I4(&number) = 42;  // coerced to the BSTR the type library asks for
    const std::pair<DISPID, std::vector<VARIANT>> calls[] = {
        {kDispidNewtext, {handle.get()}}, {kDispidNewtext, {number}}, {kDispidEdit, {}}, {kDispidMtext, {}}, {kDispidReplace, {}}};
    int expectedBoxes = 0;
    for (const auto& [id, args] : calls) {
        SCOPED_TRACE(id);
        // Each command asks the locator once, finds no host, shows one kCantGetHost box captioned
        // "Lumo", and still returns S_OK. Both counts therefore grow by one per call.
        EXPECT_EQ(InvokeMethod(id, args), S_OK);
        ++expectedBoxes;
        ASSERT_EQ(boxes.shown().size(), static_cast<std::size_t>(expectedBoxes));
        EXPECT_EQ(boxes.shown().back().text, server::kCantGetHost);
        EXPECT_EQ(boxes.shown().back().caption, u"Lumo");
        EXPECT_EQ(locator.calls, expectedBoxes);
    }
    // The type library checks the arguments before any command runs.
    EXPECT_NE(InvokeMethod(kDispidNewtext, {}), S_OK);
    // The failing call with no argument never reached the locator, so the count is unchanged.
    EXPECT_EQ(locator.calls, expectedBoxes);
}

TEST_F(LumtextObjectTest, ReturnsAFailedCommandsCodeWithErrorInformation) {
    struct Case {
        const char* name;
        std::function<host::DispatchPtr()> find;
        HRESULT code;
        std::u16string description;
    };
    // A host that throws AutomationError gives back its own code and message. Any other exception
    // becomes E_UNEXPECTED with its what() text.
    const Case cases[] = {
        {"HostCallFails", [] { return std::make_shared<FailingHost>(kGone, u"Document gone"); }, kGone, u"Document gone"},
        {"SomethingElseFails", []() -> host::DispatchPtr { throw std::runtime_error("locator broke"); }, E_UNEXPECTED, u"locator broke"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        locator.find = c.find;

        // Called directly through the vtable: the code, and the error information beside it.
        EXPECT_EQ(object->Edit(), c.code);
        ComPtr<IErrorInfo> info;
        // GetErrorInfo hands over the thread's error object and clears it. Each loop iteration
        // therefore starts with none.
        ASSERT_EQ(::GetErrorInfo(0, info.put()), S_OK);
        ASSERT_TRUE(info);
        UniqueBstr description;
        UniqueBstr source;
        GUID guid{};
        EXPECT_EQ(info->GetDescription(description.put()), S_OK);
        EXPECT_EQ(info->GetSource(source.put()), S_OK);
        EXPECT_EQ(info->GetGUID(&guid), S_OK);
        EXPECT_EQ(FromBstr(description.get()), c.description);
        EXPECT_EQ(FromBstr(source.get()), u"Lumo.Lumtext");
        EXPECT_TRUE(IsEqualGUID(guid, kIidILumtext));

        // Called by name, as a script does: DISP_E_EXCEPTION carrying the same.
        ExcepInfo excep;
        // Through Invoke the failure becomes DISP_E_EXCEPTION, with the command's code in the
        // EXCEPINFO scode.
        EXPECT_EQ(InvokeMethod(kDispidReplace, {}, &excep.info), DISP_E_EXCEPTION);
        EXPECT_EQ(excep.info.scode, c.code);
        EXPECT_EQ(FromBstr(excep.info.bstrDescription), c.description);
        EXPECT_EQ(FromBstr(excep.info.bstrSource), u"Lumo.Lumtext");
    }

    // A command that ends normally leaves no error information behind.
    locator.find = [] { return host::DispatchPtr(); };
    SetLumtextErrorInfo(u"stale");
    // A command that succeeds clears the stale error object. GetErrorInfo then answers S_FALSE,
    // meaning there is nothing to hand over.
    EXPECT_EQ(object->Mtext(), S_OK);
    ComPtr<IErrorInfo> none;
    EXPECT_EQ(::GetErrorInfo(0, none.put()), S_FALSE);
}

TEST(LumtextObject, CountsAsALiveObjectOfTheModule) {
    const ComApartment apartment;
    LumtextTypeInfo info;
    ASSERT_EQ(LoadLumtextTypeInfo(BuiltFile(LUMO_DLL_PATH), info), S_OK);
    // The module is asked for only when a command runs. Creating the object therefore succeeds
    // even though every module request throws.
    const ModuleAccess noModule = []() -> server::Module& { throw std::bad_alloc(); };
    const long before = LiveObjectCount();
    ComPtr<ILumtext> object;
    ASSERT_EQ(CreateLumtextObject(noModule, info, kIidILumtext, object.put_void()), S_OK);
    // Each live object is counted, and while one lives the server reports itself in use.
    EXPECT_EQ(LiveObjectCount(), before + 1);
    EXPECT_TRUE(ServerInUse());
    // Even the module state failing to come into being stays behind the boundary.
    EXPECT_EQ(object->Edit(), E_OUTOFMEMORY);
    object.reset();
    EXPECT_EQ(LiveObjectCount(), before);
    void* none = nullptr;
    // An unsupported interface fails with E_NOINTERFACE. It writes null to the out pointer and
    // leaves no object counted.
    EXPECT_EQ(CreateLumtextObject(noModule, info, IID_IClassFactory, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(LiveObjectCount(), before);
}

}  // namespace
}  // namespace lumo::win32
