#pragma once
// edi: the multiline text editor Tfrmmtext, a modal window in which the user writes a new
// multiline text (the Mtext command) or edits an existing one (Edit on a multiline text), one
// paragraph per memo line, in logical Windows Hebrew.
//
// The command creates it, stores it in the module's instance variable frmmtext, hands over
// iii, doc and iiap (and mttx for Edit), calls NewMtext or FillMemo, shows it modally, and on OK
// calls CreateMtext or EditMtext; then it frees it. Nothing is written while the user types.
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

// The texts the window and the host's prompts show.
inline constexpr std::u16string_view kMtextCaption = u"Solvane Multiline Editor";
inline constexpr std::u16string_view kCornerPrompt = u"Top right corner for block of text:";
inline constexpr std::u16string_view kLineHeightPrompt = u"Heihgt each line of text:";
inline constexpr std::u16string_view kEndPromptLine = u"(princ \"\\n\") ";
inline constexpr std::u16string_view kExplodeLast = u"EXPLODE l  ";
inline constexpr std::u16string_view kRedraw = host::kRedrawCommand;
inline constexpr std::u16string_view kTextFileFilter = u"Text files(*.txt)|*.txt|All files|*.*";
// Told on the host's command line when the line height given is not above zero: no text is made.
inline constexpr std::u16string_view kNoLineHeight = u"Line height must be greater than 0; no text was added.";

// Attachment points the editor writes.
inline constexpr std::int32_t kTopLeft = 1;
inline constexpr std::int32_t kTopRight = 3;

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

    // Prepares a new text: the active style, the corner and the line height asked of the host.
    // False, after saying so on the host's command line, when the line height is not above 0,
    // and quietly when the user presses Esc or Enter at either prompt: the command then ends
    // without showing the window.
    bool NewMtext();
    // Loads mttx: style, alignment, paragraphs.
    void FillMemo();
    // Adds the memo's lines as a new multiline text at the picked corner.
    void CreateMtext();
    // Writes the memo's lines into mttx.
    void EditMtext();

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
    host::IAcadMText mttx;
    host::IAcadTextStyle cstyle;
    std::u16string cfont;
    host::Point pp;
    double ihh = 0;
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
    // The holder's font type, font and backward flag from cstyle and cfont.
    void UseStyle();
    void FillStatusBar();
    void SetAlignment(bool right);
    // The memo's lines in stored form joined by "\P", the last followed by it when `closeLast`
    // or when the user added a last line; `longest` gets the length of the longest stored line.
    // Lines the user left as they were loaded keep their stored form, wherever they now are.
    std::u16string StoredText(bool closeLast, std::size_t& longest) const;
    // The command string `explode` when "Explode" is checked, then "REDRAW ".
    void ExplodeAndRedraw(std::u16string_view explode) const;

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
