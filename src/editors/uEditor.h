#pragma once
// uEditor: the find-and-replace editor TfrmEditor, a modal window that lists the single-line
// texts the user selected on screen in one memo (TCPMemo), a line per text, ordered from the top
// of the drawing down and right to left within a row. A line shows its text in visual order,
// as the drawing displays it (the DOS family of conversions), drawn left to right as stored
// with no bidirectional layout by the platform; the status bar shows the caret's line and
// column. The user edits, finds and replaces (with or without a prompt per occurrence), undoes
// everything, reverses every line and adds a number to every line's first number; closing
// through OK or the close box hands the command each text whose line changed, Cancel nothing.
//
// The window is what the user sees and does; the engine it drives (replace_engine.h) is the
// records, the replace run and the write-back plan. The Replace command (src/server/replace.cpp)
// creates it in the module's instance variable frmEditor, hands over iii, iiap and doc, selects
// and gathers the texts, calls EditTexts (which fills, shows and, on closing, gives back the
// texts to write), writes them, and frees it.
//
// What keeps a text where it belongs:
// * Memo line i is record i's text, so the memo's line structure among the records' lines is
//   fixed: a change that would add or remove a line break there (Backspace at a line's start, a
//   cut or a typed character over lines, the edit control's own undo ...) is refused with a beep
//   and the text put back. Enter adds its line at the end; lines past the records are free.
//   Pasted line breaks become blanks.
// * Each record keeps its own font (symbol maps included) and is written back with it.
// * A line that is again what was gathered is not written, so its stored bytes stay as they were.
// * Reverse keeps the CAD program's control codes ("%%c", "%%nnn" ...) whole.
//
// Keyboard: the shared keyboard mode (keyboard_mode.h) with the Hebrew and English tool buttons
// as indicator, the unit's flag as busy mark and Timer2 as delay, the hook from showing to
// destruction, Hebrew on showing, English on closing. While the Hebrew layout is active the memo
// helps typing Hebrew in visual order: each Hebrew letter goes to the left of the one before it,
// runs of digits or Latin letters are typed left to right, and Backspace and Delete swap
// directions next to Hebrew.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codec/font_type.h"
#include "editors/keyboard_mode.h"
#include "editors/replace_engine.h"
#include "fonts/TfrmFonts.h"
#include "forms/backend.h"
#include "forms/button.h"
#include "forms/check_box.h"
#include "forms/combo_box.h"
#include "forms/edit.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/memo.h"
#include "forms/panel.h"
#include "forms/status_bar.h"
#include "forms/timer.h"
#include "forms/tool_bar.h"
#include "host/acad.h"
#include "platform/keyboard.h"

namespace lumo::editors {

// The texts the window and its message boxes show.
inline constexpr std::u16string_view kReplaceCaption = u"Marvane Replace";
inline constexpr std::u16string_view kReplacePrompt = u"Replace this occurrence?";
inline constexpr std::u16string_view kInputIsWrong = u"the input is wrong";

// Given the texts to write as the window closes (none after Cancel). It runs inside the
// window's closing handler, so it lets no error escape.
using WriteBackTexts = std::function<void(const std::vector<TextWrite>&)>;

// The memo that takes the cut, copy and paste commands itself, whoever sends them: text leaves
// and enters it in logical Windows order (cDosToWin, cWinToDos), a pasted line break becoming a
// blank.
class TCPMemo {
public:
    TCPMemo(forms::Memo& memo, forms::Clipboard& clipboard, TfrmFonts& frmFonts);
    void WMCut();
    void WMCopy();
    void WMPaste();

private:
    forms::Memo& memo_;
    forms::Clipboard& clipboard_;
    TfrmFonts& frmFonts_;
};

class TfrmEditor {
public:
    // Builds the window (hidden, without an owner) and runs FormCreate.
    TfrmEditor(forms::Backend& backend, KeyboardUnit& unit, TfrmFonts& frmFonts);
    // Removes the language hook, then destroys the window.
    ~TfrmEditor();
    TfrmEditor(const TfrmEditor&) = delete;
    TfrmEditor& operator=(const TfrmEditor&) = delete;

    forms::Form& form() { return *form_; }

    // Takes the gathered records (in memo order), fills the memo with their texts, switches to
    // Hebrew and shows the window. Its closing through OK or the close box hands `writeBack` the
    // texts whose lines changed (in the memo's form, each with its record's style context);
    // Cancel hands it none. The records are released before it returns; an error of the closing
    // is raised then.
    void EditTexts(TextRecords records, WriteBackTexts writeBack);

    // ---- Event handlers ----
    void btnHebClick();
    void btnEngClick();
    void ToolButton1Click();  // the replace run
    void ToolButton4Click();  // undo all
    void btn1Click();         // reverse all
    void btnNumberClick();    // add number
    void Button1Click();      // Cancel
    void Memo1KeyDown(forms::KeyCode& key, forms::ShiftState shift);
    void Memo1Change();
    void Memo1Enter();
    void cbxsearchKeyDown(forms::KeyCode& key, forms::ShiftState shift);
    void FormCreate();
    void FormShow();
    void FormClose();
    void Timer2Timer();
    // The language hook's notification: the thread's keyboard language is now `lang`.
    void LanguageChanged(platform::LanguageId lang);

    // ---- State ----
    host::IAcadApplication iii;
    host::IAcadApplication iiap;
    host::IAcadDocument doc;
    TextRecords blines;
    bool replacing = false;
    bool deleteF = false;
    int pCurLoc = -1;
    int Row = 0;
    int Col = 0;

    // ---- Controls, by their designer names ----
    forms::ToolBar* ToolBar1 = nullptr;
    forms::ToolButton* btnHeb = nullptr;
    forms::ToolButton* btnEng = nullptr;
    forms::ToolButton* ToolButton1 = nullptr;
    forms::ToolButton* ToolButton4 = nullptr;
    forms::Button* btnOk = nullptr;
    forms::Button* Button1 = nullptr;
    forms::Button* btnNumber = nullptr;
    forms::Edit* Edit1 = nullptr;
    forms::Button* btn1 = nullptr;
    forms::Panel* Panel1 = nullptr;
    forms::Label* Label1 = nullptr;
    forms::ComboBox* cbxsearch = nullptr;
    forms::Label* Label2 = nullptr;
    forms::ComboBox* cbxReplace = nullptr;
    forms::Panel* GroupBox1 = nullptr;
    forms::CheckBox* ChAll = nullptr;
    forms::Memo* Memo1 = nullptr;
    forms::StatusBar* StatusBar1 = nullptr;
    forms::Timer* Timer2 = nullptr;

private:
    void ShowCaretPosition();
    // The memo's text and line count as last accepted; a change is checked against them.
    void AcceptMemoText();
    // A change that moved a line break among the records' lines: undone, with a beep.
    bool RefuseLineBreakChange();
    void MarkRecord(std::size_t line);
    // A prompted occurrence of the replace run: shown selected in the memo, the user asked in a
    // box whose corner is at `promptAt`, the memo changed as the answer says.
    ReplaceAnswer AskToReplaceOccurrence(const Occurrence& occurrence, forms::Point promptAt);
    void SetMemoLines(const std::vector<std::u16string>& lines);

    forms::Backend& backend_;
    TfrmFonts& frmFonts_;
    KeyboardUnit& unit_;
    std::optional<KeyboardMode> keyboard_;  // made once the language buttons and Timer2 exist
    std::optional<TCPMemo> memo_;
    // Enter: the caret goes back here once its line break is added at the end.
    bool restorePending_ = false;
    int savedCaret_ = 0;
    // The search and replace strings of the last replace run, in the memo's form.
    std::u16string searchText_;
    std::u16string replaceText_;
    // The memo as last accepted.
    std::u16string acceptedText_;
    int acceptedLines_ = 0;
    // Where the closing hands the texts to write.
    WriteBackTexts writeBack_;
    // An error of the closing, raised once the window has closed.
    std::exception_ptr closeError_;
    std::unique_ptr<forms::Form> form_;  // last: destroyed first, while the handlers' state exists
};

}  // namespace lumo::editors
