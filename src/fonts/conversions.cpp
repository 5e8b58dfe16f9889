// The pipelines between the stored form of a font and the edited text, for the current style.
// Every step that reorders or maps works on the Windows-1255 narrowing of the text, or on cells
// that keep the characters the code page lacks.

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "codec/cells.h"
#include "codec/cp1255.h"
#include "codec/dos_codes.h"
#include "codec/dos_maps.h"
#include "codec/run_reversal.h"
#include "codec/scratch_buffer.h"
#include "codec/visual_order.h"
#include "fonts/TfrmFonts.h"
#include "fonts/symbol_maps.h"

namespace lumo {
namespace {

// The holder's own surface reads left to right; it is the paragraph direction of every
// reordering done here.
constexpr ParagraphDirection kHolderSurface = ParagraphDirection::LeftToRight;

template <typename Text>
bool HasHebrewLetter(const Text& t, fntType ft) {
    char32_t first = 0, last = 0;
    switch (ft) {
        case fntType::DosHebrew: first = 128, last = 154; break;
        case fntType::WindowsHeb:
        case fntType::TrueType: first = 224, last = 250; break;
        case fntType::DosEnglish:
        case fntType::DosEnglishR: return false;
    }
    for (const auto c : t) {
        const char32_t b = sizeof c == 1 ? static_cast<unsigned char>(c) : static_cast<char32_t>(c);
        if (b >= first && b <= last) return true;  // a kept cell lies above every byte
    }
    return false;
}

// The steps below work in place on one buffer: the line pipelines run on every keystroke, so a
// text is narrowed once, transformed, and widened once. The buffer holds Windows-1255 bytes, or,
// for the rare text with a character the code page lacks, cells that keep that character as it
// is (codec/cells.h); every step has both forms.

std::u16string WidenText(const std::string& t) { return Widen(t); }
std::u16string WidenText(const Cells& t) { return FromCells(t); }
void NarrowText(std::u16string_view s, std::string& t) { t = Narrow(s); }
void NarrowText(std::u16string_view s, Cells& t) { t = ToCells(s); }

// Runs `steps` on the bytes of `s`, or on its cells when some character of it has no byte.
template <typename Steps>
std::u16string OnText(std::u16string_view s, Steps steps) {
    std::string bytes;
    if (NarrowExact(s, bytes)) return steps(bytes);
    Cells cells = ToCells(s);
    return steps(cells);
}

// Visual <-> logical order: the Hebrew letters reverse, other runs keep their inner order and
// trade places end for end. Its own inverse.
template <typename Text>
void Flip(Text& t) {
    ReverseInPlace(t);
    ReverseNonHebrewRunsInPlace(t);
}

template <typename Text>
void RightToLeft(Text& t) {
    ReverseNonHebrewRunsInPlace(t);
    t = VisualOrder(kHolderSurface, t);
}

template <typename Text>
void LeftToRight(Text& t) {
    t = VisualOrder(kHolderSurface, t);
    ReverseNonHebrewRunsInPlace(t);
}

template <typename Text>
void ReverseIf(bool reverse, Text& t) {
    if (reverse) ReverseInPlace(t);
}

// Parentheses and angle brackets swap; square and curly brackets stay. The brackets are ASCII,
// so the same swap serves bytes, cells and code units.
template <typename Text>
void MirrorBrackets(Text& s) {
    for (auto& c : s) {
        switch (c) {
            case '(': c = ')'; break;
            case ')': c = '('; break;
            case '<': c = '>'; break;
            case '>': c = '<'; break;
            default: break;
        }
    }
}

// The edited form goes into the editors' controls, and a Windows edit control ends its text at
// a NUL: whatever followed it would be gone from the control, and from the text once the
// control's text is written back. A NUL, which no font draws, is shown as a question mark.
template <typename Text>
std::u16string Editable(Text t) {
    std::replace(t.begin(), t.end(), typename Text::value_type{0}, typename Text::value_type{kNarrowSubstitute});
    return WidenText(t);
}

// Stored text to edited text in logical order; `mirror` tells the line family from the grid family.
template <typename Text>
std::u16string ToEdit(const TfrmFonts& f, Text& t, bool mirror) {
    ReverseIf(f.cStBack, t);
    switch (f.cStType) {
        case fntType::DosHebrew:
            if (HasHebrewLetter(t, fntType::DosHebrew)) {
                t = SymbolsToCodes(f.cStFont, DecodeDosCodes(t));
                DosLettersToWinInPlace(t);
                Flip(t);
            } else {
                t = SymbolsToCodes(f.cStFont, t);
            }
            break;
        case fntType::DosEnglish:
            KeysToDos(t);
            DosLettersToWinInPlace(t);
            Flip(t);
            break;
        case fntType::DosEnglishR:
            KeysToDos(t);
            DosLettersToWinInPlace(t);
            ReverseNonHebrewRunsInPlace(t);
            break;
        case fntType::WindowsHeb:
            if (HasHebrewLetter(t, fntType::WindowsHeb)) Flip(t);
            break;
        case fntType::TrueType:
            LeftToRight(t);
            ReverseInPlace(t);
            return Editable(std::move(t));  // logical already: never mirrored
    }
    if (mirror) MirrorBrackets(t);
    return Editable(std::move(t));
}

// Edited text to the stored form; the inverse of ToEdit wherever the order survives.
template <typename Text>
std::u16string ToStored(const TfrmFonts& f, std::u16string_view ss, Text& t, bool mirror) {
    std::u16string stored;
    switch (f.cStType) {
        case fntType::DosHebrew:
            if (!HasHebrewLetter(t, fntType::WindowsHeb)) {
                stored = f.Symbtoacad(ss);
            } else {
                Flip(t);
                WinLettersToDosInPlace(t);
                stored = f.Symbtoacad(WidenText(t));
            }
            break;
        case fntType::DosEnglish:
            Flip(t);
            WinLettersToDosInPlace(t);
            DosToKeys(t);
            stored = WidenText(t);
            break;
        case fntType::DosEnglishR:
            ReverseNonHebrewRunsInPlace(t);
            WinLettersToDosInPlace(t);
            DosToKeys(t);
            stored = WidenText(t);
            break;
        case fntType::WindowsHeb:
            if (HasHebrewLetter(t, fntType::WindowsHeb)) {
                Flip(t);
                stored = WidenText(t);
            } else {
                stored = std::u16string(ss);
            }
            break;
        case fntType::TrueType:
            // Both families end with the final reversal and honour the backward flag, so a text
            // that runs in one direction reads back exactly as it was written. Never mirrored.
            RightToLeft(t);
            ReverseInPlace(t);
            ReverseIf(f.cStBack, t);
            return WidenText(t);
    }
    if (f.cStBack) {
        NarrowText(stored, t);
        ReverseInPlace(t);
        stored = WidenText(t);
    }
    if (mirror) MirrorBrackets(stored);
    return stored;
}

// A TrueType text is reordered on every keystroke, so one whose every character has a byte
// (nearly every one) takes its pipeline in buffers on the stack: narrowed once, reordered by
// VisualOrderInto, and the reversals after it done while widening into the result. Each gives
// what ToEdit and ToStored give for TrueType; the kept-character tests hold the two ways to
// each other, as a text with a kept character goes the general way.
constexpr std::size_t kStackText = 256;

// VisualOrder, then the flip (ConvertLeftToRight's ReverseNonHebrewRuns with the final
// ReverseStr); shown in an edit control, so a NUL becomes '?' as in Editable.
std::optional<std::u16string> TrueTypeToEdit(std::u16string_view ss, bool back) {
    const std::size_t n = ss.size();
    ScratchBuffer<char, kStackText> narrow(n), visual(n);
    if (!NarrowExactInto(ss, narrow.data())) return std::nullopt;
    if (back) std::reverse(narrow.data(), narrow.data() + n);
    VisualOrderInto(kHolderSurface, {narrow.data(), n}, visual.data());
    // Widened as Editable does it, a NUL to '?', in the same pass.
    static const std::array<char16_t, 256> kEditable = [] {
        std::array<char16_t, 256> t{};
        for (unsigned b = 0; b < 256; ++b) t[b] = WidenByte(static_cast<unsigned char>(b));
        t[0] = static_cast<char16_t>(kNarrowSubstitute);
        return t;
    }();
    std::u16string out(n, u'\0');
    FlipWidenInto({visual.data(), n}, out.data(), kEditable);
    return out;
}

// ReverseNonHebrewRuns, VisualOrder, then ReverseStr unless the backward flag undoes it.
std::optional<std::u16string> TrueTypeToStored(std::u16string_view ss, bool back) {
    const std::size_t n = ss.size();
    ScratchBuffer<char, kStackText> narrow(n), runs(n), visual(n);
    if (!NarrowExactInto(ss, narrow.data())) return std::nullopt;
    ReverseNonHebrewRunsInto({narrow.data(), n}, runs.data());
    VisualOrderInto(kHolderSurface, {runs.data(), n}, visual.data());
    std::u16string out(n, u'\0');
    if (back) {
        WidenInto({visual.data(), n}, out.data());
    } else {
        for (std::size_t i = 0; i < n; ++i) out[n - 1 - i] = WidenByte(static_cast<unsigned char>(visual.data()[i]));
    }
    return out;
}

}  // namespace

bool TfrmFonts::isEnglishOnly(std::u16string_view s, fntType ft) const { return !HasHebrewLetter(Narrow(s), ft); }

std::u16string TfrmFonts::ConvertRightToLeft(std::u16string_view s) const {
    return OnText(s, [](auto& t) {
        RightToLeft(t);
        return WidenText(t);
    });
}
std::u16string TfrmFonts::ConvertLeftToRight(std::u16string_view s) const {
    return OnText(s, [](auto& t) {
        LeftToRight(t);
        return WidenText(t);
    });
}
std::u16string TfrmFonts::cDosToWin(std::u16string_view s) const {
    return OnText(s, [](auto& t) {
        Flip(t);
        return WidenText(t);
    });
}
std::u16string TfrmFonts::cWinToDos(std::u16string_view s) const {
    // The flip's two steps commute; this member runs them the other way round.
    return OnText(s, [](auto& t) {
        ReverseNonHebrewRunsInPlace(t);
        ReverseInPlace(t);
        return WidenText(t);
    });
}

std::u16string TfrmFonts::AcadToEditWin(std::u16string_view ss) const {
    if (cStType == fntType::TrueType)
        if (auto fast = TrueTypeToEdit(ss, cStBack)) return std::move(*fast);
    return OnText(ss, [&](auto& t) { return ToEdit(*this, t, true); });
}
std::u16string TfrmFonts::AcadToEditWinG(std::u16string_view ss) const {
    if (cStType == fntType::TrueType)
        if (auto fast = TrueTypeToEdit(ss, cStBack)) return std::move(*fast);
    return OnText(ss, [&](auto& t) { return ToEdit(*this, t, false); });
}
std::u16string TfrmFonts::EditToacadWin(std::u16string_view ss) const {
    if (cStType == fntType::TrueType)
        if (auto fast = TrueTypeToStored(ss, cStBack)) return std::move(*fast);
    return OnText(ss, [&](auto& t) { return ToStored(*this, ss, t, true); });
}
std::u16string TfrmFonts::EditToacadWinG(std::u16string_view ss) const {
    if (cStType == fntType::TrueType)
        if (auto fast = TrueTypeToStored(ss, cStBack)) return std::move(*fast);
    return OnText(ss, [&](auto& t) { return ToStored(*this, ss, t, false); });
}

std::u16string TfrmFonts::AcadToEditDos(std::u16string_view ss) const {
    return OnText(ss, [&](auto& t) {
        ReverseIf(cStBack, t);
        switch (cStType) {
            case fntType::DosHebrew:
                t = DecodeDosCodes(t);
                DosLettersToWinInPlace(t);
                t = SymbolsToCodes(cStFont, t);
                break;
            case fntType::DosEnglishR:
                ReverseInPlace(t);
                [[fallthrough]];
            case fntType::DosEnglish:
                KeysToDos(t);
                DosLettersToWinInPlace(t);
                break;
            case fntType::WindowsHeb: break;
            case fntType::TrueType: t = VisualOrder(kHolderSurface, t); break;
        }
        return Editable(std::move(t));
    });
}

std::u16string TfrmFonts::EditToacadDos(std::u16string_view ss) const {
    return OnText(ss, [&](auto& t) {
        std::u16string stored;
        switch (cStType) {
            case fntType::DosHebrew:
                WinLettersToDosInPlace(t);
                stored = Symbtoacad(WidenText(t));
                break;
            case fntType::DosEnglish:
            case fntType::DosEnglishR:
                WinLettersToDosInPlace(t);
                DosToKeys(t);
                if (cStType == fntType::DosEnglishR) ReverseInPlace(t);
                stored = WidenText(t);
                break;
            case fntType::WindowsHeb: stored = std::u16string(ss); break;
            case fntType::TrueType: stored = WidenText(VisualOrder(kHolderSurface, t)); break;
        }
        if (!cStBack) return stored;
        NarrowText(stored, t);
        ReverseInPlace(t);
        return WidenText(t);
    });
}

}  // namespace lumo
