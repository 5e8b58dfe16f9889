#include "host/variant.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "codec/utf8.h"
#include "host/automation_error.h"

namespace lumo::host {
namespace {

[[noreturn]] void Mismatch(const char16_t* wanted) {
    throw AutomationError(hr::kTypeMismatch, std::u16string(u"Type mismatch: ") + wanted + u" expected");
}

std::u16string NumberText(double v) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    (void)ec;
    return Utf8ToUtf16(std::string_view(buffer, static_cast<std::size_t>(end - buffer))).value_or(u"");
}

std::optional<double> ParseNumber(const std::u16string& s) {
    std::string ascii;
    for (const char16_t c : s) {
        if (c > 0x7F) return std::nullopt;
        ascii.push_back(static_cast<char>(c));
    }
    const auto first = ascii.find_first_not_of(' ');
    const auto last = ascii.find_last_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const std::string trimmed = ascii.substr(first, last - first + 1);
    double v = 0;
    const auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), v);
    if (ec != std::errc() || end != trimmed.data() + trimmed.size()) return std::nullopt;
    return v;
}

}  // namespace

Variant::Variant(const Point& p) : Variant(DoubleArray({p.x, p.y, p.z})) {}

Variant Variant::Int16Array(std::vector<std::int16_t> values) {
    VariantArray a{VarType::I2, {}, {}};
    for (const auto v : values) a.items.emplace_back(v);
    return Variant(std::move(a));
}

Variant Variant::VariantArrayOf(std::vector<Variant> values) { return Variant(VariantArray{VarType::Variant, std::move(values), {}}); }

Variant Variant::DoubleArray(std::vector<double> values) {
    VariantArray a{VarType::R8, {}, {}};
    for (const auto v : values) a.items.emplace_back(v);
    return Variant(std::move(a));
}

Variant Variant::Int64Array(std::vector<std::int64_t> values) {
    VariantArray a{VarType::I8, {}, {}};
    for (const auto v : values) a.items.emplace_back(v);
    return Variant(std::move(a));
}

Variant Variant::Missing() {
    Variant v;
    v.value_ = MissingArg{};
    return v;
}

VarType Variant::type() const {
    struct Kind {
        VarType operator()(std::monostate) const { return VarType::Empty; }
        VarType operator()(bool) const { return VarType::Bool; }
        VarType operator()(std::int16_t) const { return VarType::I2; }
        VarType operator()(std::int32_t) const { return VarType::I4; }
        VarType operator()(std::int64_t) const { return VarType::I8; }
        VarType operator()(double) const { return VarType::R8; }
        VarType operator()(const std::u16string&) const { return VarType::BStr; }
        VarType operator()(const DispatchPtr&) const { return VarType::Dispatch; }
        VarType operator()(const VariantArray&) const { return VarType::Array; }
        VarType operator()(MissingArg) const { return VarType::Missing; }
    };
    return std::visit(Kind{}, value_);
}

bool Variant::AsBool() const {
    if (const auto* b = std::get_if<bool>(&value_)) return *b;
    return AsDouble() != 0.0;
}

std::int32_t Variant::AsInt() const {
    if (const auto* i = std::get_if<std::int64_t>(&value_)) {
        if (*i < std::numeric_limits<std::int32_t>::min() || *i > std::numeric_limits<std::int32_t>::max()) {
            throw AutomationError(hr::kTypeMismatch, u"Overflow: integer expected");
        }
        return static_cast<std::int32_t>(*i);
    }
    const double d = AsDouble();
    const double r = std::nearbyint(d);  // banker's rounding, as the platform rounds
    if (!(r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max())) {
        throw AutomationError(hr::kTypeMismatch, u"Overflow: integer expected");
    }
    return static_cast<std::int32_t>(r);
}

double Variant::AsDouble() const {
    if (const auto* b = std::get_if<bool>(&value_)) return *b ? -1.0 : 0.0;  // VARIANT_TRUE is -1
    if (const auto* i = std::get_if<std::int16_t>(&value_)) return *i;
    if (const auto* i = std::get_if<std::int32_t>(&value_)) return *i;
    if (const auto* i = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&value_)) return *d;
    if (IsEmpty()) return 0.0;
    if (const auto* s = std::get_if<std::u16string>(&value_)) {
        if (const auto v = ParseNumber(*s)) return *v;
    }
    Mismatch(u"number");
}

std::u16string Variant::AsString() const {
    if (const auto* s = std::get_if<std::u16string>(&value_)) return *s;
    if (IsEmpty()) return u"";
    if (const auto* b = std::get_if<bool>(&value_)) return *b ? u"True" : u"False";
    if (const auto* i = std::get_if<std::int16_t>(&value_)) return NumberText(*i);
    if (const auto* i = std::get_if<std::int32_t>(&value_)) return NumberText(*i);
    if (const auto* i = std::get_if<std::int64_t>(&value_)) return Utf8ToUtf16(std::to_string(*i)).value_or(u"");
    if (const auto* d = std::get_if<double>(&value_)) return NumberText(*d);
    Mismatch(u"string");
}

DispatchPtr Variant::AsDispatch() const {
    if (const auto* d = std::get_if<DispatchPtr>(&value_)) return *d;
    if (IsEmpty()) return nullptr;
    Mismatch(u"object");
}

const VariantArray& Variant::AsArray() const {
    if (const auto* a = std::get_if<VariantArray>(&value_)) return *a;
    Mismatch(u"array");
}

Point Variant::AsPoint() const {
    const auto& a = AsArray();
    if (!a.shape.empty() || a.items.size() < 2 || a.items.size() > 3) Mismatch(u"point");
    return Point{a.items[0].AsDouble(), a.items[1].AsDouble(), a.items.size() == 3 ? a.items[2].AsDouble() : 0.0};
}

bool operator==(const VariantArray& a, const VariantArray& b) {
    return a.element == b.element && a.items == b.items && a.shape == b.shape;
}
bool operator==(const Variant& a, const Variant& b) { return a.value_ == b.value_; }

}  // namespace lumo::host
