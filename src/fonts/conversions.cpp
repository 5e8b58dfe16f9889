// The pipelines between the stored form of a font and the edited text, for the current style.
// Every step that reorders or maps bytes works on the Windows-1255 narrowing of the text.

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

// Visual <-> logical order: the Hebrew letters reverse, other runs keep their inner order and
// trade places end for end. Its own inverse.
std::string Flip(std::string_view t) { return ReverseNonHebrewRuns(ReverseStr(t)); }

std::string RightToLeftBytes(std::string_view t) { return VisualOrder(kHolderSurface, ReverseNonHebrewRuns(t)); }
std::string LeftToRightBytes(std::string_view t) { return ReverseNonHebrewRuns(VisualOrder(kHolderSurface, t)); }

std::u16string MirrorBrackets(std::u16string s) {
    for (char16_t& c : s) {
        switch (c) {
            case u'(': c = u')'; break;
            case u')': c = u'('; break;
            case u'<': c = u'>'; break;
            case u'>': c = u'<'; break;
            default: break;
        }
    }
    return s;
}

std::string ReverseIf(bool reverse, std::string t) { return reverse ? ReverseStr(t) : t; }


// Stored text to edited text in logical order; `mirror` tells the line family from the grid family.
std::u16string ToEdit(const TfrmFonts& f, std::u16string_view ss, bool mirror) {
    std::string t = ReverseIf(f.cStBack, Narrow(ss));
    std::u16string edited;
    switch (f.cStType) {
        case fntType::DosHebrew:
            if (!HasHebrewLetter(t, fntType::DosHebrew)) {
                edited = f.Symbtoedit(Widen(t));
            } else {
                t = Narrow(f.Symbtoedit(Widen(DecodeDosCodes(t))));
                edited = Widen(Flip(DosLettersToWin(t)));
            }
            break;
        case fntType::DosEnglish:
            KeysToDos(t);
            edited = Widen(Flip(DosLettersToWin(t)));
            break;
        case fntType::DosEnglishR:
            KeysToDos(t);
            edited = Widen(ReverseNonHebrewRuns(DosLettersToWin(t)));
            break;
        case fntType::WindowsHeb:
            edited = Widen(HasHebrewLetter(t, fntType::WindowsHeb) ? Flip(t) : t);
            break;
        case fntType::TrueType:
            return Widen(ReverseStr(LeftToRightBytes(t)));  // logical already: never mirrored
    }
    return mirror ? MirrorBrackets(std::move(edited)) : edited;
}

// Edited text to the stored form; the inverse of ToEdit wherever the order survives.
std::u16string ToStored(const TfrmFonts& f, std::u16string_view ss, bool mirror) {
    std::u16string stored;
    switch (f.cStType) {
        case fntType::DosHebrew:
            if (!HasHebrewLetter(Narrow(ss), fntType::WindowsHeb)) {
                stored = f.Symbtoacad(ss);
            } else {
                stored = f.Symbtoacad(Widen(WinLettersToDos(Flip(Narrow(ss)))));
            }
            break;
        case fntType::DosEnglish: {
            std::string t = WinLettersToDos(Flip(Narrow(ss)));
            DosToKeys(t);
            stored = Widen(t);
            break;
        }
        case fntType::DosEnglishR: {
            std::string t = WinLettersToDos(ReverseNonHebrewRuns(Narrow(ss)));
            DosToKeys(t);
            stored = Widen(t);
            break;
        }
        case fntType::WindowsHeb:
            stored = HasHebrewLetter(Narrow(ss), fntType::WindowsHeb) ? Widen(Flip(Narrow(ss))) : std::u16string(ss);
            break;
        case fntType::TrueType:
            // Both families end with the final reversal and honour the backward flag, so a text
            // that runs in one direction reads back exactly as it was written. Never mirrored.
            return Widen(ReverseIf(f.cStBack, ReverseStr(RightToLeftBytes(Narrow(ss)))));
    }
    if (f.cStBack) stored = Widen(ReverseStr(Narrow(stored)));
    return mirror ? MirrorBrackets(std::move(stored)) : stored;
}

}  // namespace

bool TfrmFonts::isEnglishOnly(std::u16string_view s, fntType ft) const { return !HasHebrewLetter(Narrow(s), ft); }

std::u16string TfrmFonts::ConvertRightToLeft(std::u16string_view s) const { return Widen(RightToLeftBytes(Narrow(s))); }
std::u16string TfrmFonts::ConvertLeftToRight(std::u16string_view s) const { return Widen(LeftToRightBytes(Narrow(s))); }
std::u16string TfrmFonts::cDosToWin(std::u16string_view s) const { return Widen(Flip(Narrow(s))); }
std::u16string TfrmFonts::cWinToDos(std::u16string_view s) const { return Widen(ReverseStr(ReverseNonHebrewRuns(Narrow(s)))); }

std::u16string TfrmFonts::AcadToEditWin(std::u16string_view ss) const { return ToEdit(*this, ss, true); }
std::u16string TfrmFonts::AcadToEditWinG(std::u16string_view ss) const { return ToEdit(*this, ss, false); }
std::u16string TfrmFonts::EditToacadWin(std::u16string_view ss) const { return ToStored(*this, ss, true); }
std::u16string TfrmFonts::EditToacadWinG(std::u16string_view ss) const { return ToStored(*this, ss, false); }

std::u16string TfrmFonts::AcadToEditDos(std::u16string_view ss) const {
    std::string t = ReverseIf(cStBack, Narrow(ss));
    switch (cStType) {
        case fntType::DosHebrew: return Symbtoedit(Widen(DosLettersToWin(DecodeDosCodes(t))));
        case fntType::DosEnglish: KeysToDos(t); return Widen(DosLettersToWin(t));
        case fntType::DosEnglishR: t = ReverseStr(t); KeysToDos(t); return Widen(DosLettersToWin(t));
        case fntType::WindowsHeb: return Widen(t);
        case fntType::TrueType: return Widen(VisualOrder(kHolderSurface, t));
    }
    return Widen(t);
}

std::u16string TfrmFonts::EditToacadDos(std::u16string_view ss) const {
    std::u16string stored;
    switch (cStType) {
        case fntType::DosHebrew: stored = Symbtoacad(Widen(WinLettersToDos(Narrow(ss)))); break;
        case fntType::DosEnglish: {
            std::string t = WinLettersToDos(Narrow(ss));
            DosToKeys(t);
            stored = Widen(t);
            break;
        }
        case fntType::DosEnglishR: {
            std::string t = WinLettersToDos(Narrow(ss));
            DosToKeys(t);
            stored = Widen(ReverseStr(t));
            break;
        }
        case fntType::WindowsHeb: stored = std::u16string(ss); break;
        case fntType::TrueType: stored = Widen(VisualOrder(kHolderSurface, Narrow(ss))); break;
    }
    return cStBack ? Widen(ReverseStr(Narrow(stored))) : stored;
}

}  // namespace lumo
