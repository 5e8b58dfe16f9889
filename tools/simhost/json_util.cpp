#include "simhost/json_util.h"

#include <algorithm>
#include <fstream>

#include "codec/ascii.h"
#include "codec/utf8.h"

namespace lumo::simhost {

void Fail(std::string_view where, std::string_view problem) {
    throw FormatError(std::string(where) + ": " + std::string(problem));
}

void CheckKeys(const Json& j, std::string_view where, std::span<const std::string_view> allowed) {
    if (!j.is_object()) Fail(where, "an object is expected");
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (const auto a : allowed) known = known || key == a;
        if (known) continue;
        std::string list;
        for (const auto a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        Fail(where, "unknown key \"" + key + "\" (known keys: " + list + ")");
    }
}

std::string Child(std::string_view where, std::string_view key) { return std::string(where) + "." + std::string(key); }
std::string Child(std::string_view where, std::size_t index) {
    return std::string(where) + "[" + std::to_string(index) + "]";
}

std::string GetString(const Json& j, std::string_view where) {
    if (!j.is_string()) Fail(where, "a string is expected");
    return j.get<std::string>();
}

std::u16string GetText(const Json& j, std::string_view where) {
    const auto text = Utf8ToUtf16(GetString(j, where));
    if (!text) Fail(where, "the string is not valid UTF-8");
    return *text;
}

double GetNumber(const Json& j, std::string_view where) {
    if (!j.is_number()) Fail(where, "a number is expected");
    return j.get<double>();
}

std::int64_t GetInteger(const Json& j, std::string_view where) {
    if (!j.is_number_integer()) Fail(where, "an integer is expected");
    return j.get<std::int64_t>();
}

bool GetBool(const Json& j, std::string_view where) {
    if (!j.is_boolean()) Fail(where, "true or false is expected");
    return j.get<bool>();
}

host::Point GetPoint(const Json& j, std::string_view where) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) Fail(where, "a point [x, y] or [x, y, z] is expected");
    host::Point p;
    p.x = GetNumber(j[0], Child(where, 0));
    p.y = GetNumber(j[1], Child(where, 1));
    if (j.size() == 3) p.z = GetNumber(j[2], Child(where, 2));
    return p;
}

Json PointJson(const host::Point& p) { return Json::array({p.x, p.y, p.z}); }

int HexDigit(char c, std::string_view where) {
    const int d = AsciiHexValue(c);
    if (d < 0) Fail(where, "hex digits are expected");
    return d;
}

std::string ParseHex(std::string_view hex, std::string_view where) {
    std::string bytes;
    std::size_t i = 0;
    while (i < hex.size()) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        if (i + 1 >= hex.size() || hex[i + 1] == ' ') Fail(where, "hex digits come in pairs");
        bytes.push_back(static_cast<char>(HexDigit(hex[i], where) * 16 + HexDigit(hex[i + 1], where)));
        i += 2;
    }
    return bytes;
}

std::string HexOf(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (!out.empty()) out += ' ';
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
    return out;
}

std::int32_t ParseHResult(const Json& j, std::string_view where) {
    if (j.is_number_integer()) return static_cast<std::int32_t>(j.get<std::int64_t>());
    const std::string s = GetString(j, where);
    if (s.size() < 3 || s.size() > 10 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) Fail(where, "an HRESULT such as \"0x80004005\" is expected");
    const std::string bytes = ParseHex(std::string(10 - s.size(), '0') + s.substr(2), where);
    std::uint32_t value = 0;
    for (const char c : bytes) value = (value << 8) | static_cast<unsigned char>(c);
    return static_cast<std::int32_t>(value);
}

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string PathToUtf8(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

namespace {

void Pretty(const Json& j, std::string& out, std::size_t indent) {
    const std::string inner(indent + 2, ' ');
    if (j.is_object() && !j.empty()) {
        out += "{\n";
        bool first = true;
        for (const auto& [key, value] : j.items()) {
            out += first ? "" : ",\n";
            first = false;
            out += inner + Json(key).dump() + ": ";
            Pretty(value, out, indent + 2);
        }
        out += "\n" + std::string(indent, ' ') + "}";
        return;
    }
    const bool flat = std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number() || e.is_boolean() || e.is_null(); });
    if (j.is_array() && !j.empty() && !flat) {
        out += "[\n";
        for (std::size_t i = 0; i < j.size(); ++i) {
            out += (i > 0 ? ",\n" : "") + inner;
            Pretty(j[i], out, indent + 2);
        }
        out += "\n" + std::string(indent, ' ') + "]";
        return;
    }
    if (j.is_array() && !j.empty()) {
        out += "[";
        for (std::size_t i = 0; i < j.size(); ++i) out += (i > 0 ? ", " : "") + j[i].dump();
        out += "]";
        return;
    }
    out += j.dump();
}

}  // namespace

std::string PrettyJson(const Json& j) {
    std::string out;
    Pretty(j, out, 0);
    return out + "\n";
}

Json ReadJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw FormatError(PathToUtf8(file) + ": cannot be read");
    try {
        return Json::parse(in);
    } catch (const Json::parse_error& e) {
        throw FormatError(PathToUtf8(file) + ": not valid JSON: " + e.what());
    }
}

void WriteJsonFile(const std::filesystem::path& file, const Json& j) {
    std::ofstream out(file, std::ios::binary);
    out << PrettyJson(j);
    if (!out) throw FormatError(PathToUtf8(file) + ": cannot be written");
}

}  // namespace lumo::simhost
