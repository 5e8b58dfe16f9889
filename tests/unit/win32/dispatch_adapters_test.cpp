// The adapters between IDispatch and our Dispatch: each side alone against hand-made
// counterparts, both composed (our Dispatch -> COM -> our Dispatch), and our Dispatch calling a
// COM object that is served from a type library, with typed out parameters.

#include "win32/dispatch/dispatch_adapters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cwchar>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/acad.h"
#include "win32/dispatch/variant_convert.h"
#include "win32/toolkit/excep_info.h"
#include "win32/toolkit/server_lifetime.h"
#include "win32_test_support.h"

namespace lumo::win32 {
namespace {

using host::Arg;
using host::In;
using host::Out;
using host::Variant;
using testing::ComApartment;
using testing::FakeObject;
using testing::ForeignDispatch;
using testing::IdOf;
using testing::ScriptedDispatch;

// An arbitrary failure code that none of the adapters produce themselves, so finding it proves a
// code was carried through unchanged.
constexpr HRESULT kGone = static_cast<HRESULT>(0x80041234);

// The fake host objects most tests share.
struct Fakes {
    // root exposes child as its Child property, so tests can check that an object in a result
    // arrives as the same shared_ptr.
    std::shared_ptr<FakeObject> root = std::make_shared<FakeObject>();
    std::shared_ptr<FakeObject> child = std::make_shared<FakeObject>();

    Fakes() {
        child->Property(u"Handle", Variant(u"2A"));
        root->Property(u"Name", Variant(u"Layer0"))
            .Property(u"Child", Variant(host::DispatchPtr(child)))
            .Method(u"Sub", [](std::span<Arg> a) { return Variant(a[0].value.AsInt() - a[1].value.AsInt()); })
            .Method(u"Refresh", [](std::span<Arg>) { return Variant(u"refreshed"); })
            .Method(u"GetEntity",
                    [this](std::span<Arg> a) {
                        // GetEntity takes its arguments in natural order: two out slots first,
                        // then the prompt at index 2.
                        lastPrompt = a[2].value.AsString();
                        // A method hands back out arguments by writing a[i].value, and the
                        // adapters must carry these writes back to the caller's references.
                        a[0].value = Variant(host::DispatchPtr(child));
                        a[1].value = Variant(host::Point{1, 2, 0});
                        return Variant();
                    })
            .Method(u"Fill",
                    [](std::span<Arg> a) {
                        // Fill reads and rewrites both arguments, which tests in/out references:
                        // "in" becomes "in!" and 21 becomes 42.
                        a[0].value = Variant(a[0].value.AsString() + u"!");
                        a[1].value = Variant(a[1].value.AsInt() * 2);
                        return Variant();
                    })
            .Method(u"Fail", [](std::span<Arg>) -> Variant { throw host::AutomationError(kGone, u"Gone"); })
            .Method(u"Crash", [](std::span<Arg>) -> Variant { throw std::runtime_error("boom"); })
            .Method(u"Quiet", [](std::span<Arg>) -> Variant { throw host::AutomationError(S_FALSE, u"not a failure"); });
    }
    // Set by GetEntity; the lambda captures this, so a copy of a Fakes would still have its root
    // write to the original.
    std::u16string lastPrompt;
};

// Invoke with arguments given in natural order (reversed here as Invoke wants them).
struct RawCall {
    // Starts as a failure, so a check for S_OK fails if Invoke was never reached.
    HRESULT hr = E_FAIL;
    UniqueVariant result;
    ExcepInfo excep;
    // 99 is beyond every argument count used here, so an expected 0 or 2 shows that Invoke really
    // set it.
    UINT argErr = 99;
};

// args is taken by value and reversed because DISPPARAMS lists arguments last to first: {I4(10),
// I4(3)} for Sub travels as rgvarg {3, 10}. The copy shares any BSTRs with the caller's VARIANTs,
// so the caller still clears them.
void Invoke(IDispatch& object, DISPID id, WORD flags, std::vector<VARIANT> args, RawCall& call, bool withExcep = true) {
    std::reverse(args.begin(), args.end());
    DISPID put = DISPID_PROPERTYPUT;
    const bool isPut = (flags & DISPATCH_PROPERTYPUT) != 0;
    // A property put must name its single value DISPID_PROPERTYPUT, and an empty list passes null
    // rather than a pointer to no elements.
    DISPPARAMS params{args.empty() ? nullptr : args.data(), isPut ? &put : nullptr, static_cast<UINT>(args.size()), isPut ? 1u : 0u};
    // With withExcep false the EXCEPINFO is null, and the tests expect the failure's scode to come
    // back as the HRESULT itself.
    call.hr = object.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, call.result.put(), withExcep ? &call.excep.info : nullptr, &call.argErr);
}

// The VARIANT owns a newly allocated BSTR, which the caller must clear or free.
VARIANT Bstr(const wchar_t* text) {
    VARIANT v;
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = ::SysAllocString(text);
    return v;
}
VARIANT I4(LONG value) {
    VARIANT v;
    V_VT(&v) = VT_I4;
    V_I4(&v) = value;
    return v;
}

// ---- (b) Our Dispatch seen through IDispatch ----

class ComObjectFromDispatchTest : public ::testing::Test {
protected:
    // Declared first, so COM is initialized before com is made and torn down only after com is
    // released, since members are destroyed in reverse order.
    ComApartment apartment;
    Fakes fakes;
    ComPtr<IDispatch> com = ComObjectFromDispatch(fakes.root);
};

// Names match in any case, and a name keeps its DISPID across lookups. With two names the member
// is resolved while the unknown parameter name gets DISPID_UNKNOWN, and the call as a whole still
// fails.
TEST_F(ComObjectFromDispatchTest, GivesEachNameOneDispidInAnyCase) {
    const DISPID name = IdOf(*com.get(), L"Name");
    EXPECT_EQ(IdOf(*com.get(), L"NAME"), name);
    EXPECT_EQ(IdOf(*com.get(), L"name"), name);
    EXPECT_NE(IdOf(*com.get(), L"Sub"), name);
    EXPECT_EQ(IdOf(*com.get(), L"Name"), name);

    std::wstring unknown = L"Nothing";
    std::wstring param = L"value";
    LPOLESTR names[] = {unknown.data(), param.data()};
    DISPID ids[2] = {0, 0};
    EXPECT_EQ(com->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], DISPID_UNKNOWN);
    names[0] = const_cast<LPOLESTR>(L"Sub");
    EXPECT_EQ(com->GetIDsOfNames(IID_NULL, names, 2, LOCALE_USER_DEFAULT, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], IdOf(*com.get(), L"Sub"));
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
}

TEST_F(ComObjectFromDispatchTest, RoutesInvokeByItsFlags) {
    struct Case {
        const wchar_t* member;
        WORD flags;
        std::vector<VARIANT> args;
        std::vector<std::u16string> log;
        Variant result;
    };
    // METHOD|PROPERTYGET on a property only gets it, but on a method it tries the get and then
    // calls. A plain get with arguments on a method calls it, so Sub with 1 and 3 gives -2. The
    // put comes last and leaves Name as Walls.
    const Case cases[] = {
        {L"Name", DISPATCH_PROPERTYGET, {}, {u"get Name"}, Variant(u"Layer0")},
        {L"Name", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, {u"get Name"}, Variant(u"Layer0")},
        {L"Refresh", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, {u"get Refresh", u"call Refresh"}, Variant(u"refreshed")},
        {L"Refresh", DISPATCH_METHOD, {}, {u"call Refresh"}, Variant(u"refreshed")},
        {L"Sub", DISPATCH_METHOD, {I4(10), I4(3)}, {u"call Sub"}, Variant(std::int32_t{7})},
        {L"Sub", DISPATCH_PROPERTYGET, {I4(1), I4(3)}, {u"call Sub"}, Variant(std::int32_t{-2})},
        {L"Name", DISPATCH_PROPERTYPUT, {Bstr(L"Walls")}, {u"put Name"}, Variant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member, c.member + wcslen(c.member)) + " flags " + std::to_string(c.flags));
        // The fake keeps logging across calls on the same root, so each case starts from an empty
        // log.
        fakes.root->log.clear();
        RawCall call;
        Invoke(*com.get(), IdOf(*com.get(), c.member), c.flags, c.args, call);
        ASSERT_EQ(call.hr, S_OK);
        EXPECT_EQ(fakes.root->log, c.log);
        EXPECT_EQ(FromComVariant(call.result.get()), c.result);
        // Only the Bstr argument owns memory; clearing the shallow copy frees that BSTR once, and
        // the case table is not read again.
        for (auto v : c.args) ::VariantClear(&v);
    }
    EXPECT_EQ(fakes.root->Value(u"Name"), Variant(u"Walls"));
}

// A VARIANT reference takes whatever type the method writes, here a dispatch and a VT_R8 array for
// the point, while a typed reference keeps its declared type and gets its new value in place.
TEST_F(ComObjectFromDispatchTest, WritesOutArgumentsThroughTheirReferences) {
    // VARIANT references, as script engines pass them.
    UniqueVariant entity;
    UniqueVariant point;
    std::vector<VARIANT> args(3);
    // The references point at entity and point, which outlive the call; after the reversal in
    // Invoke, GetEntity sees them at indices 0 and 1 and the prompt at 2.
    V_VT(&args[0]) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&args[0]) = &entity.get();
    V_VT(&args[1]) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&args[1]) = &point.get();
    args[2] = Bstr(L"Select text:");
    RawCall call;
    Invoke(*com.get(), IdOf(*com.get(), L"GetEntity"), DISPATCH_METHOD, args, call);
    ::VariantClear(&args[2]);
    ASSERT_EQ(call.hr, S_OK);
    EXPECT_EQ(fakes.lastPrompt, u"Select text:");
    ASSERT_EQ(V_VT(&entity.get()), VT_DISPATCH);
    EXPECT_EQ(FromComVariant(entity.get()).AsDispatch(), fakes.child);
    // A point comes out as a VT_R8 safe array, and FromComVariant reads it back as the same Point.
    EXPECT_EQ(V_VT(&point.get()), VT_ARRAY | VT_R8);
    EXPECT_EQ(FromComVariant(point.get()).AsPoint(), (host::Point{1, 2, 0}));

    // Typed references, as compiled callers pass them; the old string is replaced.
    BSTR text = ::SysAllocString(L"in");
    LONG number = 21;
    std::vector<VARIANT> typed(2);
    V_VT(&typed[0]) = VT_BYREF | VT_BSTR;
    V_BSTRREF(&typed[0]) = &text;
    V_VT(&typed[1]) = VT_BYREF | VT_I4;
    V_I4REF(&typed[1]) = &number;
    RawCall fill;
    Invoke(*com.get(), IdOf(*com.get(), L"Fill"), DISPATCH_METHOD, typed, fill);
    ASSERT_EQ(fill.hr, S_OK);
    EXPECT_EQ(FromBstr(text), u"in!");
    EXPECT_EQ(number, 42);
    ::SysFreeString(text);
}

// With an EXCEPINFO the HRESULT is DISP_E_EXCEPTION, and the scode carries the error: an
// AutomationError's own code, E_UNEXPECTED with what() for another std::exception, and E_FAIL in
// place of a non-failure code. Without one, that same scode is returned directly.
TEST_F(ComObjectFromDispatchTest, ReportsExceptionsAsDispExceptions) {
    struct Case {
        const wchar_t* member;
        HRESULT scode;
        std::u16string description;
    };
    const Case cases[] = {
        {L"Fail", kGone, u"Gone"},
        {L"Crash", E_UNEXPECTED, u"boom"},
        {L"Quiet", E_FAIL, u"not a failure"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member, c.member + wcslen(c.member)));
        RawCall call;
        Invoke(*com.get(), IdOf(*com.get(), c.member), DISPATCH_METHOD, {}, call);
        EXPECT_EQ(call.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(call.excep.info.scode, c.scode);
        EXPECT_EQ(FromBstr(call.excep.info.bstrDescription), c.description);
        RawCall bare;
        Invoke(*com.get(), IdOf(*com.get(), c.member), DISPATCH_METHOD, {}, bare, false);
        EXPECT_EQ(bare.hr, c.scode);
    }
}

TEST_F(ComObjectFromDispatchTest, RefusesMalformedCalls) {
    const DISPID name = IdOf(*com.get(), L"Name");
    const DISPID sub = IdOf(*com.get(), L"Sub");
    // Both are plain I4 values that own nothing, so they are never cleared.
    VARIANT args[2] = {I4(1), I4(2)};
    VARIANT record;
    ::VariantInit(&record);
    // A VT_RECORD with no record behind it serves as an argument the conversion refuses.
    V_VT(&record) = VT_RECORD;
    VARIANT mixed[2] = {record, I4(2)};  // rgvarg order: the record is the last argument
    DISPID put = DISPID_PROPERTYPUT;
    // A named DISPID other than DISPID_PROPERTYPUT, for the case of named arguments on a method
    // call.
    DISPID other = 5;
    struct Case {
        const char* name;
        DISPID id;
        REFIID iid;
        WORD flags;
        DISPPARAMS params;
        HRESULT expected;
    };
    const Case cases[] = {
        {"UnknownDispid", 999, IID_NULL, DISPATCH_METHOD, {nullptr, nullptr, 0, 0}, DISP_E_MEMBERNOTFOUND},
        {"NotIidNull", name, IID_IDispatch, DISPATCH_PROPERTYGET, {nullptr, nullptr, 0, 0}, DISP_E_UNKNOWNINTERFACE},
        {"PutWithoutNamedArgument", name, IID_NULL, DISPATCH_PROPERTYPUT, {args, nullptr, 1, 0}, DISP_E_PARAMNOTFOUND},
        {"PutWithTwoValues", name, IID_NULL, DISPATCH_PROPERTYPUT, {args, &put, 2, 1}, DISP_E_BADPARAMCOUNT},
        {"NamedArguments", sub, IID_NULL, DISPATCH_METHOD, {args, &other, 2, 1}, DISP_E_NONAMEDARGS},
        {"NoKindOfCall", sub, IID_NULL, 0, {args, nullptr, 2, 0}, E_INVALIDARG},
        {"Unconvertible", sub, IID_NULL, DISPATCH_METHOD, {mixed, nullptr, 2, 0}, DISP_E_TYPEMISMATCH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DISPPARAMS params = c.params;
        UINT argErr = 99;
        // Result and EXCEPINFO are null, so each refusal must come without either pointer.
        EXPECT_EQ(com->Invoke(c.id, c.iid, LOCALE_USER_DEFAULT, c.flags, &params, nullptr, nullptr, &argErr), c.expected);
        if (c.expected == DISP_E_TYPEMISMATCH) {
            // argErr counts positions in rgvarg, so the record at rgvarg[0] reports 0 even though
            // it is the second argument in natural order.
            EXPECT_EQ(argErr, 0u);
        }
    }
}

// A dispatch in a result goes out as a COM wrapper that can be called in turn. After the move, the
// wrapper holds the only strong reference to lone, so releasing it at the end of the block must
// destroy the wrapper and free the FakeObject.
TEST_F(ComObjectFromDispatchTest, WrapsObjectsInResultsAndKeepsTheDispatchAlive) {
    RawCall call;
    Invoke(*com.get(), IdOf(*com.get(), L"Child"), DISPATCH_PROPERTYGET, {}, call);
    ASSERT_EQ(call.hr, S_OK);
    ASSERT_EQ(V_VT(&call.result.get()), VT_DISPATCH);
    // A plain reference into call.result, which keeps the object alive while call is in scope.
    IDispatch& child = *V_DISPATCH(&call.result.get());
    RawCall handle;
    Invoke(child, IdOf(child, L"Handle"), DISPATCH_PROPERTYGET, {}, handle);
    EXPECT_EQ(FromComVariant(handle.result.get()), Variant(u"2A"));

    // Read as a difference, so wrappers made earlier in the test, such as the child, do not
    // matter.
    const long before = LiveObjectCount();
    std::weak_ptr<FakeObject> watch;
    {
        auto lone = std::make_shared<FakeObject>();
        watch = lone;
        ComPtr<IDispatch> wrapper = ComObjectFromDispatch(std::move(lone));
        EXPECT_EQ(LiveObjectCount(), before + 1);
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(LiveObjectCount(), before);
}

// ---- (a) A COM object seen as our Dispatch ----

TEST(DispatchFromComObject, CallsInvokeAsItIsMeantToBeCalled) {
    // The handler answers 5 to every call and, for the three-argument Pick, replaces what is
    // behind the by-reference first argument with a string.
    const ComApartment apartment;
    auto* raw = new ScriptedDispatch({L"Name", L"Pick"}, [](WORD, DISPPARAMS& params, VARIANT* result, EXCEPINFO*) {
        // The out argument is the first in natural order, so the last in rgvarg.
        if (params.cArgs == 3) {
            VARIANT& out = params.rgvarg[2];
            EXPECT_EQ(V_VT(&out), VT_BYREF | VT_VARIANT);
            EXPECT_EQ(V_VT(V_VARIANTREF(&out)), VT_I4);  // the value it had on entry
            ::VariantClear(V_VARIANTREF(&out));
            *V_VARIANTREF(&out) = Bstr(L"picked");
        }
        if (result != nullptr) *result = I4(5);
        return S_OK;
    });
    // Attach takes over the reference from new, so raw stays valid while object lives; Clone gives
    // the adapter its own reference.
    ComPtr<IDispatch> object = ComPtr<IDispatch>::Attach(raw);
    const host::DispatchPtr d = DispatchFromComObject(object.Clone());

    EXPECT_TRUE(d->HasMember(u"NAME"));
    EXPECT_FALSE(d->HasMember(u"Nothing"));
    EXPECT_EQ(d->Get(u"name"), Variant(std::int32_t{5}));
    d->Put(u"Name", Variant(u"Walls"));
    // The first argument starts as the I4 value 1 and goes by reference, so the handler sees VT_I4
    // behind it and the call writes back "picked".
    std::array<Arg, 3> args{Arg{Variant(std::int32_t{1}), true, false}, In(Variant(u"two")), In(Variant(3.0))};
    EXPECT_EQ(d->CallMember(u"Pick", args), Variant(std::int32_t{5}));
    EXPECT_EQ(args[0].value, Variant(u"picked"));

    // Get goes as PROPERTYGET with no arguments, and Put as a BSTR named DISPID_PROPERTYPUT. The
    // method goes with its arguments reversed: 3.0 first as VT_R8, and the reference last.
    ASSERT_EQ(raw->invokes.size(), 3u);
    EXPECT_EQ(raw->invokes[0].flags, DISPATCH_PROPERTYGET);
    EXPECT_TRUE(raw->invokes[0].argTypes.empty());
    EXPECT_EQ(raw->invokes[1].flags, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(raw->invokes[1].argTypes, std::vector<VARTYPE>{VT_BSTR});
    EXPECT_EQ(raw->invokes[1].named, std::vector<DISPID>{DISPID_PROPERTYPUT});
    EXPECT_EQ(raw->invokes[2].id, 2);
    EXPECT_EQ(raw->invokes[2].flags, DISPATCH_METHOD);
    EXPECT_EQ(raw->invokes[2].argTypes, (std::vector<VARTYPE>{VT_R8, VT_BSTR, VT_BYREF | VT_VARIANT}));
    // "Name" in three spellings, "Nothing" and "Pick": each asked for once.
    EXPECT_EQ(raw->nameLookups, 3);
}

// A Call goes first as DISPATCH_METHOD; when that is refused and arguments are present, it is
// tried once more as an indexed property get, so Item gives "first" on the second Invoke.
TEST(DispatchFromComObject, CallsAnIndexedPropertyAsAPropertyWhenItIsNoMethod) {
    const ComApartment apartment;
    auto* raw = new ScriptedDispatch({L"Item", L"Delete"}, [](WORD flags, DISPPARAMS&, VARIANT* result, EXCEPINFO*) {
        if (flags != DISPATCH_PROPERTYGET) return DISP_E_MEMBERNOTFOUND;
        *result = Bstr(L"first");
        return S_OK;
    });
    const host::DispatchPtr d = DispatchFromComObject(ComPtr<IDispatch>::Attach(raw));
    EXPECT_EQ(d->Call(u"Item", {Variant(std::int32_t{0})}), Variant(u"first"));
    ASSERT_EQ(raw->invokes.size(), 2u);
    EXPECT_EQ(raw->invokes[0].flags, DISPATCH_METHOD);
    EXPECT_EQ(raw->invokes[1].flags, DISPATCH_PROPERTYGET);
    // Without arguments there is no second try, and the failure is the method's.
    try {
        d->Call(u"Delete");
        ADD_FAILURE() << "no error";
    } catch (const host::AutomationError& e) {
        EXPECT_EQ(e.code(), DISP_E_MEMBERNOTFOUND);
    }
    EXPECT_EQ(raw->invokes.size(), 3u);
}

// Each way COM reports a failure becomes an AutomationError: an EXCEPINFO filled at once or
// through pfnDeferredFillIn, or a plain failing HRESULT. Where no text is given, the message must
// still contain the member name.
TEST(DispatchFromComObject, TurnsFailuresIntoAutomationErrors) {
    const ComApartment apartment;
    struct Case {
        const char* name;
        ScriptedDispatch::OnInvoke onInvoke;
        HRESULT code;
        std::u16string message;  // a part of it
    };
    const Case cases[] = {
        {"Exception",
         [](WORD, DISPPARAMS&, VARIANT*, EXCEPINFO* e) {
             e->scode = kGone;
             e->bstrDescription = ::SysAllocString(L"Gone");
             return DISP_E_EXCEPTION;
         },
         kGone, u"Gone"},
        {"DeferredFillIn",
         [](WORD, DISPPARAMS&, VARIANT*, EXCEPINFO* e) {
             // Only after the adapter calls pfnDeferredFillIn do the scode and description hold
             // anything.
             e->pfnDeferredFillIn = [](EXCEPINFO* info) -> HRESULT {
                 info->scode = kGone;
                 info->bstrDescription = ::SysAllocString(L"Filled in later");
                 return S_OK;
             };
             return DISP_E_EXCEPTION;
         },
         kGone, u"Filled in later"},
        {"ExceptionWithoutText",
         [](WORD, DISPPARAMS&, VARIANT*, EXCEPINFO* e) {
             e->scode = kGone;
             return DISP_E_EXCEPTION;
         },
         kGone, u"Update"},
        {"PlainFailure", [](WORD, DISPPARAMS&, VARIANT*, EXCEPINFO*) { return DISP_E_TYPEMISMATCH; }, DISP_E_TYPEMISMATCH, u"Update"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object with a single member for each case, so its handler alone decides the
        // failure.
        const host::DispatchPtr d = DispatchFromComObject(ComPtr<IDispatch>::Attach(new ScriptedDispatch({L"Update"}, c.onInvoke)));
        try {
            d->Call(u"Update");
            ADD_FAILURE() << "no error";
        } catch (const host::AutomationError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_NE(e.message().find(c.message), std::u16string::npos);
        }
    }
    // An object that knows no names at all, so the failure comes from the name lookup and must
    // mention the missing name.
    const host::DispatchPtr d = DispatchFromComObject(ComPtr<IDispatch>::Attach(new ScriptedDispatch({}, nullptr)));
    try {
        d->Get(u"Missing");
        ADD_FAILURE() << "no error";
    } catch (const host::AutomationError& e) {
        EXPECT_EQ(e.code(), DISP_E_UNKNOWNNAME);
        EXPECT_NE(e.message().find(u"Missing"), std::u16string::npos);
    }
}

// ---- Both composed: our Dispatch -> COM -> our Dispatch ----

class ComposedAdapters : public ::testing::Test {
protected:
    ComApartment apartment;
    Fakes fakes;
    // The foreign layer keeps the outer adapter from unwrapping the inner one.
    ComPtr<IDispatch> foreign = ForeignDispatch::Wrap(ComObjectFromDispatch(fakes.root));
    // Clone gives the adapter its own reference; foreign is kept so the tests can compare
    // identities.
    host::DispatchPtr d = DispatchFromComObject(foreign.Clone());
};

TEST_F(ComposedAdapters, CarryGetPutAndCalls) {
    // ComObjectBehind must be the foreign layer itself, which shows that the adapter did not reach
    // through to the inner wrapper.
    ASSERT_EQ(ComObjectBehind(*d), foreign.get());
    EXPECT_TRUE(d->HasMember(u"name"));
    EXPECT_FALSE(d->HasMember(u"Nothing"));
    EXPECT_EQ(d->Get(u"Name"), Variant(u"Layer0"));
    d->Put(u"NAME", Variant(u"Walls"));
    EXPECT_EQ(fakes.root->Value(u"Name"), Variant(u"Walls"));
    EXPECT_EQ(d->Call(u"Sub", {Variant(std::int32_t{10}), Variant(std::int32_t{3})}), Variant(std::int32_t{7}));
    // An object in a result: our own wrapper underneath, so it arrives as the original.
    EXPECT_EQ(d->Get(u"Child").AsDispatch(), fakes.child);
}

TEST_F(ComposedAdapters, CarryOutArguments) {
    // The host wrappers' own call: two out arguments, then the prompt.
    const host::Pick pick = host::IAcadUtility(d).GetEntity(u"Select text:");
    EXPECT_EQ(fakes.lastPrompt, u"Select text:");
    EXPECT_EQ(pick.entity.object(), fakes.child);
    EXPECT_EQ(pick.point, (host::Point{1, 2, 0}));

    // Both values go in and out across both crossings: "x" becomes "x!" and 4 becomes 8.
    std::array<Arg, 2> args{Arg{Variant(u"x"), true, false}, Arg{Variant(std::int32_t{4}), true, false}};
    d->CallMember(u"Fill", args);
    EXPECT_EQ(args[0].value, Variant(u"x!"));
    EXPECT_EQ(args[1].value, Variant(std::int32_t{8}));
}

// The error crosses as DISP_E_EXCEPTION with an EXCEPINFO and becomes an AutomationError again,
// with its message exactly "Gone" and nothing appended.
TEST_F(ComposedAdapters, CarryAnAutomationErrorAsHresultAndDescription) {
    try {
        d->Call(u"Fail");
        ADD_FAILURE() << "no error";
    } catch (const host::AutomationError& e) {
        EXPECT_EQ(e.code(), kGone);
        EXPECT_EQ(e.message(), u"Gone");
    }
}

// Round trips unwrap rather than add a layer: our Dispatch turned into COM and back is the same
// shared_ptr, and d, which wraps foreign, turned into COM again is foreign itself. Null passes
// through as null both ways.
TEST_F(ComposedAdapters, UnwrapInsteadOfWrappingTwice) {
    EXPECT_EQ(DispatchFromComObject(ComObjectFromDispatch(fakes.root)), fakes.root);
    EXPECT_EQ(ComObjectFromDispatch(d).get(), foreign.get());
    EXPECT_EQ(DispatchFromComObject(nullptr), nullptr);
    EXPECT_FALSE(ComObjectFromDispatch(nullptr));
}

// ---- A COM object served from a type library, with typed out parameters ----

struct ITestEntity : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Handle(BSTR* handle) = 0;
};
// The methods are declared in the type library's order, because the library's Invoke reaches them
// by vtable position.
struct ITestUtility : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE GetEntity(ITestEntity** entity, VARIANT* point, VARIANT prompt) = 0;
    virtual HRESULT STDMETHODCALLTYPE Scale(double* value, BSTR* text, LONG* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE Fail(LONG code, BSTR message) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSubEntity(IDispatch** entity, VARIANT* point, VARIANT* matrix, VARIANT* context, VARIANT prompt) = 0;
};
// These must equal the interface GUIDs in the test type library, because GetTypeInfoOfGuid looks
// them up there.
constexpr GUID kIidITestEntity = {0x24241728, 0xf1ca, 0x462b, {0x89, 0x89, 0x78, 0xd7, 0xab, 0x5b, 0x86, 0xa8}};
constexpr GUID kIidITestUtility = {0x33f5ec43, 0x926e, 0x4a3b, {0xaa, 0x2a, 0xf8, 0xe2, 0x49, 0x3f, 0x85, 0x37}};

// dispatchView is the dispinterface that GetTypeInfo hands out; interfaceView is the vtable
// interface behind it, used for name lookup and for Invoke.
struct TypeInfoViews {
    ComPtr<ITypeInfo> dispatchView;
    ComPtr<ITypeInfo> interfaceView;
};

// Loads the built library without registering it and finds the dispinterface by IID. Index -1 of
// GetRefTypeOfImplType then leads to the dual interface behind it. A library that fails to load
// records a failure and leaves both views empty.
TypeInfoViews LoadTestTypeInfo(REFIID iid) {
    TypeInfoViews out;
    ComPtr<ITypeLib> library;
    EXPECT_EQ(::LoadTypeLibEx(testing::BuiltFile(LUMO_TEST_HOST_TLB).c_str(), REGKIND_NONE, library.put()), S_OK);
    if (!library) return out;
    EXPECT_EQ(library->GetTypeInfoOfGuid(iid, out.dispatchView.put()), S_OK);
    HREFTYPE href = 0;
    EXPECT_EQ(out.dispatchView->GetRefTypeOfImplType(static_cast<UINT>(-1), &href), S_OK);
    EXPECT_EQ(out.dispatchView->GetRefTypeInfo(href, out.interfaceView.put()), S_OK);
    return out;
}

// IDispatch from the type library, as ATL's IDispatchImpl does it.
template <typename Interface>
class TypeLibraryObject : public testing::TestComObject<Interface> {
public:
    TypeLibraryObject(REFIID iid) : iid_(iid), info_(LoadTestTypeInfo(iid)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override {
        // Each of the three IIDs gets the same pointer, and each success adds a reference that the
        // caller releases.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, iid_)) {
            *out = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // GetTypeInfo below answers even when this reports 0, so only callers that check the count see
    // no types.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) noexcept override {
        *count = publishesTypes ? 1 : 0;
        return S_OK;
    }
    // False: a host whose Invoke still checks the declared types but that gives no type
    // information out.
    bool publishesTypes = true;
    // CopyTo adds a reference for the caller; the index and locale are ignored because there is
    // only one type info.
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) noexcept override { return info_.dispatchView.CopyTo(info); }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) noexcept override {
        // DispGetIDsOfNames ignores case, so "scale" finds Scale and gets the DISPID the library
        // declares.
        return ::DispGetIDsOfNames(info_.interfaceView.get(), names, count, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                                     UINT* argErr) noexcept override {
        // ITypeInfo::Invoke checks each argument against the declared parameter type, coerces
        // where it can and calls the vtable method, so the declared types hold whatever the caller
        // sends.
        return info_.interfaceView->Invoke(static_cast<Interface*>(this), id, flags, params, result, excep, argErr);
    }

private:
    // Kept so QueryInterface can also answer the interface's own IID.
    GUID iid_;
    TypeInfoViews info_;
};

class TestEntity final : public TypeLibraryObject<ITestEntity> {
public:
    TestEntity() : TypeLibraryObject(kIidITestEntity) {}
    HRESULT STDMETHODCALLTYPE get_Handle(BSTR* handle) noexcept override {
        *handle = ::SysAllocString(L"2A");
        return S_OK;
    }
};

class TestUtility final : public TypeLibraryObject<ITestUtility> {
public:
    TestUtility() : TypeLibraryObject(kIidITestUtility) {}
    HRESULT STDMETHODCALLTYPE GetEntity(ITestEntity** entity, VARIANT* point, VARIANT prompt) noexcept override {
        // A prompt that is not a string is recorded as "?", so a test can tell.
        lastPrompt = V_VT(&prompt) == VT_BSTR ? FromBstr(V_BSTR(&prompt)) : u"?";
        *entity = new TestEntity();
        // release hands the VARIANT's contents to *point without clearing them.
        UniqueVariant p = ToComVariant(Variant(host::Point{1, 2, 0}));
        *point = p.release();
        return S_OK;
    }
    // Works on all three in/out values in place: 1.25 becomes 2.5, "ab" becomes "abab" and 3
    // becomes 6; the old BSTR is freed before the new one is stored.
    HRESULT STDMETHODCALLTYPE Scale(double* value, BSTR* text, LONG* count) noexcept override {
        *value *= 2;
        const std::u16string twice = FromBstr(*text) + FromBstr(*text);
        ::SysFreeString(*text);
        *text = AllocBstr(twice);
        *count *= 2;
        return S_OK;
    }
    // Reports failure the way many COM servers do, with thread error info holding the text and the
    // code as the HRESULT; the test expects the adapter to surface both.
    HRESULT STDMETHODCALLTYPE Fail(LONG code, BSTR message) noexcept override {
        ComPtr<ICreateErrorInfo> create;
        ::CreateErrorInfo(create.put());
        create->SetDescription(message);
        ComPtr<IErrorInfo> info;
        // SetErrorInfo takes an IErrorInfo, so the creator is queried for one; if that fails, info
        // stays null and no text is set.
        static_cast<void>(create.QueryTo(IID_IErrorInfo, info));
        ::SetErrorInfo(0, info.get());
        return static_cast<HRESULT>(code);
    }
    HRESULT STDMETHODCALLTYPE GetSubEntity(IDispatch** entity, VARIANT* point, VARIANT* matrix, VARIANT* context, VARIANT prompt) noexcept override {
        lastPrompt = V_VT(&prompt) == VT_BSTR ? FromBstr(V_BSTR(&prompt)) : u"?";
        *entity = new TestEntity();
        *point = ToComVariant(Variant(host::Point{21, 20, 0})).release();
        // The identity, as a two-dimensional safe array.
        SAFEARRAYBOUND bounds[2] = {{4, 0}, {4, 0}};
        SAFEARRAY* m = ::SafeArrayCreate(VT_R8, 2, bounds);
        for (LONG i = 0; i < 4; ++i) {
            for (LONG j = 0; j < 4; ++j) {
                // The index is {row, column}, so 1.0 lands on the diagonal; items 0 and 5 are 1.0
                // and item 1 is 0.0 whichever order the array is flattened in, since the identity
                // is symmetric.
                LONG at[2] = {i, j};
                double value = i == j ? 1.0 : 0.0;
                ::SafeArrayPutElement(m, at, &value);
            }
        }
        V_VT(matrix) = VT_ARRAY | VT_R8;
        V_ARRAY(matrix) = m;
        // The block reference's object id, a 64-bit integer.
        SAFEARRAY* ids = ::SafeArrayCreateVector(VT_I8, 0, 1);
        LONG first = 0;
        // An arbitrary value wider than 32 bits, so any narrowing on the way would show.
        LONGLONG id = 0x7FF6A0001230LL;
        ::SafeArrayPutElement(ids, &first, &id);
        V_VT(context) = VT_ARRAY | VT_I8;
        V_ARRAY(context) = ids;
        return S_OK;
    }
    std::u16string lastPrompt;
};

// GetEntity's first parameter is ITestEntity**, so the adapter must pass a typed object reference
// learned from the type information, and the entity it returns can be called in turn.
TEST(DispatchFromTypeLibraryObject, PassesOutArgumentsAsTheTypesTheParametersDeclare) {
    const ComApartment apartment;
    auto* raw = new TestUtility();
    const host::DispatchPtr utility = DispatchFromComObject(ComPtr<IDispatch>::Attach(raw));

    std::array<Arg, 3> pick{Out(), Out(), In(Variant(u"Select text:"))};
    utility->CallMember(u"GetEntity", pick);
    EXPECT_EQ(raw->lastPrompt, u"Select text:");
    const host::DispatchPtr entity = pick[0].value.AsDispatch();
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->Get(u"Handle"), Variant(u"2A"));
    EXPECT_EQ(pick[1].value.AsPoint(), (host::Point{1, 2, 0}));

    // 1.25 doubles exactly to 2.5, so comparing the doubles for equality is sound.
    std::array<Arg, 3> scale{Arg{Variant(1.25), true, false}, Arg{Variant(u"ab"), true, false}, Arg{Variant(std::int32_t{3}), true, false}};
    utility->CallMember(u"scale", scale);
    EXPECT_EQ(scale[0].value, Variant(2.5));
    EXPECT_EQ(scale[1].value, Variant(u"abab"));
    EXPECT_EQ(scale[2].value, Variant(std::int32_t{6}));
}

TEST(DispatchFromTypeLibraryObject, ReadsTheErrorInformationOfAFailedMethod) {
    const ComApartment apartment;
    const host::DispatchPtr utility = DispatchFromComObject(ComPtr<IDispatch>::Attach(new TestUtility()));
    try {
        // kGone travels as a signed 32-bit value, because Fail's parameter is a LONG.
        utility->Call(u"Fail", {Variant(static_cast<std::int32_t>(kGone)), Variant(u"Gone")});
        ADD_FAILURE() << "no error";
    } catch (const host::AutomationError& e) {
        EXPECT_EQ(e.code(), kGone);
        EXPECT_EQ(e.message(), u"Gone");
    }
}

// The CAD program fills all four out arguments of GetSubEntity: the matrix is a 4x4 array, the
// context an array of 64-bit ids. What the caller does not read is left as it came; read, any
// of these shapes converts.
TEST(DispatchFromTypeLibraryObject, TakesGetSubEntityWithItsMatrixAndObjectIds) {
    const ComApartment apartment;
    auto* raw = new TestUtility();
    const host::DispatchPtr utility = DispatchFromComObject(ComPtr<IDispatch>::Attach(raw));

    // The host wrapper reads only the entity and the point; the matrix and context slots it leaves
    // alone.
    const host::Pick pick = host::IAcadUtility(utility).GetSubEntity(u"Select block attribute:");
    EXPECT_EQ(raw->lastPrompt, u"Select block attribute:");
    ASSERT_TRUE(pick.entity);
    EXPECT_EQ(pick.entity.Handle(), u"2A");
    EXPECT_EQ(pick.point, (host::Point{21, 20, 0}));

    // Read directly, all five slots come back: the matrix as a 4x4 array and the context as 64-bit
    // ids.
    std::array<Arg, 5> all{Out(), Out(), Out(), Out(), In(Variant(u"again"))};
    utility->CallMember(u"GetSubEntity", all);
    const host::VariantArray& matrix = all[2].value.AsArray();
    // The items are flattened, so a row four wide puts the second diagonal element at index 5.
    EXPECT_EQ(matrix.shape, (std::vector<std::size_t>{4, 4}));
    ASSERT_EQ(matrix.items.size(), 16u);
    EXPECT_EQ(matrix.items[0], Variant(1.0));
    EXPECT_EQ(matrix.items[5], Variant(1.0));
    EXPECT_EQ(matrix.items[1], Variant(0.0));
    EXPECT_EQ(all[3].value, Variant::Int64Array({0x7FF6A0001230LL}));
}

// A host whose Invoke checks the declared types but publishes no type information: the object
// first goes as a VARIANT reference, is refused at its slot, and goes once more as an object
// reference.
TEST(DispatchFromTypeLibraryObject, RetriesARefusedOutReferenceWithTheOtherForm) {
    const ComApartment apartment;
    auto* raw = new TestUtility();
    // The adapter now cannot learn that the first parameter is ITestEntity**.
    raw->publishesTypes = false;
    const host::DispatchPtr utility = DispatchFromComObject(ComPtr<IDispatch>::Attach(raw));
    // This succeeds only if the adapter, refused with DISP_E_TYPEMISMATCH at the entity slot,
    // repeats the call with an object reference there.
    const host::Pick pick = host::IAcadUtility(utility).GetEntity(u"Select text:");
    ASSERT_TRUE(pick.entity);
    EXPECT_EQ(pick.entity.Handle(), u"2A");
    EXPECT_EQ(pick.point, (host::Point{1, 2, 0}));
}

// Our Dispatch as a COM object with published type information: GetTypeInfo gives it, and a
// VARIANT reference at an "[out] IDispatch**" parameter is refused as a type library's Invoke
// refuses it; the adapter, reading the type information, passes the typed reference.
TEST(ComObjectFromDispatchWithTypes, PublishesTypeInformationAndChecksTypedReferences) {
    const ComApartment apartment;
    const TypeInfoViews views = LoadTestTypeInfo(kIidITestUtility);
    ASSERT_TRUE(views.dispatchView);
    ITypeInfo* utilityType = views.dispatchView.get();
    // Every dispatch gets the utility's type info, and Copy adds a reference for each call.
    PublishTypeInformation([utilityType](const host::Dispatch&) { return ComPtr<ITypeInfo>::Copy(utilityType); });
    struct Unpublish {
        // Resets the registration on scope exit, even after a failed ASSERT returns early, so
        // later tests see no type information.
        ~Unpublish() { PublishTypeInformation(nullptr); }
    } unpublish;

    Fakes fakes;
    const ComPtr<IDispatch> object = ComObjectFromDispatch(fakes.root);
    UINT count = 0;
    ASSERT_EQ(object->GetTypeInfoCount(&count), S_OK);
    // A count of 1 shows that the published callback is consulted.
    EXPECT_EQ(count, 1u);

    const DISPID id = IdOf(*object.get(), L"GetEntity");
    VARIANT entity;
    VARIANT point;
    ::VariantInit(&entity);
    ::VariantInit(&point);
    // Filled in rgvarg order: prompt at 0, point at 1, entity at 2, with VARIANT references at
    // both out slots.
    VARIANT slots[3];
    V_VT(&slots[0]) = VT_BSTR;
    V_BSTR(&slots[0]) = ::SysAllocString(L"Select:");
    V_VT(&slots[1]) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&slots[1]) = &point;
    V_VT(&slots[2]) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&slots[2]) = &entity;
    DISPPARAMS params{slots, nullptr, 3, 0};
    UINT argErr = 99;
    // Checked against the published types, a VARIANT reference at the IDispatch** slot is refused
    // just as the type library's Invoke would refuse it.
    EXPECT_EQ(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, &argErr), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argErr, 2u);  // the object, the first argument
    ::SysFreeString(V_BSTR(&slots[0]));

    // Through the foreign layer, so the adapter calls COM and not our Dispatch directly.
    const host::DispatchPtr d = DispatchFromComObject(ForeignDispatch::Wrap(object.Clone()));
    // The adapter reads the published types and passes a typed reference at the entity slot, and
    // the child arrives as the original FakeObject.
    const host::Pick pick = host::IAcadUtility(d).GetEntity(u"Select text:");
    EXPECT_EQ(pick.entity.object(), fakes.child);
    EXPECT_EQ(pick.point, (host::Point{1, 2, 0}));
}

}  // namespace
}  // namespace lumo::win32
