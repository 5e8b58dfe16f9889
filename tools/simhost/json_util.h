#pragma once
// Reading drawings and scenarios from JSON strictly: every problem names where it is
// ("scenario.user[2]: unknown key \"pik\""), and unknown keys are refused so a misspelt key
// cannot silently mean "not given".

#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/variant.h"

namespace lumo::simhost {

// Keys keep the order they were written in, so results read in a sensible order.
using Json = nlohmann::ordered_json;

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(std::string_view where, std::string_view problem);

// `j` must be an object whose keys are all in `allowed`.
void CheckKeys(const Json& j, std::string_view where, std::span<const std::string_view> allowed);
inline void CheckKeys(const Json& j, std::string_view where, std::initializer_list<std::string_view> allowed) {
    CheckKeys(j, where, std::span<const std::string_view>(allowed.begin(), allowed.size()));
}
std::string Child(std::string_view where, std::string_view key);
std::string Child(std::string_view where, std::size_t index);

std::string GetString(const Json& j, std::string_view where);
std::u16string GetText(const Json& j, std::string_view where);  // UTF-8 in JSON, UTF-16 here
double GetNumber(const Json& j, std::string_view where);
std::int64_t GetInteger(const Json& j, std::string_view where);
bool GetBool(const Json& j, std::string_view where);
host::Point GetPoint(const Json& j, std::string_view where);  // [x, y] or [x, y, z]
Json PointJson(const host::Point& p);

// A hex digit's value; anything else fails naming `where`.
int HexDigit(char c, std::string_view where);
// Bytes as hex pairs, blanks between pairs allowed when reading ("f9 ec e5 ed").
std::string ParseHex(std::string_view hex, std::string_view where);
std::string HexOf(std::string_view bytes);

// "0x80004005" (or a number) as an HRESULT.
std::int32_t ParseHResult(const Json& j, std::string_view where);

// Paths written in UTF-8 in the JSON, whatever the platform's narrow encoding is.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string PathToUtf8(const std::filesystem::path& p);

// Indented JSON with arrays of numbers (points) kept on one line.
std::string PrettyJson(const Json& j);

Json ReadJsonFile(const std::filesystem::path& file);
void WriteJsonFile(const std::filesystem::path& file, const Json& j);

}  // namespace lumo::simhost
