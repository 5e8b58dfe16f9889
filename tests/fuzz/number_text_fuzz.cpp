// The find-and-replace editor's "add a number to every line" on arbitrary input: the number to
// add and a line (Windows-1255 text, split at the first line break). A number read agrees with
// the C library's reading; every sum written reads again as a number, to the same text, within
// the rounding it promises; and a line that was added to is added to again at the same place.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "codec/cp1255.h"
#include "editors/number_text.h"
#include "fuzz_check.h"

namespace {

// A sum as written, read and written again: readable, the same text, and close to the value.
void CheckWrittenSum(double value) {
    using namespace lumo::editors;
    const std::u16string text = FormatSum(value);
    const auto read = ParseDecimal(text);
    FUZZ_CHECK(read.has_value());
    FUZZ_CHECK(FormatSum(*read) == text);
    const auto token = FirstNumberToken(text);
    FUZZ_CHECK(token && token->start == 0 && token->length == text.size());
    // Six significant digits, then two decimals.
    FUZZ_CHECK(std::fabs(*read - value) <= 0.005 + std::fabs(value) * 5e-6 * (1 + 1e-9) + 1e-9);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumo::editors;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\n');
    const std::u16string addText = lumo::Widen(bytes.substr(0, split));
    const std::u16string line = split == std::string_view::npos ? std::u16string() : lumo::Widen(bytes.substr(split + 1));

    const auto add = ParseDecimal(addText);
    if (add) {
        // Only ASCII gets this far; strtod in the C locale reads the same text to the same double.
        const std::string ascii(addText.begin(), addText.end());
        FUZZ_CHECK(std::isfinite(*add) && std::strtod(ascii.c_str(), nullptr) == *add);
        CheckWrittenSum(*add);
    }

    const double addend = add.value_or(1.5);
    const auto token = FirstNumberToken(line);
    const auto sum = AddToFirstNumber(line, addend);
    if (!token) FUZZ_CHECK(!sum);
    if (!sum) return 0;

    // The number was replaced by the sum, the rest of the line kept.
    const std::u16string written = sum->substr(token->start, sum->size() - (line.size() - token->length));
    FUZZ_CHECK(sum->substr(0, token->start) == line.substr(0, token->start));
    FUZZ_CHECK(sum->substr(token->start + written.size()) == line.substr(token->start + token->length));
    const double value = *ParseDecimal(line.substr(token->start, token->length)) + addend;
    if (std::isfinite(value)) CheckWrittenSum(value);

    // Adding again finds the sum where the first number was.
    const auto again = FirstNumberToken(*sum);
    FUZZ_CHECK(again && again->start == token->start && again->length == written.size());
    FUZZ_CHECK(AddToFirstNumber(*sum, 0.0) == *sum);
    return 0;
}
