#pragma once
// uGrid: the attribute editor TfrmGrid, a modal window that shows every attribute of one block
// reference in a right-to-left name/value grid (a row per attribute, in the block's order) and
// hands the values back when it closes, each encoded for the font type of its own text style.
//
// The window turns the attributes' texts into what the user sees and back; the drawing is the
// command's. Edit (src/server/edit.cpp, EditBlockReference) creates it in the module's instance
// variable frmGrid, hands over iii, iiap and doc, reads the block's attributes and each one's
// style (server/attribute_texts.h), calls EditBlock with them and with the write-back, shows it
// modally, calls update after OK and frees it. The window hands its values to the write-back
// from its closing handler unless Cancel was pressed, so OK writes every value twice (closing,
// then the command), the close box once, Cancel and Esc never. Nothing is written while the
// user types.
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

#include <functional>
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

// One attribute of the block as the command read it; `atr` is null when it could not be read.
struct ReadAttribute {
    host::DispatchPtr atr;
    std::u16string text;   // its stored text string
    std::u16string style;  // its style name
    StyleContext context;  // its style's context, the font kept as the host gave it
};

// A block reference's attributes as the command read them, in the block's order.
struct BlockAttributes {
    std::u16string blockName;  // for the caption
    std::vector<ReadAttribute> attributes;
};

// One row's value as the grid holds it, with what the write-back needs of its attribute.
struct AttributeValue {
    host::DispatchPtr atr;
    std::u16string style;
    std::u16string value;  // as the user left it
    std::u16string text;   // the stored text string as read
    std::u16string shown;  // the value the row was shown with
};

// One attribute of the block, as EditBlock was given it.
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

    // Fills datr and the grid from the attributes read, each row decoded with its own style; an
    // attribute that could not be read shows as an empty read-only row and is not written back.
    // `writeBack` is what update calls.
    void EditBlock(const BlockAttributes& block, std::function<void()> writeBack);
    // Hands the grid's values to the write-back the command gave EditBlock.
    void update();
    // The rows' values, those of unread attributes left out.
    std::vector<AttributeValue> Values() const;
    // Makes a row's style context current: the one read, with the type guessed for its style.
    void UseStyle(const std::u16string& styleName, const StyleContext& read);
    // What a value is stored as, its style's context current: a value left as it was shown is
    // its stored string as read, so that one that would not survive decoding and encoding keeps
    // its bytes; a changed one is encoded.
    std::u16string StoredValue(const AttributeValue& value) const;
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
    // The first time a style comes up: its attributes' texts guess its type, when nothing types its font.
    void GuessStyleType(const std::u16string& styleName);

    std::vector<std::u16string> guessTried_;  // styles GuessStyleType has seen
    std::function<void()> writeBack_;

    platform::Keyboard& keyboard_;
    TfrmFonts& frmFonts_;
    std::unique_ptr<forms::Form> form_;  // last: destroyed first, while the handlers' state exists
};

}  // namespace lumo::editors
