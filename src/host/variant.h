#pragma once
// The values that cross an automation call: what a VARIANT can hold of the kinds the host and
// our object use. Arrays remember their element type, because the host tells a point (an array
// of doubles) from a filter (an array of 16-bit integers, or of variants) by it, and keep their
// shape: the host answers some calls with a two-dimensional array (a 4x4 matrix).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace lumo::host {

class Dispatch;
using DispatchPtr = std::shared_ptr<Dispatch>;

// Missing: an optional argument left out, which automation passes as VT_ERROR with
// DISP_E_PARAMNOTFOUND (not as Empty, which a strict callee reads as a value given).
enum class VarType : std::uint8_t { Empty, Bool, I2, I4, I8, R8, BStr, Dispatch, Variant, Array, Missing };

class Variant;

struct VariantArray {
    VarType element = VarType::Variant;  // element type of the safe array (Variant for mixed)
    std::vector<Variant> items;
    // The count of each dimension, first index first; empty for one dimension of items.size().
    // Items are in the safe array's order: the first index varies fastest.
    std::vector<std::size_t> shape;
};

// The marker a Missing variant holds.
struct MissingArg {
    friend bool operator==(MissingArg, MissingArg) = default;
};

struct Point {
    double x = 0, y = 0, z = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

class Variant {
public:
    Variant() = default;
    Variant(bool v) : value_(v) {}
    Variant(std::int16_t v) : value_(v) {}
    Variant(std::int32_t v) : value_(v) {}
    Variant(std::int64_t v) : value_(v) {}
    Variant(double v) : value_(v) {}
    Variant(std::u16string v) : value_(std::move(v)) {}
    Variant(const char16_t* v) : value_(std::u16string(v)) {}
    Variant(DispatchPtr v) : value_(std::move(v)) {}
    Variant(VariantArray v) : value_(std::move(v)) {}
    Variant(const Point& p);

    // Arrays as the host expects them.
    static Variant Int16Array(std::vector<std::int16_t> values);
    static Variant VariantArrayOf(std::vector<Variant> values);
    static Variant DoubleArray(std::vector<double> values);
    static Variant Int64Array(std::vector<std::int64_t> values);
    // An optional argument left out.
    static Variant Missing();

    VarType type() const;
    bool IsEmpty() const { return std::holds_alternative<std::monostate>(value_); }
    bool IsMissing() const { return std::holds_alternative<MissingArg>(value_); }

    // Conversions as the platform coerces (booleans, integers and doubles between each other,
    // numbers from and to text); anything else throws AutomationError with DISP_E_TYPEMISMATCH.
    bool AsBool() const;
    std::int32_t AsInt() const;
    double AsDouble() const;
    std::u16string AsString() const;
    // The object, or null for an empty value (no object).
    DispatchPtr AsDispatch() const;
    const VariantArray& AsArray() const;
    Point AsPoint() const;

    const auto& raw() const { return value_; }
    friend bool operator==(const Variant& a, const Variant& b);

private:
    std::variant<std::monostate, bool, std::int16_t, std::int32_t, std::int64_t, double, std::u16string, DispatchPtr, VariantArray, MissingArg>
        value_;
};

bool operator==(const VariantArray& a, const VariantArray& b);

}  // namespace lumo::host
