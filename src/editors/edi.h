#pragma once
// edi: the multiline text editor Tfrmmtext, a modal window in which the user writes a new
// multiline text (the Mtext command) or edits an existing one (Edit on a multiline text), one
// paragraph per memo line, in logical Windows Hebrew.
//
// The window turns texts into what the user sees and back; the drawing is the command's. Mtext
// and Edit (src/server/mtext.cpp, edit.cpp) create it in the module's instance variable
// frmmtext, hand over iii, doc and iiap, read what they need from the drawing and make the
// style's context current, then call StartNew (a new text) or FillMemo (the text read), show it
// modally, and on OK put what NewText or EditedText gives back into the drawing; then they free
// it. Nothing is written while the user types.
//
// What an edit keeps: a paragraph the user left as it was shown keeps its stored form (codes,
// bytes outside the font's form) wherever it now stands among added, removed and changed lines;
// OK with nothing changed leaves the text exactly as it was read; the last paragraph code is
// written only when the text had one or the user added a last line; the attachment point is
// written only when the user chose an alignment; and a text whose leading format group does not
// wrap it whole is loaded as it is rather than cut.
//
// Its keyboard language is the shared keyboard mode (keyboard_mode.h) with this editor's
// policy: btnHeb / btnEng pressed show the language, the unit's flag is the busy mark, Timer2
// the delay, a third language gives the opposite of what is shown, Hebrew at every activation,
// English on closing, the hook from creation to destruction.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editors/keyboard_mode.h"
#include "editors/stored_paragraphs.h"
#include "fonts/TfrmFonts.h"
#include "forms/backend.h"
#include "forms/button.h"
#include "forms/check_box.h"
#include "forms/edit.h"
#include "forms/file_dialog.h"
#include "forms/form.h"
#include "forms/memo.h"
#include "forms/spin_button.h"
#include "forms/status_bar.h"
#include "forms/timer.h"
#include "forms/tool_bar.h"
#include "host/acad.h"
#include "platform/keyboard.h"
#include "storage/file_store.h"

namespace lumo::editors {

// The texts the window shows.
inline constexpr std::u16string_view kMtextCaption = u"Solvane Multiline Editor";
inline constexpr std::u16string_view kTextFileFilter = u"Text files(*.txt)|*.txt|All files|*.*";

// Attachment points the editor writes.
inline constexpr std::int32_t kTopLeft = 1;
inline constexpr std::int32_t kTopRight = 3;

// A multiline text as the command read it from the drawing, for FillMemo.
struct MultilineText {
    std::u16string styleName;  // its style's Name, for the status bar
    std::u16string font;       // its style's font file, as the host gave it
    std::int32_t attachment = kTopLeft;
    std::u16string text;       // its stored text string
};

// What the user wrote, for the command to put into the drawing.
struct WrittenMultilineText {
    // The stored text, its paragraphs joined by "\P"; none: the text stays as it was read.
    std::optional<std::u16string> text;
    // The stored length of the longest paragraph (a new text's width is the line height times it).
    std::size_t longestParagraph = 0;
    // The attachment point; none: it stays as it was read.
    std::optional<std::int32_t> attachment;
    bool explode = false;  // "Explode" checked
};

class Tfrmmtext {
public:
    // Builds the window (hidden, without an owner) and runs FormCreate: the unit's language
    // hook installed. `files` is where import and export read and write.
    Tfrmmtext(forms::Backend& backend, KeyboardUnit& unit, TfrmFonts& frmFonts, storage::FileStore& files = storage::DiskFiles());
    // Removes the language hook, then destroys the window.
    ~Tfrmmtext();
    Tfrmmtext(const Tfrmmtext&) = delete;
    Tfrmmtext& operator=(const Tfrmmtext&) = delete;

    forms::Form& form() { return *form_; }
    forms::ModalResult ShowModal() { return form_->ShowModal(); }

    // An empty memo for a new text of the style `styleName` with the font `font`.
    void StartNew(const std::u16string& styleName, const std::u16string& font);
    // Loads a text read from the drawing, its style's context current: style, alignment,
    // paragraphs, and a guess of the type when nothing types the font.
    void FillMemo(const MultilineText& loaded);
    // After OK: the memo as a new text (every paragraph, the last too, closed by "\P"; the
    // alignment shown), or none when the memo has no lines and nothing is added.
    std::optional<WrittenMultilineText> NewText() const;
    // After OK on a loaded text: what changed (the text when a line did, the alignment when the
    // user chose one), or none when the memo has no lines and nothing is written.
    std::optional<WrittenMultilineText> EditedText() const;

    // ---- Event handlers ----
    void btnHebClick();
    void btnEngClick();
    void btnRClick();
    void btnLClick();
    void btnOPenClick();
    void btnSaveClick();
    void CheckBox1Click();
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormClose();
    void Timer2Timer();
    // The language hook's notification: the thread's keyboard language is now `lang`.
    void LanguageChanged(platform::LanguageId lang);

    // ---- State ----
    host::IAcadApplication iii;
    host::IAcadApplication iiap;
    host::IAcadDocument doc;
    std::u16string cfont;
    // The type FillMemo guessed for a font nothing types (editors/type_guess.h), if it did.
    std::optional<fntType> guessedType;

    // ---- Controls, by their designer names ----
    forms::ToolBar* ToolBar1 = nullptr;
    forms::ToolButton* btnHeb = nullptr;
    forms::ToolButton* btnEng = nullptr;
    forms::ToolButton* btnCopy = nullptr;
    forms::ToolButton* btnCut = nullptr;
    forms::ToolButton* btnPaste = nullptr;
    forms::ToolButton* btnUndo = nullptr;
    forms::ToolButton* btnR = nullptr;
    forms::ToolButton* btnL = nullptr;
    forms::ToolButton* btnOPen = nullptr;
    forms::ToolButton* btnSave = nullptr;
    forms::ToolButton* ToolButton3 = nullptr;
    forms::ToolButton* ToolButton7 = nullptr;
    forms::ToolButton* ToolButton8 = nullptr;
    forms::CheckBox* CheckBox1 = nullptr;
    forms::Edit* MaskEdit1 = nullptr;
    forms::SpinButton* SpinButton1 = nullptr;
    forms::Button* BitBtn1 = nullptr;
    forms::Button* BitBtn3 = nullptr;
    forms::Memo* Memo1 = nullptr;
    forms::StatusBar* StatusBar1 = nullptr;
    forms::FileDialog* OpenDialog1 = nullptr;
    forms::FileDialog* SaveDialog1 = nullptr;
    forms::Timer* Timer2 = nullptr;

private:
    void FillStatusBar(const std::u16string& styleName);
    void SetAlignment(bool right);
    // The memo's lines in stored form joined by "\P", the last followed by it when `closeLast`
    // or when the user added a last line; `longest` gets the length of the longest stored line.
    // Lines the user left as they were loaded keep their stored form, wherever they now are.
    std::u16string StoredText(bool closeLast, std::size_t& longest) const;

    TfrmFonts& frmFonts_;
    storage::FileStore& files_;
    std::optional<KeyboardMode> keyboard_;  // made once the language buttons and Timer2 exist
    // What FillMemo loaded: the text as read, its paragraphs as stored and as shown.
    std::u16string loadedText_;
    std::vector<std::u16string> storedParagraphs_;
    std::vector<std::u16string> shownLines_;
    bool loadedClosed_ = false;  // its last paragraph was followed by "\P"
    bool alignmentChosen_ = false;  // the user clicked btnR or btnL
    std::unique_ptr<forms::Form> form_;  // last: destroyed first, while the handlers' state exists
};

}  // namespace lumo::editors
