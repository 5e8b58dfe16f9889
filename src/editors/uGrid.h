#pragma once
// uGrid: the attribute editor TfrmGrid, a modal window that shows every attribute of one block
// reference in a right-to-left name/value grid (a row per attribute, in the block's order) and
// writes the values back when it closes, each encoded for the font type of its own text style.
//
// The Edit command creates it, stores it in the module's instance variable frmGrid, hands over
// iii, iiap, doc and binsert, calls EditBlock, shows it modally, calls update after OK and frees
// it. The window itself writes back from its closing handler unless Cancel was pressed, so OK
// writes every value twice (closing, then the command), the close box once, Cancel and Esc
// never. Nothing is written while the user types.
//
// The rows are the attributes: the user can neither add, delete nor rename rows (the Name cells
// are read-only), so row k always belongs to record k - 1. A row whose attribute could not be
// read is empty and read-only (typing there beeps), and the note above the grid says why. A value the user left as it was
// shown is written back exactly as it was stored; only a changed value is encoded again, so a
// stored string that would not survive decoding and encoding (%%nnn codes, bytes outside the
// font's form) keeps its bytes.
//
// Keyboard: no language hook. Showing switches to Hebrew when the grid reads right to left
// (English otherwise); btnH toggles the language and the grid's direction together, its caption
// naming the language the next click gives; OK, Cancel, closing and destruction leave English.

#include <memory>
#include <string>
#include <vector>

#include "fonts/TfrmFonts.h"
#include "forms/backend.h"
#include "forms/button.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/panel.h"
#include "forms/value_grid.h"
#include "host/acad.h"
#include "host/dispatch.h"
#include "platform/keyboard.h"

namespace lumo::editors {

// The texts the window shows.
inline constexpr std::u16string_view kGridDesignCaption = u"Solvane Edit Attributes";
inline constexpr std::u16string_view kGridCaptionPrefix = u"Velt Attribut Editor : Block:   ";
inline constexpr std::u16string_view kGridBlockLabel = u"Block  :";
inline constexpr std::u16string_view kGridToEnglish = u"&English";
inline constexpr std::u16string_view kGridToHebrew = u"&Hebrew";

// The note over the grid when attributes could not be read: "Attribute 2 could not be read; its
// row cannot be edited." or "Attributes 2, 4 could not be read; their rows cannot be edited."
std::u16string UnreadAttributesNote(const std::vector<std::u16string>& positions);

// One attribute of the block, as EditBlock read it.
struct tat {
    std::u16string style;   // its style name, as read
    std::u16string prompt;  // its position, 1 for the first, as decimal text
    std::u16string text;    // its stored text string, unconverted
    host::DispatchPtr atr;  // the attribute reference, addressed by member name; null when unread
    // The value its row was shown with, so that update can tell what the user changed.
    std::u16string shown;
};

class TfrmGrid {
public:
    // Builds the window (hidden, without an owner) and runs FormCreate: the grid right to left.
    // `frmFonts` is the font definitions holder whose style context the conversions use.
    TfrmGrid(forms::Backend& backend, platform::Keyboard& keyboard, TfrmFonts& frmFonts);
    // Leaves the English layout active, then destroys the window.
    ~TfrmGrid();
    TfrmGrid(const TfrmGrid&) = delete;
    TfrmGrid& operator=(const TfrmGrid&) = delete;

    forms::Form& form() { return *form_; }
    forms::ModalResult ShowModal() { return form_->ShowModal(); }

    // Reads binsert's attributes into datr and fills the grid, each row decoded with its own
    // style. `entity` is not used: the block reference is binsert. An attribute whose text or
    // style cannot be read shows as an empty row and is not written back; a host call that fails
    // outside the per-attribute reads (a style the drawing does not know) ends it with that error.
    void EditBlock(const host::IAcadEntity& entity);
    // Writes the grid's values into the attributes, each encoded with its own style, then one
    // "REDRAW ".
    void update();
    // Empties the cells of row 1.
    void ClearGrid();

    // ---- Event handlers ----
    void btnHClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void FormCreate();
    void FormShow();
    void FormClose();

    // ---- State, in declaration order ----
    std::vector<tat> datr;
    host::IAcadApplication iiap;
    host::IAcadDocument doc;
    host::IAcadBlockReference binsert;
    host::IAcadApplication iii;
    bool isCancel = false;
    // Styles whose font nothing types and whose attributes read in another type, as EditBlock
    // guessed it (editors/type_guess.h): the rows of that style are read and written in it.
    struct GuessedStyle {
        std::u16string style;
        std::u16string font;  // as the host gives it, for the font definition file
        fntType type;
    };
    std::vector<GuessedStyle> guessedStyles;

    // ---- Controls, by their designer names ----
    forms::Panel* Panel1 = nullptr;
    forms::Label* lblName = nullptr;
    forms::Label* lblNote = nullptr;  // why a row cannot be edited; empty when every row can
    forms::ValueGrid* grid = nullptr;
    forms::Panel* Panel2 = nullptr;
    forms::Button* btnH = nullptr;
    forms::Button* BitBtn1 = nullptr;
    forms::Button* BitBtn2 = nullptr;

private:
    // Sets the holder's font type, font and backward flag from the text style `styleName`.
    void UseStyle(const std::u16string& styleName);
    // The block's name for the caption: its EffectiveName (a dynamic block's reference is named
    // after an anonymous block, "*U12"), or its Name when it does not answer that.
    std::u16string BlockName() const;
    // The first time a style comes up: its attributes' texts guess its type, when nothing types its font.
    void GuessStyleType(const std::u16string& styleName);

    std::vector<std::u16string> guessTried_;  // styles GuessStyleType has seen

    platform::Keyboard& keyboard_;
    TfrmFonts& frmFonts_;
    std::unique_ptr<forms::Form> form_;  // last: destroyed first, while the handlers' state exists
};

}  // namespace lumo::editors
