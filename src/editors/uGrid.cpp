/*
 * Builds and runs the block attribute editor. EditBlock fills one record per attribute in datr,
 * decodes each readable one under its own style context (using a guessed font type when
 * GuessStyleType found one) and inserts a name/value row for it; unread attributes get read-only
 * rows and are listed in the note. Values and StoredValue pair the rows back with those records,
 * returning a value left unchanged as its stored string and encoding only an edited one. The
 * closing handler calls the write-back unless Cancel set isCancel, and every way out leaves the
 * English layout active.
 */
#include "editors/uGrid.h"

#include <algorithm>
#include <string>
#include <utility>

#include "codec/ascii.h"
#include "codec/cp1255.h"
#include "codec/visual_order.h"
#include "editors/form_placement.h"
#include "editors/type_guess.h"

namespace lumo::editors {
namespace {

// The digits are plain ASCII, so widening each char to char16_t gives the same text: 12 becomes
// u"12".
std::u16string DecimalText(std::size_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::u16string UnreadAttributesNote(const std::vector<std::u16string>& positions) {
    // An empty list gives an empty note, which clears lblNote when every attribute was read.
    if (positions.empty()) return {};
    std::u16string list;
    // Positions are joined with ", ": {"2","4"} gives "2, 4" and the plural sentence.
    for (const auto& p : positions) list += (list.empty() ? u"" : u", ") + p;
    return positions.size() == 1 ? u"Attribute " + list + u" could not be read; its row cannot be edited."
                                 : u"Attributes " + list + u" could not be read; their rows cannot be edited.";
}

TfrmGrid::TfrmGrid(forms::Backend& backend, platform::Keyboard& keyboard, TfrmFonts& frmFonts)
    : keyboard_(keyboard), frmFonts_(frmFonts) {
    form_ = backend.CreateForm({.name = u"frmGrid",
                                .caption = std::u16string(kGridDesignCaption),
                                .clientSize = {526, 563},
                                .borderIcons = {.systemMenu = true, .minimize = false, .maximize = true},
                                .startPosition = forms::FormPosition::MainFormCenter,
                                .rightToLeft = true});
    forms::Form& f = *form_;

    Panel1 = &f.AddPanel({.name = u"Panel1", .bounds = {0, 0, 526, 27}, .align = forms::Align::Top});
    lblName = &f.AddLabel({.name = u"lblName", .parent = Panel1, .bounds = {100, 5, 60, 17}});
    lblName->SetCaption(kGridBlockLabel);
    lblName->SetFont({.height = 15});
    lblNote = &f.AddLabel({.name = u"lblNote", .parent = Panel1, .bounds = {170, 5, 350, 17}});

    Panel2 = &f.AddPanel({.name = u"Panel2", .bounds = {0, 533, 526, 30}, .align = forms::Align::Bottom});
    btnH = &f.AddButton({.name = u"btnH", .parent = Panel2, .bounds = {8, 5, 65, 20}});
    btnH->SetCaption(kGridToEnglish);
    BitBtn1 = &f.AddButton({.name = u"BitBtn1", .parent = Panel2, .bounds = {384, 5, 59, 20}});
    BitBtn1->SetCaption(u"OK");
    BitBtn1->SetDefault(true);
    BitBtn1->SetModalResult(forms::ModalResult::Ok);
    BitBtn2 = &f.AddButton({.name = u"BitBtn2", .parent = Panel2, .bounds = {451, 5, 65, 20}});
    BitBtn2->SetCaption(u"Cancel");
    BitBtn2->SetCancel(true);
    BitBtn2->SetModalResult(forms::ModalResult::Cancel);

    grid = &f.AddValueGrid({.name = u"grid", .bounds = {0, 27, 526, 506}, .align = forms::Align::Client});
    grid->SetTitles(u"Name", u"Value");
    grid->SetColWidths(150, 370);
    grid->SetRowHeight(18);
    // The rows are the block's attributes: none is added, deleted or renamed, so that the
    // write-back always pairs a row with its own attribute.
    grid->SetOptions({});

    KeepPlacement(f, frmFonts, backend.screen(), u"%FORM_NAME%");

    btnH->OnClick = [this] { btnHClick(); };
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
    BitBtn2->OnClick = [this] { BitBtn2Click(); };
    f.OnCreate = [this] { FormCreate(); };
    f.OnShow = [this] { FormShow(); };
    f.OnClose = [this] { FormClose(); };
    // Destruction leaves the English layout too, whichever way the window was closed.
    f.OnDestroy = [this] { platform::ActivateEnglishLayout(keyboard_); };
    f.Loaded();
}

// The form is reset first, so its destroy handler runs while keyboard_ and the other members it
// uses still exist.
TfrmGrid::~TfrmGrid() { form_.reset(); }

void TfrmGrid::FormCreate() {
    grid->SetRightToLeft(true);
    // The flag is cleared here so that closing through the close box, which sets no flag, still
    // writes back.
    isCancel = false;
}

void TfrmGrid::ClearGrid() {
    grid->SetCell(0, 1, u"");
    grid->SetCell(1, 1, u"");
}

void TfrmGrid::UseStyle(const std::u16string& styleName, const StyleContext& read) {
    frmFonts_.Restore(read);
    // Only a style GuessStyleType recorded overrides the read context, and only its type; the font
    // and the rest stay as read.
    for (const GuessedStyle& g : guessedStyles) {
        if (g.style != styleName) continue;
        StyleContext guessed = frmFonts_.Context();
        guessed.type = g.type;
        frmFonts_.Restore(guessed);
    }
}

void TfrmGrid::GuessStyleType(const std::u16string& styleName) {
    // This runs once per style name, even when the guess fails, so no style is guessed twice.
    if (std::find(guessTried_.begin(), guessTried_.end(), styleName) != guessTried_.end()) return;
    guessTried_.push_back(styleName);
    std::vector<std::u16string> texts;
    for (const tat& r : datr) {
        if (r.atr && r.style == styleName) texts.push_back(r.text);
    }
    // The font is taken after the guess call, from the context current at that point.
    if (const auto type = StartInGuessedType(frmFonts_, texts)) guessedStyles.push_back({styleName, frmFonts_.cStFont, *type});
}

void TfrmGrid::EditBlock(const BlockAttributes& block, std::function<void()> writeBack) {
    writeBack_ = std::move(writeBack);
    form_->SetCaption(std::u16string(kGridCaptionPrefix) + block.blockName);
    ClearGrid();
    // One default record per attribute, so record k - 1 always backs grid row k; an unread record
    // keeps a null atr and empty text.
    datr.assign(block.attributes.size(), tat{});
    for (std::size_t i = 0; i < datr.size(); ++i) {
        tat& r = datr[i];
        const ReadAttribute& read = block.attributes[i];
        // Every record, read or not, gets its position: the third attribute is "3".
        r.prompt = DecimalText(i + 1);
        // An attribute whose text or style could not be read has no attribute behind its row (an
        // empty style names no style to decode with, and its stored string, unknown, must not be
        // written back as empty).
        if (!read.atr) continue;
        r.atr = read.atr;
        r.text = read.text;
        r.style = read.style;
    }
    std::vector<std::u16string> unread;
    // This is a second pass because guessing a style's type uses the texts of all its readable
    // records, including rows below the current one.
    for (std::size_t i = 0; i < datr.size(); ++i) {
        tat& r = datr[i];
        // The grid reads right to left: its surface orders the position number as such.
        const std::u16string key = Widen(VisualOrder(ParagraphDirection::RightToLeft, Narrow(r.prompt)));
        if (r.atr) {
            // Context comes first and the guess second: a style's first row decodes with whatever
            // context is current after the guess call, and its later rows get the guessed type
            // through UseStyle.
            UseStyle(r.style, block.attributes[i].context);
            GuessStyleType(r.style);
            r.shown = frmFonts_.AcadToEditWinG(r.text);
        }
        // An unread row is still inserted, with an empty value, which keeps rows and records
        // aligned.
        const int row = grid->InsertRow(frmFonts_.AcadToEditWinG(key), r.shown, true);
        // Nothing typed there could be written: the row refuses it rather than lose it.
        if (!r.atr) {
            grid->SetRowReadOnly(row, true);
            unread.push_back(r.prompt);
        }
    }
    // For example, three attributes with the second unread give "Attribute 2 could not be read;
    // its row cannot be edited."
    lblNote->SetCaption(UnreadAttributesNote(unread));
    if (!guessedStyles.empty()) form_->SetCaption(CaptionWithTypeGuessed(form_->Caption()));
}

void TfrmGrid::update() {
    // Nothing happens when EditBlock was never given a write-back.
    if (writeBack_) writeBack_();
}

std::vector<AttributeValue> TfrmGrid::Values() const {
    std::vector<AttributeValue> values;
    const int rows = grid->DataRowCount();
    // Record i's row is i + 1. The loop stops at whichever of rows or records runs out first, and
    // skipped unread records mean the result's indices do not follow rows.
    for (int i = 0; i < rows && static_cast<std::size_t>(i) < datr.size(); ++i) {
        const tat& r = datr[static_cast<std::size_t>(i)];
        if (!r.atr) continue;  // nothing the host gave to write into
        values.push_back({r.atr, r.style, grid->Value(i + 1), r.text, r.shown});
    }
    return values;
}

std::u16string TfrmGrid::StoredValue(const AttributeValue& value) const {
    // The comparison is against the shown text: a row shown as "abc" and left as "abc" returns its
    // stored string untouched. Encoding uses whatever context is current, so the caller sets it
    // with UseStyle first.
    return value.value == value.shown ? value.text : frmFonts_.EditToacadWinG(value.value);
}

void TfrmGrid::btnHClick() {
    // The caption names the language the click gives and is compared case-insensitively, so
    // "&English" matches; the grid's direction and the layout switch together.
    if (AsciiEqualNoCase(std::u16string_view(btnH->Caption()), u"&ENGLISH")) {
        grid->SetRightToLeft(false);
        btnH->SetCaption(kGridToHebrew);
        platform::ActivateEnglishLayout(keyboard_);
    } else {
        grid->SetRightToLeft(true);
        btnH->SetCaption(kGridToEnglish);
        platform::ActivateHebrewLayout(keyboard_);
    }
}

void TfrmGrid::FormShow() {
    // The caret starts on the first value cell.
    if (form_->Visible()) grid->SetFocus();
    grid->SetCol(1);
    grid->SetRow(1);
    if (grid->RightToLeft()) {
        platform::ActivateHebrewLayout(keyboard_);
        btnH->SetCaption(kGridToEnglish);
    } else {
        platform::ActivateEnglishLayout(keyboard_);
        btnH->SetCaption(kGridToHebrew);
    }
}

void TfrmGrid::BitBtn1Click() {
    // OK clears and Cancel sets the flag the closing handler reads.
    isCancel = false;
    platform::ActivateEnglishLayout(keyboard_);
}

void TfrmGrid::BitBtn2Click() {
    isCancel = true;
    platform::ActivateEnglishLayout(keyboard_);
}

void TfrmGrid::FormClose() {
    if (!isCancel) update();
    platform::ActivateEnglishLayout(keyboard_);
}

}  // namespace lumo::editors
