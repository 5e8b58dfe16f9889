#include "editors/edi.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "codec/utf8.h"
#include "editors/plain_text_file.h"
#include "editors/form_placement.h"
#include "editors/type_guess.h"

namespace lumo::editors {
namespace {

std::string PathText(const std::u16string& path) { return Utf16ToUtf8(path); }

}  // namespace

Tfrmmtext::Tfrmmtext(forms::Backend& backend, KeyboardUnit& unit, TfrmFonts& frmFonts, storage::FileStore& files)
    : frmFonts_(frmFonts), files_(files) {
    form_ = backend.CreateForm({.name = u"frmmtext",
                                .caption = std::u16string(kMtextCaption),
                                .clientSize = {603, 344},
                                .borderIcons = {.systemMenu = true, .minimize = false, .maximize = true},
                                .startPosition = forms::FormPosition::ScreenCenter,
                                .scaled = false});
    forms::Form& f = *form_;

    ToolBar1 = &f.AddToolBar({.name = u"ToolBar1", .bounds = {0, 0, 603, 29}, .align = forms::Align::Top});
    int x = 0;
    const auto tool = [&](std::u16string_view name, std::u16string_view hint, int gapBefore = 0) {
        x += gapBefore;
        forms::ToolButton* b = &f.AddToolButton({.name = std::u16string(name), .parent = ToolBar1, .bounds = {x, 2, 23, 22}});
        b->SetHint(hint);
        x += 23;
        return b;
    };
    const auto checkGroup = [](std::initializer_list<forms::ToolButton*> buttons) {
        for (forms::ToolButton* b : buttons) {
            b->SetStyle(forms::ToolButtonStyle::Check);
            b->SetGrouped(true);
        }
    };
    btnHeb = tool(u"btnHeb", u"Hebrew");
    btnEng = tool(u"btnEng", u"English");
    checkGroup({btnHeb, btnEng});
    btnHeb->SetImageIndex(forms::picture::Hebrew);
    btnEng->SetImageIndex(forms::picture::English);
    btnHeb->SetDown(true);
    btnCopy = tool(u"btnCopy", u"Copy", 8);
    btnCopy->SetCaption(u"&Copy");
    btnCopy->SetImageIndex(forms::picture::Copy);
    btnCut = tool(u"btnCut", u"Cut");
    btnCut->SetCaption(u"Cu&t");
    btnCut->SetImageIndex(forms::picture::Cut);
    btnPaste = tool(u"btnPaste", u"Paste");
    btnPaste->SetCaption(u"&Paste");
    btnPaste->SetImageIndex(forms::picture::Paste);
    btnUndo = tool(u"btnUndo", u"Undo");
    btnUndo->SetImageIndex(forms::picture::Undo);
    btnR = tool(u"btnR", u"Align Right", 8);
    btnR->SetImageIndex(forms::picture::AlignRight);
    btnL = tool(u"btnL", u"Align Left");
    btnL->SetImageIndex(forms::picture::AlignLeft);
    checkGroup({btnR, btnL});
    btnR->SetDown(true);
    btnOPen = tool(u"btnOPen", u"Import from file", 8);
    btnOPen->SetImageIndex(forms::picture::Open);
    btnSave = tool(u"btnSave", u"Export to file");
    btnSave->SetImageIndex(forms::picture::Save);
    ToolButton3 = tool(u"ToolButton3", u"", 8);
    ToolButton3->SetImageIndex(forms::picture::Degree);
    ToolButton7 = tool(u"ToolButton7", u"");
    ToolButton7->SetImageIndex(forms::picture::PlusMinus);
    ToolButton8 = tool(u"ToolButton8", u"");
    ToolButton8->SetImageIndex(forms::picture::Diameter);
    CheckBox1 = &f.AddCheckBox({.name = u"CheckBox1", .parent = ToolBar1, .bounds = {x + 8, 4, 64, 20}});
    CheckBox1->SetCaption(u"Explode");
    MaskEdit1 = &f.AddEdit({.name = u"MaskEdit1", .parent = ToolBar1, .bounds = {x + 74, 2, 48, 22}});
    SpinButton1 = &f.AddSpinButton({.name = u"SpinButton1", .parent = ToolBar1, .bounds = {x + 122, 2, 16, 22}});
    SpinButton1->SetVisible(false);
    SpinButton1->SetEnabled(false);
    BitBtn1 = &f.AddButton({.name = u"BitBtn1", .parent = ToolBar1, .bounds = {478, 3, 56, 22}});
    BitBtn1->SetCaption(u"&OK");
    BitBtn1->SetDefault(true);
    BitBtn1->SetModalResult(forms::ModalResult::Ok);
    BitBtn3 = &f.AddButton({.name = u"BitBtn3", .parent = ToolBar1, .bounds = {538, 3, 60, 22}});
    BitBtn3->SetCaption(u"&Cancel");
    BitBtn3->SetCancel(true);
    BitBtn3->SetModalResult(forms::ModalResult::Cancel);

    StatusBar1 = &f.AddStatusBar({.name = u"StatusBar1", .bounds = {0, 325, 603, 19}, .align = forms::Align::Bottom});
    StatusBar1->SetPanelWidths({120, 120, 50});
    Memo1 = &f.AddMemo({.name = u"Memo1", .bounds = {0, 29, 603, 296}, .align = forms::Align::Client});
    Memo1->SetScrollBars(forms::ScrollBars::Both);
    Memo1->SetRightToLeft(true);

    OpenDialog1 = &f.AddOpenDialog(u"OpenDialog1");
    OpenDialog1->SetFilter(kTextFileFilter);
    SaveDialog1 = &f.AddSaveDialog(u"SaveDialog1");
    SaveDialog1->SetFilter(kTextFileFilter);
    Timer2 = &f.AddTimer(u"Timer2");
    Timer2->SetInterval(100);
    Timer2->SetEnabled(false);

    keyboard_.emplace(unit, PressedButtonsPolicy(*btnHeb, *btnEng, unit, *Timer2));

    KeepPlacement(f, frmFonts, backend.screen(), u"%FORM_NAME%\\",
                  {{"CheckBox1.Checked", [this] { return CheckBox1->Checked(); },
                    [this](bool checked) {
                        CheckBox1->SetChecked(checked);
                        CheckBox1Click();
                    }}});

    btnHeb->OnClick = [this] { btnHebClick(); };
    btnEng->OnClick = [this] { btnEngClick(); };
    btnCopy->OnClick = [this] { Memo1->CopyToClipboard(); };
    btnCut->OnClick = [this] { Memo1->CutToClipboard(); };
    btnPaste->OnClick = [this] { Memo1->PasteFromClipboard(); };
    btnUndo->OnClick = [this] { Memo1->Undo(); };
    btnR->OnClick = [this] { btnRClick(); };
    btnL->OnClick = [this] { btnLClick(); };
    btnOPen->OnClick = [this] { btnOPenClick(); };
    btnSave->OnClick = [this] { btnSaveClick(); };
    ToolButton3->OnClick = [this] { Memo1->SetSelText(u"%%d"); };
    ToolButton7->OnClick = [this] { Memo1->SetSelText(u"%%p"); };
    ToolButton8->OnClick = [this] { Memo1->SetSelText(u"%%c"); };
    CheckBox1->OnClick = [this] { CheckBox1Click(); };
    Timer2->OnTimer = [this] { Timer2Timer(); };
    f.OnCreate = [this] { FormCreate(); };
    f.OnShow = [this] { FormShow(); };
    f.OnActivate = [this] { FormActivate(); };
    f.OnClose = [this] { FormClose(); };
    f.Loaded();
}

Tfrmmtext::~Tfrmmtext() {
    keyboard_->WindowEventHappened(WindowEvent::Destruction);
    form_.reset();
}

void Tfrmmtext::FillStatusBar(const std::u16string& styleName) {
    StatusBar1->SetPanelText(0, styleName);
    StatusBar1->SetPanelText(1, cfont);
    // The number box's step is never given a value: the panel shows it as zero.
    StatusBar1->SetPanelText(2, u"0");
}

void Tfrmmtext::StartNew(const std::u16string& styleName, const std::u16string& font) {
    cfont = font;
    Memo1->Clear();
    FillStatusBar(styleName);
}

void Tfrmmtext::FillMemo(const MultilineText& loaded) {
    cfont = loaded.font;
    Memo1->Clear();
    SetAlignment(loaded.attachment == kTopRight);
    loadedText_ = loaded.text;
    storedParagraphs_ = StoredParagraphs(loadedText_);
    loadedClosed_ = EndsWithParagraphCode(loadedText_);
    guessedType = StartInGuessedType(frmFonts_, storedParagraphs_);
    if (guessedType) form_->SetCaption(CaptionWithTypeGuessed(form_->Caption()));
    shownLines_.clear();
    shownLines_.reserve(storedParagraphs_.size());
    for (const auto& paragraph : storedParagraphs_) shownLines_.push_back(frmFonts_.AcadToEditWin(paragraph));
    Memo1->SetLines(shownLines_);
    FillStatusBar(loaded.styleName);
}

void Tfrmmtext::SetAlignment(bool right) {
    btnR->SetDown(right);
    btnL->SetDown(!right);
    Memo1->SetRightToLeft(right);
}

std::u16string Tfrmmtext::StoredText(bool closeLast, std::size_t& longest) const {
    const std::vector<std::u16string> lines = Memo1->Lines();
    const std::vector<std::size_t> kept = KeptLines(shownLines_, lines);
    std::u16string text;
    longest = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u16string stored = kept[i] != kNotKept ? storedParagraphs_[kept[i]] : frmFonts_.EditToacadWin(lines[i]);
        longest = std::max(longest, stored.size());
        if (i > 0) text += kParagraph;
        text += stored;
    }
    // The memo ends every line with a line break, the stored text its last paragraph only when
    // it had the code or the user added a last line.
    const bool addedLastLine = !lines.empty() && lines.size() > shownLines_.size() && kept.back() == kNotKept;
    if (closeLast || addedLastLine) text += kParagraph;
    return text;
}

std::optional<WrittenMultilineText> Tfrmmtext::NewText() const {
    if (Memo1->LineCount() == 0) return std::nullopt;
    WrittenMultilineText written;
    // A new text ends every paragraph, the last one too, with the code.
    written.text = StoredText(true, written.longestParagraph);
    written.attachment = btnR->Down() ? kTopRight : kTopLeft;
    written.explode = CheckBox1->Checked();
    return written;
}

std::optional<WrittenMultilineText> Tfrmmtext::EditedText() const {
    if (Memo1->LineCount() == 0) return std::nullopt;
    WrittenMultilineText written;
    // Nothing changed: the text stays exactly as it was read, format group and all.
    if (Memo1->Lines() != shownLines_) written.text = StoredText(loadedClosed_, written.longestParagraph);
    if (alignmentChosen_) written.attachment = btnR->Down() ? kTopRight : kTopLeft;
    written.explode = CheckBox1->Checked();
    return written;
}

void Tfrmmtext::btnHebClick() { keyboard_->ShowAndActivate(platform::kLangHebrew); }
void Tfrmmtext::btnEngClick() { keyboard_->ShowAndActivate(platform::kLangEnglish); }

void Tfrmmtext::btnRClick() {
    alignmentChosen_ = true;
    Memo1->SetRightToLeft(true);
}

void Tfrmmtext::btnLClick() {
    alignmentChosen_ = true;
    Memo1->SetRightToLeft(false);
}

void Tfrmmtext::btnOPenClick() {
    if (!OpenDialog1->Execute()) return;
    const std::u16string path = OpenDialog1->FileName();
    const storage::FileContents file = files_.Read(std::filesystem::path(path));
    if (file.state != storage::FileContents::State::Read) {
        throw std::runtime_error("Cannot read the file \"" + PathText(path) + "\".");
    }
    Memo1->SetLines(ReadPlainTextLines(file.bytes));
}

void Tfrmmtext::btnSaveClick() {
    if (!SaveDialog1->Execute()) return;
    files_.Replace(std::filesystem::path(SaveDialog1->FileName()), WritePlainTextLines(Memo1->Lines()));
}

void Tfrmmtext::CheckBox1Click() {
    const bool explode = CheckBox1->Checked();
    MaskEdit1->SetEnabled(explode);
    SpinButton1->SetEnabled(explode);
}

void Tfrmmtext::FormCreate() { keyboard_->WindowEventHappened(WindowEvent::Creation); }

void Tfrmmtext::FormShow() {
    CheckBox1Click();
    if (form_->Visible()) Memo1->SetFocus();
}

void Tfrmmtext::FormActivate() { keyboard_->WindowEventHappened(WindowEvent::Activation); }
void Tfrmmtext::FormClose() { keyboard_->WindowEventHappened(WindowEvent::Closing); }
void Tfrmmtext::Timer2Timer() { keyboard_->DelayElapsed(); }
void Tfrmmtext::LanguageChanged(platform::LanguageId lang) { keyboard_->LanguageChanged(lang); }

}  // namespace lumo::editors
