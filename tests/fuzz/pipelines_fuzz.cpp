// Every pipeline on arbitrary stored or edited text: no crash, no sanitizer report, and the
// invariants the conversions promise.
//
// Input: a control byte (font type, backward flag, font), then the text as Windows-1255 bytes;
// the same bytes read two at a time as UTF-16 code units give a second text, with characters
// the code page lacks and lone surrogates, which every pipeline keeps.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "codec/cp1255.h"
#include "codec/dos_codes.h"
#include "codec/run_reversal.h"
#include "codec/visual_order.h"
#include "fonts/TfrmFonts.h"
#include "fuzz_check.h"

namespace {

template <typename Text>
bool SameBytes(Text a, Text b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

bool HasLoneSurrogate(std::u16string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] < 0xD800 || s[i] > 0xDFFF) continue;
        if (s[i] > 0xDBFF || i + 1 == s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) return true;
        ++i;
    }
    return false;
}

// The alphabets whose texts read back as they were written (typed text, logical order).
std::u16string HebrewLetters() {
    std::u16string s;
    for (char16_t c = 0x05D0; c <= 0x05EA; ++c) s.push_back(c);
    return s;
}
const std::u16string kHebrewDigitsBlanks = HebrewLetters() + u"0123456789 ";
const std::u16string kWithLatin = kHebrewDigitsBlanks + u"abcXYZ()[]{}<>.,:;!?\"'-+*/=_%$#@&";
const std::u16string kHebrewBlanks = HebrewLetters() + u" ";
const std::u16string kLatinDigitsBlanks = u"abcdefXYZ0123456789 ";

// The text spelled in `alphabet`, one character per input byte.
std::u16string Spelled(std::string_view bytes, std::u16string_view alphabet) {
    std::u16string s;
    s.reserve(bytes.size());
    for (const char b : bytes) s.push_back(alphabet[static_cast<unsigned char>(b) % alphabet.size()]);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumo;
    if (size < 1) return 0;
    static TfrmFonts fonts{std::filesystem::path("/nonexistent-lumo-fuzz")};
    const std::uint8_t control = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::u16string text = Widen(bytes);

    static constexpr std::array<std::u16string_view, 4> kFonts{u"ROMANS", u"IRON", u"hebsymb2", u"C:\\FONTS\\IRON"};
    fonts.cStType = static_cast<fntType>(control % 5);
    fonts.cStBack = (control & 0x08) != 0;
    fonts.cStFont = kFonts[(control >> 4) % kFonts.size()];
    const bool symbolFont = fonts.cStFont == u"IRON" || fonts.cStFont == u"hebsymb2";
    const auto isSymbolUnit = [](char16_t c) { return c >= 155 && c <= 161; };
    const auto symbolUnits = static_cast<std::size_t>(std::count_if(text.begin(), text.end(), isSymbolUnit));

    // Writing keeps the length in every family; reading keeps it except where %%nnn codes
    // decode (shorter) or the positions of a symbol font are spelled out as %%nnn (longer).
    for (const auto& written : {fonts.EditToacadWin(text), fonts.EditToacadWinG(text), fonts.EditToacadDos(text)}) {
        FUZZ_CHECK(written.size() == text.size());
    }
    for (const auto& read : {fonts.AcadToEditWin(text), fonts.AcadToEditWinG(text), fonts.AcadToEditDos(text)}) {
        if (fonts.cStType != fntType::DosHebrew) FUZZ_CHECK(read.size() == text.size());
        else if (!symbolFont) FUZZ_CHECK(read.size() <= text.size());
        else FUZZ_CHECK(read.size() <= text.size() + 4 * symbolUnits);
    }

    // The symbol maps: typed characters map one for one; shown positions leave no symbol byte.
    const std::u16string typed = fonts.Symbtoacad(text);
    FUZZ_CHECK(typed.size() == text.size());
    const std::u16string shown = fonts.Symbtoedit(text);
    FUZZ_CHECK(shown.size() == text.size() + (symbolFont ? 4 * symbolUnits : 0));
    if (symbolFont) FUZZ_CHECK(std::none_of(shown.begin(), shown.end(), isSymbolUnit));
    if (!symbolFont) FUZZ_CHECK(typed == text && shown == text);

    // The flip is its own inverse, whichever order its two steps run in.
    FUZZ_CHECK(fonts.cDosToWin(fonts.cWinToDos(text)) == text);
    FUZZ_CHECK(fonts.cWinToDos(fonts.cDosToWin(text)) == text);
    FUZZ_CHECK(ReverseNonHebrewRuns(ReverseNonHebrewRuns(bytes)) == bytes);

    FUZZ_CHECK(DecodeDosCodes(bytes).size() <= bytes.size());

    // Reordering only moves characters.
    for (const auto direction : {ParagraphDirection::LeftToRight, ParagraphDirection::RightToLeft}) {
        FUZZ_CHECK(SameBytes(VisualOrder(direction, bytes), bytes));
    }
    FUZZ_CHECK(SameBytes(fonts.ConvertLeftToRight(text), text));
    FUZZ_CHECK(SameBytes(fonts.ConvertRightToLeft(text), text));
    (void)fonts.isEnglishOnly(text, fonts.cStType);

    // Any UTF-16: what the code page lacks is kept, so lengths, the flip's inverse and the
    // reordering's "only moves" hold as for the code page's text.
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8));
    for (const auto& written : {fonts.EditToacadWin(units), fonts.EditToacadWinG(units), fonts.EditToacadDos(units)}) {
        FUZZ_CHECK(written.size() == units.size());
    }
    for (const auto& read : {fonts.AcadToEditWin(units), fonts.AcadToEditWinG(units), fonts.AcadToEditDos(units)}) {
        if (fonts.cStType != fntType::DosHebrew) FUZZ_CHECK(read.size() == units.size());
    }
    // Two lone surrogates that a reversal puts side by side in the right order make a pair:
    // UTF-16 cannot tell them from one, so the flip's inverse holds for well-formed text only.
    if (!HasLoneSurrogate(units)) FUZZ_CHECK(fonts.cDosToWin(fonts.cWinToDos(units)) == units);
    FUZZ_CHECK(SameBytes(fonts.ConvertLeftToRight(units), units));
    FUZZ_CHECK(SameBytes(fonts.ConvertRightToLeft(units), units));

    // Typed text in the alphabet a font type holds reads back as it was written, in the line
    // and grid families (and the DOS family, which keeps visual order, for Hebrew and digits).
    // A typed %%nnn code of a DOS letter reads back as the letter: not a round trip.
    std::u16string typedText;
    switch (fonts.cStType) {
        case fntType::DosHebrew:
        case fntType::WindowsHeb: typedText = Spelled(bytes, kWithLatin); break;
        case fntType::DosEnglish:
        case fntType::DosEnglishR: typedText = Spelled(bytes, kHebrewDigitsBlanks); break;
        case fntType::TrueType: typedText = Spelled(bytes, (control & 0x40) ? kHebrewBlanks : kLatinDigitsBlanks); break;
    }
    const bool typedCode = fonts.cStType == fntType::DosHebrew && DecodeDosCodes(Narrow(typedText)) != Narrow(typedText);
    if (!typedCode) {
        FUZZ_CHECK(fonts.AcadToEditWin(fonts.EditToacadWin(typedText)) == typedText);
        FUZZ_CHECK(fonts.AcadToEditWinG(fonts.EditToacadWinG(typedText)) == typedText);
    }
    if (fonts.cStType != fntType::TrueType) {
        const std::u16string hebrew = Spelled(bytes, kHebrewDigitsBlanks);
        FUZZ_CHECK(fonts.AcadToEditDos(fonts.EditToacadDos(hebrew)) == hebrew);
    }
    return 0;
}
