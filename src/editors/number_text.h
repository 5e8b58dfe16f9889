#pragma once
// Numbers in text, for the find-and-replace editor's "add a number to every line": reading a
// decimal number, finding the first number-like token of a line, and writing the sum back.
//
// The decimal point is always the full stop, read and written, whatever the system's locale:
// a sum written with a comma could not be read again by the next addition.

#include <optional>
#include <string>
#include <string_view>

namespace lumo::editors {

// A decimal number: optional leading blanks, an optional sign, digits with an optional
// fraction after a full stop (at least one digit in all), an optional exponent (E or e, an
// optional sign, digits). Nothing may follow. nullopt when the text is not such a number or
// its value is not finite.
std::optional<double> ParseDecimal(std::u16string_view text);

// Where the first number-like token of `line` starts and how long it is: from the first minus
// sign or digit, the longest run of "+-.0123456789Ee". nullopt when the line has no minus
// sign and no digit.
struct TokenSpan {
    std::size_t start = 0;
    std::size_t length = 0;
};
std::optional<TokenSpan> FirstNumberToken(std::u16string_view line);

// `value` in fixed-point notation with two decimals, rounded to six significant digits first
// ("13.50", "-1.50", "12345.70"); a value with more than six digits before the point in
// exponent notation with six significant digits ("1.23457E+07").
std::u16string FormatSum(double value);

// The line with `add` added to its first number, or nullopt when the line has none that reads
// as a number or the sum is not finite (the line is then left alone).
std::optional<std::u16string> AddToFirstNumber(std::u16string_view line, double add);

}  // namespace lumo::editors
