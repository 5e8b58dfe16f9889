// Every pipeline on arbitrary stored or edited text: no crash, no sanitizer report, and the
// invariants the conversions promise.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "codec/cp1255.h"
#include "codec/dos_codes.h"
#include "codec/run_reversal.h"
#include "codec/visual_order.h"
#include "fonts/TfrmFonts.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumo;
    if (size < 1) return 0;
    static TfrmFonts fonts{std::filesystem::path("/nonexistent-lumo-fuzz")};
    const std::uint8_t control = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::u16string text = Widen(bytes);

    fonts.cStType = static_cast<fntType>(control % 5);
    fonts.cStBack = (control & 0x08) != 0;
    fonts.cStFont = (control & 0x10) ? u"IRON" : u"ROMANS";
    const bool symbolFont = (control & 0x10) != 0;

    // Writing keeps the length in every family; reading keeps it except where %%nnn codes
    // decode (shorter) or symbol positions spell out (longer, symbol fonts only).
    for (const auto& written : {fonts.EditToacadWin(text), fonts.EditToacadWinG(text), fonts.EditToacadDos(text)}) {
        Check(written.size() == text.size());
    }
    for (const auto& read : {fonts.AcadToEditWin(text), fonts.AcadToEditWinG(text), fonts.AcadToEditDos(text)}) {
        if (fonts.cStType != fntType::DosHebrew) Check(read.size() == text.size());
        else if (!symbolFont) Check(read.size() <= text.size());
    }

    // The flip is its own inverse, whichever order its two steps run in.
    Check(fonts.cDosToWin(fonts.cWinToDos(text)) == text);
    Check(fonts.cWinToDos(fonts.cDosToWin(text)) == text);
    Check(ReverseNonHebrewRuns(ReverseNonHebrewRuns(bytes)) == bytes);

    Check(DecodeDosCodes(bytes).size() <= bytes.size());

    // Reordering only moves bytes.
    for (const auto direction : {ParagraphDirection::LeftToRight, ParagraphDirection::RightToLeft}) {
        std::string visual = VisualOrder(direction, bytes);
        std::string sortedIn = bytes;
        std::sort(visual.begin(), visual.end());
        std::sort(sortedIn.begin(), sortedIn.end());
        Check(visual == sortedIn);
    }
    return 0;
}
