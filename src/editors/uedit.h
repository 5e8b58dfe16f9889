#pragma once
// uedit: the line text editor TfrmLtedit, a small modal window in which the user edits one line
// of Hebrew or English text of a single-line text or a block attribute.
//
// The commands (Newtext, Edit) create the editor, store it in the module's instance variable
// frmLtedit, fill the hand-over fields, the caption and Edit1, call ChangeEd, show it modally
// and act on the modal result. Every change of Edit1 is encoded with the holder's current font
// type and written into the current entity at once.
//
// Its keyboard language is the shared keyboard mode (keyboard_mode.h) with the line editor's
// policy: btnLang's picture shows the language, the window's langd is the busy mark, tmr3 the
// delay, a third language brings Hebrew back at once, Alt+Shift toggles, the hook lives from
// creation to closing. The unit's state (hook, curLang) is a KeyboardUnit the module keeps.

#include <memory>
#include <optional>
#include <string>

#include "codec/font_type.h"
#include "editors/keyboard_mode.h"
#include "fonts/TfrmFonts.h"
#include "forms/backend.h"
#include "forms/button.h"
#include "forms/edit.h"
#include "forms/form.h"
#include "forms/panel.h"
#include "forms/spin_button.h"
#include "forms/status_bar.h"
#include "forms/timer.h"
#include "forms/tool_bar.h"
#include "host/acad.h"
#include "platform/keyboard.h"

// The platform's dialog headers define edt1 as a control identifier; the designer name wins here.
#pragma push_macro("edt1")
#undef edt1

namespace lumo::editors {

// Pictures of btnLang.
inline constexpr int kPictureHebrew = forms::picture::Hebrew;
inline constexpr int kPictureEnglish = forms::picture::English;

// The texts the window shows.
inline constexpr std::u16string_view kLteditDesignCaption = u"Solvane Line Text Editor";
inline constexpr std::u16string_view kLteditStatus = u"Windows Screen Editor";

class TfrmLtedit {
public:
    // Builds the window (hidden, without an owner) and runs FormCreate: English layout, the
    // unit's language hook installed. `frmFonts` is the font definitions holder whose current
    // style context the conversions use.
    TfrmLtedit(forms::Backend& backend, KeyboardUnit& unit, TfrmFonts& frmFonts);
    // Removes the language hook when it is still installed, then destroys the window.
    ~TfrmLtedit();
    TfrmLtedit(const TfrmLtedit&) = delete;
    TfrmLtedit& operator=(const TfrmLtedit&) = delete;

    forms::Form& form() { return *form_; }
    forms::ModalResult ShowModal() { return form_->ShowModal(); }

    // Shows the font type and (re)loads Edit1 from the current entity without writing it back;
    // leaves Edit1Change attached.
    void ChangeEd();
    // The current entity: att when isAttr, else ttx.
    const host::IAcadText& CurrentEntity() const;
    // A Next Line happened: the lines above the current one are complete, and the current
    // entity is a copy the editor made.
    bool NextLineDone() const { return nextLineDone_; }
    // The caption says the type is a guess, until the user steps the type.
    void ShowTypeGuessed();

    // ---- Event handlers ----
    void Edit1Change();
    void btn1DownClick();
    void btn1UpClick();
    void btn2Click();
    void btnOkClick();
    void btnCanselClick();
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormResize();
    void FormClose();
    void FormKeyDown(forms::KeyCode& key, forms::ShiftState shift);
    void FormKeyUp(forms::KeyCode& key, forms::ShiftState shift);
    void btnLangClick();
    void tmr3Timer();
    // ---- Keyboard language ----
    void ApplyLanguage();
    // The language hook's notification: the thread's keyboard language is now `lang`.
    void LanguageChanged(platform::LanguageId lang);

    // ---- State, in declaration order ----
    bool langd = false;
    int FHeight = 0;
    bool isLangChange = false;
    host::IAcadDocument doc;
    host::IAcadTextStyle cstyle;
    host::IAcadTextStyles styles;
    std::u16string cfont;
    host::IAcadApplication iiap;
    std::u16string oldstr;
    host::IAcadApplication iii;
    host::IAcadText ttx;
    host::IAcadAttributeReference att;
    bool isAttr = false;
    fntType cStType = fntType::DosHebrew;
    bool cStBack = false;
    std::u16string eehandle;
    // The unit's language target (1033 or 1037), shared by every line editor of the module.
    platform::LanguageId& curLang;

    // ---- Controls, by their designer names ----
    forms::ToolBar* ToolBar1 = nullptr;
    forms::ToolButton* btnLang = nullptr;
    forms::ToolButton* tb1 = nullptr;
    forms::ToolButton* tb2 = nullptr;
    forms::ToolButton* tb3 = nullptr;
    forms::ToolButton* tb4 = nullptr;
    forms::Edit* edt1 = nullptr;
    forms::SpinButton* btn1 = nullptr;
    forms::Edit* Edit1 = nullptr;
    forms::Panel* Panel1 = nullptr;
    forms::StatusBar* StatusBar1 = nullptr;
    forms::Panel* Panel2 = nullptr;
    forms::Button* btn2 = nullptr;
    forms::Button* btnOk = nullptr;
    forms::Button* btnCansel = nullptr;
    forms::Timer* tmr3 = nullptr;

private:
    void AttachEdit1Change();
    void StepFontType(int step);
    void InsertCharacter(char16_t ch);

    TfrmFonts& frmFonts_;
    std::optional<KeyboardMode> keyboard_;  // made once btnLang and tmr3 exist
    bool nextLineDone_ = false;
    std::u16string captionBeforeGuess_;  // set while the caption says the type is a guess
    std::unique_ptr<forms::Form> form_;  // last: destroyed first, while the handlers' state exists
};

}  // namespace lumo::editors

#pragma pop_macro("edt1")
