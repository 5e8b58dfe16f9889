#include "editors/uedit.h"
#include "editors/form_placement.h"
#include "editors/type_guess.h"

#include <string_view>

namespace lumo::editors {
namespace {

std::u16string WidenAscii(std::string_view s) { return std::u16string(s.begin(), s.end()); }

constexpr int kTypeCount = static_cast<int>(lumo::kFontTypeCount);

}  // namespace

TfrmLtedit::TfrmLtedit(forms::Backend& backend, KeyboardUnit& unit, TfrmFonts& frmFonts) : curLang(unit.curLang), frmFonts_(frmFonts) {
    form_ = backend.CreateForm({.name = u"frmLtedit",
                                .caption = std::u16string(kLteditDesignCaption),
                                .position = {389, 217},
                                .clientSize = {831, 96},
                                .borderIcons = {.systemMenu = false, .minimize = false, .maximize = false},
                                .keyPreview = true});
    forms::Form& f = *form_;

    ToolBar1 = &f.AddToolBar({.name = u"ToolBar1", .bounds = {0, 0, 831, 29}, .align = forms::Align::Top});
    btnLang = &f.AddToolButton({.name = u"btnLang", .parent = ToolBar1, .bounds = {0, 2, 23, 22}});
    btnLang->SetHint(u"Hebre/English tuggle");
    btnLang->SetImageIndex(kPictureEnglish);
    tb1 = &f.AddToolButton({.name = u"tb1", .parent = ToolBar1, .bounds = {23, 2, 23, 22}});
    tb2 = &f.AddToolButton({.name = u"tb2", .parent = ToolBar1, .bounds = {46, 2, 23, 22}});
    tb3 = &f.AddToolButton({.name = u"tb3", .parent = ToolBar1, .bounds = {69, 2, 23, 22}});
    tb4 = &f.AddToolButton({.name = u"tb4", .parent = ToolBar1, .bounds = {92, 2, 23, 22}});
    // The pictures of the special characters show the characters themselves.
    tb1->SetCaption(u"\u00B0");
    tb2->SetCaption(u"\u00B1");
    tb3->SetCaption(u"\u00AD");
    tb4->SetCaption(u"\u00AF");
    tb1->SetImageIndex(forms::picture::Degree);
    tb2->SetImageIndex(forms::picture::PlusMinus);
    tb3->SetImageIndex(forms::picture::SoftHyphen);
    tb4->SetImageIndex(forms::picture::Macron);
    edt1 = &f.AddEdit({.name = u"edt1", .parent = ToolBar1, .bounds = {115, 2, 200, 22}});
    edt1->SetReadOnly(true);
    edt1->SetHint(u"Font Type");
    btn1 = &f.AddSpinButton({.name = u"btn1", .parent = ToolBar1, .bounds = {315, 2, 28, 22}});

    Edit1 = &f.AddEdit({.name = u"Edit1", .bounds = {8, 31, 706, 27}});
    Edit1->SetRightToLeft(true);
    Edit1->SetFont({.name = u"HNarkisim", .height = 19});

    Panel1 = &f.AddPanel({.name = u"Panel1", .bounds = {0, 64, 831, 32}, .align = forms::Align::Bottom});
    Panel2 = &f.AddPanel({.name = u"Panel2", .parent = Panel1, .bounds = {673, 0, 158, 32}, .align = forms::Align::Right});
    StatusBar1 = &f.AddStatusBar({.name = u"StatusBar1", .parent = Panel1, .bounds = {0, 0, 673, 32}, .align = forms::Align::Client});
    StatusBar1->SetPanelWidths({170, 50});
    StatusBar1->SetPanelText(0, kLteditStatus);
    btn2 = &f.AddButton({.name = u"btn2", .parent = Panel2, .bounds = {4, 6, 65, 20}});
    btn2->SetCaption(u"Next Line");
    btnOk = &f.AddButton({.name = u"btnOk", .parent = Panel2, .bounds = {73, 6, 27, 20}});
    btnOk->SetCaption(u"OK");
    btnOk->SetDefault(true);
    btnCansel = &f.AddButton({.name = u"btnCansel", .parent = Panel2, .bounds = {104, 6, 40, 20}});
    btnCansel->SetCaption(u"Cancel");
    btnCansel->SetCancel(true);

    tmr3 = &f.AddTimer(u"tmr3");
    tmr3->SetInterval(100);
    tmr3->SetEnabled(false);

    keyboard_.emplace(unit, KeyboardPolicy{.indicator = PictureIndicator(*btnLang),
                                           .busyMark = &langd,
                                           .delay = tmr3,
                                           .showAtOnce = true,
                                           .thirdLanguage = ThirdLanguage::HebrewAtOnce,
                                           .onCreation = platform::kLangEnglish,
                                           .onShowing = std::nullopt,
                                           .onActivation = platform::kLangHebrew,
                                           .onClosing = platform::kLangEnglish,
                                           .hookInstalledOn = WindowEvent::Creation,
                                           .hookRemovedOn = WindowEvent::Closing,
                                           .altShiftMark = &isLangChange});

    KeepPlacement(f, frmFonts, backend.screen(), u"%FORM_NAME%\\");

    // Handlers, as the form definition attaches them.
    Edit1->OnChange = [this] { Edit1Change(); };
    btnLang->OnClick = [this] { btnLangClick(); };
    tb1->OnClick = [this] { InsertCharacter(u'\u00B0'); };
    tb2->OnClick = [this] { InsertCharacter(u'\u00B1'); };
    tb3->OnClick = [this] { InsertCharacter(u'\u00AD'); };
    tb4->OnClick = [this] { InsertCharacter(u'\u00AF'); };
    btn1->OnDownClick = [this] { btn1DownClick(); };
    btn1->OnUpClick = [this] { btn1UpClick(); };
    btn2->OnClick = [this] { btn2Click(); };
    btnOk->OnClick = [this] { btnOkClick(); };
    btnCansel->OnClick = [this] { btnCanselClick(); };
    tmr3->OnTimer = [this] { tmr3Timer(); };
    f.OnCreate = [this] { FormCreate(); };
    f.OnShow = [this] { FormShow(); };
    f.OnActivate = [this] { FormActivate(); };
    f.OnResize = [this] { FormResize(); };
    f.OnClose = [this] { FormClose(); };
    f.OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState shift) { FormKeyDown(key, shift); };
    f.OnKeyUp = [this](forms::KeyCode& key, forms::ShiftState shift) { FormKeyUp(key, shift); };
    f.Loaded();
}

TfrmLtedit::~TfrmLtedit() {
    keyboard_->WindowEventHappened(WindowEvent::Destruction);
    form_.reset();
}

const host::IAcadText& TfrmLtedit::CurrentEntity() const {
    if (isAttr) return att;
    return ttx;
}

void TfrmLtedit::AttachEdit1Change() {
    Edit1->OnChange = [this] { Edit1Change(); };
}

void TfrmLtedit::ChangeEd() {
    edt1->SetText(WidenAscii(FontTypeTitle(cStType)));
    if (Edit1->Text().empty()) {
        AttachEdit1Change();
        return;
    }
    const std::u16string stored = CurrentEntity().TextString();
    Edit1->OnChange = nullptr;
    Edit1->SetText(frmFonts_.AcadToEditWin(stored));
    AttachEdit1Change();
}

void TfrmLtedit::Edit1Change() {
    const std::u16string s = frmFonts_.EditToacadWin(Edit1->Text());
    const host::IAcadText& current = CurrentEntity();
    current.TextString(s);
    current.Update();
}

void TfrmLtedit::ShowTypeGuessed() {
    captionBeforeGuess_ = form_->Caption();
    form_->SetCaption(CaptionWithTypeGuessed(captionBeforeGuess_));
}

void TfrmLtedit::StepFontType(int step) {
    if (!captionBeforeGuess_.empty()) {  // the user's choice now, no guess
        form_->SetCaption(captionBeforeGuess_);
        captionBeforeGuess_.clear();
    }
    const int next = (static_cast<int>(cStType) + step + kTypeCount) % kTypeCount;
    cStType = static_cast<fntType>(next);
    frmFonts_.cStType = cStType;
    ChangeEd();
}

void TfrmLtedit::btn1DownClick() { StepFontType(+1); }
void TfrmLtedit::btn1UpClick() { StepFontType(-1); }

void TfrmLtedit::InsertCharacter(char16_t ch) { Edit1->SetSelText(std::u16string(1, ch)); }

void TfrmLtedit::btn2Click() {
    const host::IAcadText& current = CurrentEntity();
    const double h = current.Height();
    const host::Point p = current.InsertionPoint();
    host::Point q = p;
    q.y = p.y - 1.5 * h;
    const host::IAcadEntity copy = current.Copy();
    try {
        copy.Move(p, q);
    } catch (...) {
        // The copy lies on the line it was made of, with the same text, and the line stays the
        // current one: emptied, it shows nothing there (as Cancel empties a copy). The move's
        // error is the one the user is told.
        try {
            const host::IAcadText unmoved(copy.object());
            unmoved.TextString(std::u16string());
            unmoved.Update();
        } catch (...) {
        }
        throw;
    }
    // The copy becomes the current entity; the previous one keeps what was written into it.
    if (isAttr) {
        att = host::IAcadAttributeReference(copy.object());
    } else {
        ttx = host::IAcadText(copy.object());
    }
    nextLineDone_ = true;
    Edit1->Clear();
    const host::IAcadText& line = CurrentEntity();
    line.TextString(std::u16string());
    line.Update();
    Edit1->SetFocus();
}

void TfrmLtedit::btnOkClick() {
    keyboard_->SwitchTo(platform::kLangEnglish);
    form_->SetModalResult(forms::ModalResult::Ok);
}

void TfrmLtedit::btnCanselClick() {
    keyboard_->SwitchTo(platform::kLangEnglish);
    form_->SetModalResult(forms::ModalResult::Cancel);
}

void TfrmLtedit::FormCreate() {
    FHeight = form_->Height();
    keyboard_->WindowEventHappened(WindowEvent::Creation);
}

void TfrmLtedit::FormShow() {
    StatusBar1->SetPanelText(0, kLteditStatus);
    Edit1->SetVisible(true);
    if (form_->Visible()) Edit1->SetFocus();
    form_->SetTopmost(true);
}

void TfrmLtedit::FormActivate() { keyboard_->WindowEventHappened(WindowEvent::Activation); }

void TfrmLtedit::FormResize() {
    if (FHeight == 0) return;  // not created yet
    Edit1->SetWidth(form_->Width() - 2 * Edit1->Left() - 20);
    if (form_->Height() != FHeight) form_->SetHeight(FHeight);
}

void TfrmLtedit::FormClose() { keyboard_->WindowEventHappened(WindowEvent::Closing); }

void TfrmLtedit::ApplyLanguage() { keyboard_->ApplyLanguage(); }
void TfrmLtedit::LanguageChanged(platform::LanguageId lang) { keyboard_->LanguageChanged(lang); }
void TfrmLtedit::tmr3Timer() { keyboard_->DelayElapsed(); }
void TfrmLtedit::btnLangClick() { keyboard_->Toggle(); }
void TfrmLtedit::FormKeyDown(forms::KeyCode& /*key*/, forms::ShiftState /*shift*/) { keyboard_->KeyDown(); }
void TfrmLtedit::FormKeyUp(forms::KeyCode& /*key*/, forms::ShiftState /*shift*/) { keyboard_->KeyUp(); }

}  // namespace lumo::editors
