// host::Variant <-> VARIANT: what each kind becomes, that it comes back equal, and what the
// reading side accepts beyond what we write.

#include "win32/dispatch/variant_convert.h"

#include <gtest/gtest.h>

#include <memory>

#include "win32/dispatch/dispatch_adapters.h"
#include "win32_test_support.h"

namespace lumo::win32 {
namespace {

using host::Variant;
using host::VariantArray;
using host::VarType;
using testing::ComApartment;
using testing::FakeObject;

struct RoundTrip {
    const char* name;
    Variant value;
    VARTYPE vt;
};

class VariantRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Converts each case, checks the VARTYPE written, checks for arrays the dimension count and that
// every lower bound is zero, and finally reads the VARIANT back and compares it with Variant
// equality.
TEST_P(VariantRoundTrip, WritesTheExpectedTypeAndReadsBackEqual) {
    const auto& c = GetParam();
    const UniqueVariant com = ToComVariant(c.value);
    EXPECT_EQ(V_VT(&com.get()), c.vt);
    if ((c.vt & VT_ARRAY) != 0) {
        SAFEARRAY* array = V_ARRAY(&com.get());
        ASSERT_NE(array, nullptr);
        const auto& shape = c.value.AsArray().shape;
        // An empty shape stands for one dimension: Point and EmptyArray have no shape, so 1 is
        // expected, while Matrix2x3 has shape {2, 3}, so SafeArrayGetDim must give 2.
        EXPECT_EQ(::SafeArrayGetDim(array), shape.empty() ? 1u : shape.size());
        for (UINT d = 1; d <= ::SafeArrayGetDim(array); ++d) {
            LONG lower = -1;
            ASSERT_EQ(::SafeArrayGetLBound(array, d, &lower), S_OK);
            EXPECT_EQ(lower, 0);
        }
    }
    EXPECT_EQ(FromComVariant(com.get()), c.value);
}

// EmbeddedNul is built with an explicit length of 3 so the nul stays inside the string. Point
// becomes three doubles (VT_ARRAY | VT_R8), NoObject is an empty DispatchPtr kept as VT_DISPATCH,
// and Missing is written as VT_ERROR.
INSTANTIATE_TEST_SUITE_P(
    Kinds, VariantRoundTrip,
    ::testing::Values(RoundTrip{"Empty", Variant(), VT_EMPTY}, RoundTrip{"True", Variant(true), VT_BOOL},
                      RoundTrip{"False", Variant(false), VT_BOOL}, RoundTrip{"I2", Variant(std::int16_t{-5}), VT_I2},
                      RoundTrip{"I4", Variant(std::int32_t{123456}), VT_I4}, RoundTrip{"R8", Variant(2.5), VT_R8},
                      RoundTrip{"Hebrew", Variant(u"\u05E9\u05DC\u05D5\u05DD abc"), VT_BSTR}, RoundTrip{"EmptyString", Variant(u""), VT_BSTR},
                      RoundTrip{"EmbeddedNul", Variant(std::u16string(u"a\0b", 3)), VT_BSTR},
                      RoundTrip{"Point", Variant(host::Point{1.5, -2, 3}), VT_ARRAY | VT_R8},
                      RoundTrip{"Filter", Variant::Int16Array({0, 8}), VT_ARRAY | VT_I2},
                      RoundTrip{"I4Array", Variant(VariantArray{VarType::I4, {Variant(std::int32_t{7}), Variant(std::int32_t{-1})}, {}}), VT_ARRAY | VT_I4},
                      RoundTrip{"BoolArray", Variant(VariantArray{VarType::Bool, {Variant(true), Variant(false)}, {}}), VT_ARRAY | VT_BOOL},
                      RoundTrip{"StringArray", Variant(VariantArray{VarType::BStr, {Variant(u"TEXT"), Variant(u"")}, {}}), VT_ARRAY | VT_BSTR},
                      RoundTrip{"Mixed", Variant::VariantArrayOf({Variant(u"TEXT"), Variant(1.5), Variant(true), Variant()}), VT_ARRAY | VT_VARIANT},
                      RoundTrip{"Nested", Variant::VariantArrayOf({Variant::DoubleArray({1, 2}), Variant::Int16Array({3})}), VT_ARRAY | VT_VARIANT},
                      RoundTrip{"EmptyArray", Variant::DoubleArray({}), VT_ARRAY | VT_R8},
                      RoundTrip{"NoObject", Variant(host::DispatchPtr{}), VT_DISPATCH},
                      RoundTrip{"Missing", Variant::Missing(), VT_ERROR},
                      RoundTrip{"I8", Variant(std::int64_t{1LL << 40}), VT_I8},
                      RoundTrip{"ObjectIds", Variant::Int64Array({0x7FF6A0001230LL, -1}), VT_ARRAY | VT_I8},
                      RoundTrip{"Matrix2x3", Variant(VariantArray{VarType::R8, {Variant(1.0), Variant(2.0), Variant(3.0), Variant(4.0), Variant(5.0), Variant(6.0)}, {2, 3}}),
                                VT_ARRAY | VT_R8}),
    [](const auto& param) { return std::string(param.param.name); });

// Wraps FakeObjects in a COM apartment; each read-back must equal the original Variant, whether
// the object stands alone, fills a typed dispatch array or sits inside a VARIANT array.
TEST(VariantConvert, OurObjectsComeBackAsThemselves) {
    const ComApartment apartment;
    auto first = std::make_shared<FakeObject>();
    auto second = std::make_shared<FakeObject>();
    const Variant single{host::DispatchPtr(first)};
    const Variant array(VariantArray{VarType::Dispatch, {Variant(host::DispatchPtr(first)), Variant(host::DispatchPtr(second))}, {}});
    const Variant inVariants = Variant::VariantArrayOf({Variant(host::DispatchPtr(second))});
    for (const Variant* v : {&single, &array, &inVariants}) {
        const UniqueVariant com = ToComVariant(*v);
        EXPECT_EQ(FromComVariant(com.get()), *v);
    }
    // An array whose element type is Dispatch is written as VT_ARRAY | VT_DISPATCH, not as an
    // array of VARIANTs.
    EXPECT_EQ(V_VT(&ToComVariant(array).get()), VT_ARRAY | VT_DISPATCH);
}

// VARIANTs that only come from outside: references, other numbers, other lower bounds.
TEST(VariantConvert, ReadsWhatOthersWrite) {
    const ComApartment apartment;
    LONG i4 = 42;
    double r8 = 0.25;
    UniqueBstr text = MakeBstr(u"ref");
    // inner points at text's BSTR without owning it, and ByRefVariant reaches it through
    // V_VARIANTREF.
    VARIANT inner;
    ::VariantInit(&inner);
    V_VT(&inner) = VT_BSTR;
    V_BSTR(&inner) = text.get();  // borrowed, not cleared
    // The VT_BYREF | VT_BSTR case needs the address of a BSTR variable, so the pointer is copied
    // into textRef.
    BSTR textRef = text.get();

    UniqueSafeArray oneBased;
    {
        // Three elements with lower bound 1: indices 1 to 3 hold 10, 20 and 30, which must read
        // back as the zero-based {10, 20, 30}.
        SAFEARRAYBOUND bound{3, 1};
        oneBased.reset(::SafeArrayCreate(VT_R8, 1, &bound));
        for (LONG i = 1; i <= 3; ++i) {
            double v = 10.0 * i;
            ASSERT_EQ(::SafeArrayPutElement(oneBased.get(), &i, &v), S_OK);
        }
    }
    // VT_BYREF | VT_ARRAY holds a SAFEARRAY**, so the array pointer needs a variable of its own to
    // point at.
    SAFEARRAY* arrayRef = oneBased.get();

    struct Case {
        const char* name;
        std::function<void(VARIANT&)> make;  // fills a VARIANT that the test does not clear
        Variant expected;
    };
    // Only DISP_E_PARAMNOTFOUND reads as Missing; any other VT_ERROR such as E_FAIL reads as
    // empty. UI1 and UI4 widen to Int32, R4 widens to double, and VT_CY is scaled by 10000, so
    // 25000 reads as 2.5.
    const Case cases[] = {
        {"ByRefI4", [&](VARIANT& v) { V_VT(&v) = VT_BYREF | VT_I4; V_I4REF(&v) = &i4; }, Variant(std::int32_t{42})},
        {"ByRefR8", [&](VARIANT& v) { V_VT(&v) = VT_BYREF | VT_R8; V_R8REF(&v) = &r8; }, Variant(0.25)},
        {"ByRefBstr", [&](VARIANT& v) { V_VT(&v) = VT_BYREF | VT_BSTR; V_BSTRREF(&v) = &textRef; }, Variant(u"ref")},
        {"ByRefVariant", [&](VARIANT& v) { V_VT(&v) = VT_BYREF | VT_VARIANT; V_VARIANTREF(&v) = &inner; }, Variant(u"ref")},
        {"ByRefArray", [&](VARIANT& v) { V_VT(&v) = VT_BYREF | VT_ARRAY | VT_R8; V_ARRAYREF(&v) = &arrayRef; }, Variant::DoubleArray({10, 20, 30})},
        {"OneBasedArray", [&](VARIANT& v) { V_VT(&v) = VT_ARRAY | VT_R8; V_ARRAY(&v) = oneBased.get(); }, Variant::DoubleArray({10, 20, 30})},
        {"Null", [](VARIANT& v) { V_VT(&v) = VT_NULL; }, Variant()},
        {"Missing", [](VARIANT& v) { V_VT(&v) = VT_ERROR; V_ERROR(&v) = DISP_E_PARAMNOTFOUND; }, Variant::Missing()},
        {"OtherError", [](VARIANT& v) { V_VT(&v) = VT_ERROR; V_ERROR(&v) = E_FAIL; }, Variant()},
        {"UI1", [](VARIANT& v) { V_VT(&v) = VT_UI1; V_UI1(&v) = 200; }, Variant(std::int32_t{200})},
        {"UI4", [](VARIANT& v) { V_VT(&v) = VT_UI4; V_UI4(&v) = 7; }, Variant(std::int32_t{7})},
        {"BigI8", [](VARIANT& v) { V_VT(&v) = VT_I8; V_I8(&v) = 1LL << 40; }, Variant(std::int64_t{1LL << 40})},
        {"R4", [](VARIANT& v) { V_VT(&v) = VT_R4; V_R4(&v) = 1.5f; }, Variant(1.5)},
        {"Currency", [](VARIANT& v) { V_VT(&v) = VT_CY; V_CY(&v).int64 = 25000; }, Variant(2.5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each VARIANT is initialised, then filled only with storage the test owns, and is not
        // cleared afterwards.
        VARIANT v;
        ::VariantInit(&v);
        c.make(v);
        EXPECT_EQ(FromComVariant(v), c.expected);
    }
    // Leaves inner with no reference to the BSTR, which text frees on its own.
    V_VT(&inner) = VT_EMPTY;
}

// Every failure, on reading and on writing, must surface as an AutomationError carrying
// DISP_E_TYPEMISMATCH.
TEST(VariantConvert, WhatCannotBeConvertedIsATypeMismatch) {
    const ComApartment apartment;
    // A two-element byte vector: VT_ARRAY | VT_UI1 is among the kinds the reader refuses.
    UniqueSafeArray bytes(::SafeArrayCreateVector(VT_UI1, 0, 2));
    const std::pair<const char*, std::function<void(VARIANT&)>> reads[] = {
        {"ByteArray", [&](VARIANT& v) { V_VT(&v) = VT_ARRAY | VT_UI1; V_ARRAY(&v) = bytes.get(); }},
        {"Record", [](VARIANT& v) { V_VT(&v) = VT_RECORD; }},
    };
    for (const auto& [name, make] : reads) {
        SCOPED_TRACE(name);
        VARIANT v;
        ::VariantInit(&v);
        make(v);
        try {
            FromComVariant(v);
            ADD_FAILURE() << "no error";
        } catch (const host::AutomationError& e) {
            EXPECT_EQ(e.code(), DISP_E_TYPEMISMATCH);
        }
    }
    // In order: 70000 does not fit an I2 element; a string cannot be an R8 element; an array
    // cannot be an element; and shape {2, 2} needs four elements where three are given.
    const Variant writes[] = {Variant(VariantArray{VarType::I2, {Variant(std::int32_t{70000})}, {}}),
                              Variant(VariantArray{VarType::R8, {Variant(u"not a number")}, {}}),
                              Variant(VariantArray{VarType::Array, {Variant::DoubleArray({1})}, {}}),
                              Variant(VariantArray{VarType::R8, {Variant(1.0), Variant(2.0), Variant(3.0)}, {2, 2}})};
    for (std::size_t i = 0; i < std::size(writes); ++i) {
        SCOPED_TRACE(i);
        try {
            ToComVariant(writes[i]);
            ADD_FAILURE() << "no error";
        } catch (const host::AutomationError& e) {
            EXPECT_EQ(e.code(), DISP_E_TYPEMISMATCH);
        }
    }
}

}  // namespace
}  // namespace lumo::win32
