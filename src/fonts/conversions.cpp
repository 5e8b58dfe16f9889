// The pipelines between the stored form of a font and the edited text, for the current style.
// Every step that reorders or maps bytes works on the Windows-1255 narrowing of the text.

#include <algorithm>
#include <utility>

#include "codec/cp1255.h"
#include "codec/dos_codes.h"
#include "codec/dos_maps.h"
#include "codec/run_reversal.h"
#include "codec/visual_order.h"
#include "fonts/TfrmFonts.h"

namespace lumo {
namespace {

// The holder's own surface reads left to right; it is the paragraph direction of every
// reordering done here.
constexpr ParagraphDirection kHolderSurface = ParagraphDirection::LeftToRight;

bool HasHebrewLetter(std::string_view t, fntType ft) {
    unsigned char first = 0, last = 0;
    switch (ft) {
        case fntType::DosHebrew: first = 128, last = 154; break;
        case fntType::WindowsHeb:
        case fntType::TrueType: first = 224, last = 250; break;
        case fntType::DosEnglish:
        case fntType::DosEnglishR: return false;
    }
    for (const char c : t) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= first && b <= last) return true;
    }
    return false;
}

// The steps below work in place on one Windows-1255 buffer: the line pipelines run on every
// keystroke, so a text is narrowed once, transformed, and widened once.

// Visual <-> logical order: the Hebrew letters reverse, other runs keep their inner order and
// trade places end for end. Its own inverse.
void Flip(std::string& t) {
    ReverseInPlace(t);
    ReverseNonHebrewRunsInPlace(t);
}

std::string Flipped(std::string t) {
    Flip(t);
    return t;
}

void RightToLeft(std::string& t) {
    ReverseNonHebrewRunsInPlace(t);
    t = VisualOrder(kHolderSurface, t);
}

void LeftToRight(std::string& t) {
    t = VisualOrder(kHolderSurface, t);
    ReverseNonHebrewRunsInPlace(t);
}

void ReverseIf(bool reverse, std::string& t) {
    if (reverse) ReverseInPlace(t);
}

// Parentheses and angle brackets swap; square and curly brackets stay. The brackets are ASCII,
// so the same swap serves bytes and code units.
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
// control's text is written back. A NUL, which no font draws, is shown as the question mark
// that stands for every character the encoding lacks.
std::u16string Editable(std::string t) {
    std::replace(t.begin(), t.end(), '\0', kNarrowSubstitute);
    return Widen(t);
}

// Stored text to edited text in logical order; `mirror` tells the line family from the grid family.
std::u16string ToEdit(const TfrmFonts& f, std::u16string_view ss, bool mirror) {
    std::string t = Narrow(ss);
    ReverseIf(f.cStBack, t);
    switch (f.cStType) {
        case fntType::DosHebrew:
            if (HasHebrewLetter(t, fntType::DosHebrew)) {
                t = Narrow(f.Symbtoedit(Widen(DecodeDosCodes(t))));
                DosLettersToWinInPlace(t);
                Flip(t);
            } else {
                t = Narrow(f.Symbtoedit(Widen(t)));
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
std::u16string ToStored(const TfrmFonts& f, std::u16string_view ss, bool mirror) {
    std::string t = Narrow(ss);
    std::u16string stored;
    switch (f.cStType) {
        case fntType::DosHebrew:
            if (!HasHebrewLetter(t, fntType::WindowsHeb)) {
                stored = f.Symbtoacad(ss);
            } else {
                Flip(t);
                WinLettersToDosInPlace(t);
                stored = f.Symbtoacad(Widen(t));
            }
            break;
        case fntType::DosEnglish:
            Flip(t);
            WinLettersToDosInPlace(t);
            DosToKeys(t);
            stored = Widen(t);
            break;
        case fntType::DosEnglishR:
            ReverseNonHebrewRunsInPlace(t);
            WinLettersToDosInPlace(t);
            DosToKeys(t);
            stored = Widen(t);
            break;
        case fntType::WindowsHeb:
            if (HasHebrewLetter(t, fntType::WindowsHeb)) {
                Flip(t);
                stored = Widen(t);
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
            return Widen(t);
    }
    if (f.cStBack) {
        t = Narrow(stored);
        ReverseInPlace(t);
        stored = Widen(t);
    }
    if (mirror) MirrorBrackets(stored);
    return stored;
}

}  // namespace

bool TfrmFonts::isEnglishOnly(std::u16string_view s, fntType ft) const { return !HasHebrewLetter(Narrow(s), ft); }

std::u16string TfrmFonts::ConvertRightToLeft(std::u16string_view s) const {
    std::string t = Narrow(s);
    RightToLeft(t);
    return Widen(t);
}
std::u16string TfrmFonts::ConvertLeftToRight(std::u16string_view s) const {
    std::string t = Narrow(s);
    LeftToRight(t);
    return Widen(t);
}
std::u16string TfrmFonts::cDosToWin(std::u16string_view s) const { return Widen(Flipped(Narrow(s))); }
std::u16string TfrmFonts::cWinToDos(std::u16string_view s) const { return Widen(ReverseStr(ReverseNonHebrewRuns(Narrow(s)))); }

std::u16string TfrmFonts::AcadToEditWin(std::u16string_view ss) const { return ToEdit(*this, ss, true); }
std::u16string TfrmFonts::AcadToEditWinG(std::u16string_view ss) const { return ToEdit(*this, ss, false); }
std::u16string TfrmFonts::EditToacadWin(std::u16string_view ss) const { return ToStored(*this, ss, true); }
std::u16string TfrmFonts::EditToacadWinG(std::u16string_view ss) const { return ToStored(*this, ss, false); }

std::u16string TfrmFonts::AcadToEditDos(std::u16string_view ss) const {
    std::string t = Narrow(ss);
    ReverseIf(cStBack, t);
    switch (cStType) {
        case fntType::DosHebrew:
            t = DecodeDosCodes(t);
            DosLettersToWinInPlace(t);
            return Editable(Narrow(Symbtoedit(Widen(t))));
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
}

std::u16string TfrmFonts::EditToacadDos(std::u16string_view ss) const {
    std::string t = Narrow(ss);
    std::u16string stored;
    switch (cStType) {
        case fntType::DosHebrew:
            WinLettersToDosInPlace(t);
            stored = Symbtoacad(Widen(t));
            break;
        case fntType::DosEnglish:
        case fntType::DosEnglishR:
            WinLettersToDosInPlace(t);
            DosToKeys(t);
            if (cStType == fntType::DosEnglishR) ReverseInPlace(t);
            stored = Widen(t);
            break;
        case fntType::WindowsHeb: stored = std::u16string(ss); break;
        case fntType::TrueType: stored = Widen(VisualOrder(kHolderSurface, t)); break;
    }
    if (!cStBack) return stored;
    t = Narrow(stored);
    ReverseInPlace(t);
    return Widen(t);
}

}  // namespace lumo
