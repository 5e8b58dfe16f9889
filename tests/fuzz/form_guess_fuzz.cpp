// The form guess on arbitrary stored strings (a drawing's texts, read from outside): no crash,
// no sanitizer report, and what the ranking promises.
//
// Input: a control byte (the style's font, whether only one direction's forms are tried), then
// the strings as Windows-1255 bytes, one a line.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "codec/cp1255.h"
#include "fonts/TfrmFonts.h"
#include "fuzz_check.h"
#include "guess/first_guess.h"
#include "guess/form_guess.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumo;
    using namespace lumo::guess;
    if (size < 1) return 0;
    static TfrmFonts fonts{std::filesystem::path("/nonexistent-lumo-fuzz")};
    const std::uint8_t control = data[0];
    std::vector<std::u16string> stored;
    std::string line;
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == '\n') {
            stored.push_back(Widen(line));
            line.clear();
        } else {
            line.push_back(static_cast<char>(data[i]));
        }
    }
    stored.push_back(Widen(line));

    static constexpr std::array<std::u16string_view, 3> kFonts{u"", u"IRON", u"C:\\FONTS\\HEBSYMB"};
    const StyleContext style{fntType::DosHebrew, (control & 4) != 0, std::u16string(kFonts[(control & 3) % kFonts.size()]),
                             FontTypeSource::Default};
    std::vector<StoredForm> candidates(kAllStoredForms.begin(), kAllStoredForms.end());
    if (control & 8) std::erase_if(candidates, [&](StoredForm f) { return f.backward != style.backward; });

    const StyleContext before{fntType::WindowsHeb, true, u"BEFORE", FontTypeSource::Definition};
    fonts.Restore(before);
    const FormGuess g = GuessStoredForm(fonts, style, stored, candidates);
    FUZZ_CHECK(fonts.Context() == before);

    // Every candidate in exactly one answer, the answers best first, their shares adding to 1,
    // and each answer's readings one per string.
    std::size_t forms = 0;
    double total = 0;
    for (std::size_t i = 0; i < g.answers.size(); ++i) {
        const FormAnswer& a = g.answers[i];
        forms += a.forms.size();
        total += a.confidence;
        FUZZ_CHECK(a.confidence >= 0 && a.confidence <= 1);
        FUZZ_CHECK(std::isfinite(a.score));
        FUZZ_CHECK(a.readings.size() == stored.size());
        if (i > 0) FUZZ_CHECK(a.score <= g.answers[i - 1].score);
    }
    FUZZ_CHECK(forms == candidates.size());
    FUZZ_CHECK(std::abs(total - 1.0) < 1e-9);
    for (const StoredForm f : candidates) {
        FUZZ_CHECK(std::count_if(g.answers.begin(), g.answers.end(), [&](const FormAnswer& a) { return a.Holds(f); }) == 1);
    }

    // The editors' first guess: never the style's own type, and the holder as it was.
    const auto type = ConfidentFontType(fonts, style, stored);
    FUZZ_CHECK(!type || *type != style.type);
    FUZZ_CHECK(fonts.Context() == before);
    return 0;
}
