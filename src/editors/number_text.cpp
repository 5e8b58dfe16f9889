/*
 * Reads, finds and rewrites decimal numbers in UTF-16 lines: AddToFirstNumber locates the first
 * token with FirstNumberToken, checks it with ParseDecimal, adds, and puts FormatSum's text in
 * place of the token. The grammar is checked by hand before ASCII text goes to std::from_chars,
 * and output comes from std::to_chars, and both of these ignore the locale.
 */
#include "editors/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace lumo::editors {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The number's characters as ASCII, once they are known to be only ASCII.
std::string Ascii(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// Widens byte by byte; the texts passed here come from to_chars, to_string and literals, all
// ASCII.
std::u16string Wide(std::string_view text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

std::optional<double> ParseDecimal(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    // Only spaces are skipped, not tabs; the sign and everything after it go to the conversion.
    const std::size_t start = i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    // Digits on both sides of the point count together, so "5.", ".5" and "5.5" pass but "." and
    // "-" do not.
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return std::nullopt;
    }
    // Any trailing character, even a space, rejects the text: "1.5 " gives nullopt.
    if (i != text.size()) return std::nullopt;
    // from_chars takes no leading '+' and reads the full stop whatever the locale.
    std::string number = Ascii(text.substr(start));
    // Example: "  +1.5e3" has its blanks skipped and its plus erased, and "1.5e3" reads as 1500;
    // digits > 0 guarantees the string is not empty here.
    if (number.front() == '+') number.erase(0, 1);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // An exponent out of double's range makes from_chars report an error, so "1e999" gives nullopt
    // rather than infinity.
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<TokenSpan> FirstNumberToken(std::u16string_view line) {
    std::size_t start = 0;
    while (start < line.size() && line[start] != u'-' && !IsDigit(line[start])) ++start;
    if (start == line.size()) return std::nullopt;
    constexpr std::u16string_view kTokenChars = u"+-.0123456789Ee";
    std::size_t end = start;
    while (end < line.size() && kTokenChars.find(line[end]) != std::u16string_view::npos) ++end;
    return TokenSpan{start, end - start};
}

std::u16string FormatSum(double value) {
    constexpr int kSignificant = 6;
    char buffer[64];
    // Six significant digits: the scientific form with five decimals, read back.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, kSignificant - 1);
    if (error != std::errc()) return u"0.00";
    const std::string scientific(buffer, end);
    double rounded = 0;
    std::from_chars(scientific.data(), scientific.data() + scientific.size(), rounded);
    const int exponent = std::atoi(scientific.c_str() + scientific.find('e') + 1);
    // Example: 999999.7 becomes "1.00000e+06", exponent 6, so it is written "1.00000E+06";
    // 123456.7 becomes "1.23457e+05" and is written "123457.00".
    if (exponent + 1 > kSignificant) {
        const std::string mantissa = scientific.substr(0, scientific.find('e'));
        const std::string digits = std::to_string(std::abs(exponent));
        // The exponent is padded to at least two digits; only positive exponents reach this
        // branch.
        return Wide(mantissa + "E+" + (digits.size() < 2 ? "0" : "") + digits);
    }
    // Fixed output starts from the value rounded to six significant digits, so 12345.67 gives
    // "12345.70" and 0.0001234 gives "0.00".
    const auto fixedEnd = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 2);
    std::string fixed(buffer, fixedEnd.ptr);
    // Small negatives such as -0.001 print as "-0.00" and are written without the sign.
    if (fixed == "-0.00") fixed = "0.00";
    return Wide(fixed);
}

std::optional<std::u16string> AddToFirstNumber(std::u16string_view line, double add) {
    const auto token = FirstNumberToken(line);
    if (!token) return std::nullopt;
    const auto value = ParseDecimal(line.substr(token->start, token->length));
    if (!value) return std::nullopt;
    // A sum too large for a double would be written as "inf", which no later addition reads.
    const double sum = *value + add;
    if (!std::isfinite(sum)) return std::nullopt;
    // Only the token is replaced: "x = -3.5 mm" with 5 added becomes "x = 1.50 mm".
    std::u16string result(line);
    result.replace(token->start, token->length, FormatSum(sum));
    return result;
}

}  // namespace lumo::editors
