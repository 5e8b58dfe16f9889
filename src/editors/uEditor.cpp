#include "editors/uEditor.h"

#include <algorithm>
#include <utility>

#include "codec/cp1255.h"
#include "editors/number_text.h"
#include "editors/reversed_line.h"
#include "forms/busy_cursor.h"
#include "forms/message_box.h"

namespace lumo::editors {
namespace {

// The character tests of the typing aid work on the Windows-1255 value.
bool IsHebrewLetter(unsigned char c) { return c >= 224 && c <= 250; }

std::u16string Decimal(int n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

// ---- TCPMemo ----

TCPMemo::TCPMemo(forms::Memo& memo, forms::Clipboard& clipboard, TfrmFonts& frmFonts)
    : memo_(memo), clipboard_(clipboard), frmFonts_(frmFonts) {
    memo_.OnCut = [this] { WMCut(); };
    memo_.OnCopy = [this] { WMCopy(); };
    memo_.OnPaste = [this] { WMPaste(); };
}

void TCPMemo::WMCut() {
    const int start = memo_.SelStart();
    const int length = memo_.SelLength();
    if (length == 0) return;
    WMCopy();
    memo_.Select(start, length);
    memo_.SetSelText(u"");
}

void TCPMemo::WMCopy() {
    const int start = memo_.SelStart();
    clipboard_.SetText(frmFonts_.cDosToWin(memo_.SelText()));
    memo_.SetSelStart(start);
}

void TCPMemo::WMPaste() {
    if (!clipboard_.HasText()) return;
    memo_.SetSelText(frmFonts_.cWinToDos(OneLine(clipboard_.Text())));
}

// ---- TfrmEditor ----

TfrmEditor::TfrmEditor(forms::Backend& backend, KeyboardUnit& unit, TfrmFonts& frmFonts)
    : backend_(backend), frmFonts_(frmFonts), unit_(unit) {
    form_ = backend.CreateForm({.name = u"frmEditor",
                                .caption = std::u16string(kReplaceCaption),
                                .clientSize = {832, 444},
                                .borderIcons = {.systemMenu = true, .minimize = false, .maximize = true},
                                .startPosition = forms::FormPosition::ScreenCenter,
                                .scaled = false});
    forms::Form& f = *form_;

    ToolBar1 = &f.AddToolBar({.name = u"ToolBar1", .bounds = {0, 0, 832, 29}, .align = forms::Align::Top});
    const auto tool = [&](std::u16string_view name, std::u16string_view hint, int left, int picture) {
        forms::ToolButton* b = &f.AddToolButton({.name = std::u16string(name), .parent = ToolBar1, .bounds = {left, 2, 23, 22}});
        b->SetHint(hint);
        b->SetImageIndex(picture);
        return b;
    };
    btnHeb = tool(u"btnHeb", u"Hebrew", 0, forms::picture::Hebrew);
    btnEng = tool(u"btnEng", u"English", 23, forms::picture::English);
    for (forms::ToolButton* b : {btnHeb, btnEng}) {
        b->SetStyle(forms::ToolButtonStyle::Check);
        b->SetGrouped(true);
    }
    btnHeb->SetDown(true);
    ToolButton1 = tool(u"ToolButton1", u"Replace", 54, forms::picture::Replace);
    ToolButton4 = tool(u"ToolButton4", u"Undo", 77, forms::picture::Undo);
    const auto button = [&](std::u16string_view name, std::u16string_view caption, std::u16string_view hint, int left, int width) {
        forms::Button* b = &f.AddButton({.name = std::u16string(name), .parent = ToolBar1, .bounds = {left, 3, width, 22}});
        b->SetCaption(caption);
        b->SetHint(hint);
        return b;
    };
    btnOk = button(u"btnOk", u"Ok", u"Exit", 108, 60);
    btnOk->SetModalResult(forms::ModalResult::Ok);
    Button1 = button(u"Button1", u"Cancel", u"Exit without changing", 172, 60);
    btnNumber = button(u"btnNumber", u"#", u"Add Number to Numerical", 244, 25);
    Edit1 = &f.AddEdit({.name = u"Edit1", .parent = ToolBar1, .bounds = {271, 3, 64, 22}});
    btn1 = button(u"btn1", u"Reverse", u"Reverse all text", 347, 60);

    Panel1 = &f.AddPanel({.name = u"Panel1", .bounds = {0, 29, 832, 60}, .align = forms::Align::Top});
    Label1 = &f.AddLabel({.name = u"Label1", .parent = Panel1, .bounds = {8, 8, 84, 16}});
    Label1->SetCaption(u"&Text to find");
    cbxsearch = &f.AddComboBox({.name = u"cbxsearch", .parent = Panel1, .bounds = {96, 4, 280, 24}});
    Label2 = &f.AddLabel({.name = u"Label2", .parent = Panel1, .bounds = {8, 36, 84, 16}});
    Label2->SetCaption(u"&Replace with");
    cbxReplace = &f.AddComboBox({.name = u"cbxReplace", .parent = Panel1, .bounds = {96, 32, 280, 24}});
    for (forms::ComboBox* box : {cbxsearch, cbxReplace}) box->SetRightToLeft(true);
    GroupBox1 = &f.AddPanel({.name = u"GroupBox1", .parent = Panel1, .bounds = {392, 4, 160, 52}});
    ChAll = &f.AddCheckBox({.name = u"ChAll", .parent = GroupBox1, .bounds = {8, 16, 144, 20}});
    ChAll->SetCaption(u"Prompt on Replace");
    ChAll->SetChecked(true);

    StatusBar1 = &f.AddStatusBar({.name = u"StatusBar1", .bounds = {0, 425, 832, 19}, .align = forms::Align::Bottom});
    StatusBar1->SetPanelWidths({70, 70, 50});
    Memo1 = &f.AddMemo({.name = u"Memo1", .bounds = {0, 89, 832, 336}, .align = forms::Align::Client});
    Memo1->SetRightToLeft(false);
    Memo1->SetAlignment(forms::TextAlignment::Right);
    Memo1->SetScrollBars(forms::ScrollBars::Both);
    Memo1->SetWantReturns(true);
    // Its lines are in visual order, as the CAD program's font draws them: shown so, left to
    // right, not laid out again by the platform's bidirectional rules.
    Memo1->SetDrawnAsStored(true);
    memo_.emplace(*Memo1, backend.clipboard(), frmFonts);
    // The window opens with the caret in the texts, not on the Ok button an Enter would press.
    f.SetActiveControl(Memo1);

    Timer2 = &f.AddTimer(u"Timer2");
    Timer2->SetInterval(100);
    Timer2->SetEnabled(false);

    KeyboardPolicy policy = PressedButtonsPolicy(*btnHeb, *btnEng, unit, *Timer2);
    policy.onActivation = std::nullopt;
    policy.onShowing = platform::kLangHebrew;
    policy.hookInstalledOn = WindowEvent::Showing;
    keyboard_.emplace(unit, std::move(policy));

    btnHeb->OnClick = [this] { btnHebClick(); };
    btnEng->OnClick = [this] { btnEngClick(); };
    ToolButton1->OnClick = [this] { ToolButton1Click(); };
    ToolButton4->OnClick = [this] { ToolButton4Click(); };
    btn1->OnClick = [this] { btn1Click(); };
    btnNumber->OnClick = [this] { btnNumberClick(); };
    Button1->OnClick = [this] { Button1Click(); };
    Memo1->OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState shift) { Memo1KeyDown(key, shift); };
    Memo1->OnChange = [this] { Memo1Change(); };
    Memo1->OnEnter = [this] { Memo1Enter(); };
    // The status bar follows the caret wherever it goes: arrow keys and clicks too.
    Memo1->OnKeyUp = [this](forms::KeyCode&, forms::ShiftState) { ShowCaretPosition(); };
    Memo1->OnClick = [this] { ShowCaretPosition(); };
    cbxsearch->OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState shift) { cbxsearchKeyDown(key, shift); };
    Timer2->OnTimer = [this] { Timer2Timer(); };
    f.OnCreate = [this] { FormCreate(); };
    f.OnShow = [this] { FormShow(); };
    f.OnClose = [this] { FormClose(); };
    f.Loaded();
}

TfrmEditor::~TfrmEditor() {
    keyboard_->WindowEventHappened(WindowEvent::Destruction);
    form_.reset();
}

void TfrmEditor::FormCreate() {
    replacing = false;
    restorePending_ = false;
    Memo1->SetFont({.name = u"Courier New", .pointSize = 12, .bold = true, .charset = forms::FontCharset::Oem});
}

// ---- Filling ----

void TfrmEditor::EditTexts(TextRecords records, WriteBackTexts writeBack) {
    replacing = true;
    Memo1->Clear();
    blines = std::move(records);
    writeBack_ = std::move(writeBack);
    std::vector<std::u16string> lines;
    lines.reserve(blines.size());
    for (const auto& r : blines) lines.push_back(r->s);
    SetMemoLines(lines);
    // Hebrew only once nothing but the window is left: a host error while gathering ends the
    // command before the window shows, and only its closing would give English back.
    keyboard_->SwitchTo(platform::kLangHebrew);
    form_->ShowModal();
    blines.clear();
    writeBack_ = nullptr;
    if (closeError_) std::rethrow_exception(std::exchange(closeError_, nullptr));
}

void TfrmEditor::SetMemoLines(const std::vector<std::u16string>& lines) {
    Memo1->BeginUpdate();
    Memo1->SetLines(lines);
    Memo1->EndUpdate();
    AcceptMemoText();
}

// ---- Showing and the caret ----

void TfrmEditor::FormShow() {
    keyboard_->WindowEventHappened(WindowEvent::Showing);
    pCurLoc = -1;
    Timer2->SetEnabled(true);
    replacing = false;
}

void TfrmEditor::ShowCaretPosition() {
    const forms::TextPosition caret = Memo1->CaretPosition();
    Row = caret.line;
    Col = caret.column;
    StatusBar1->SetPanelText(0, Decimal(Row));
    StatusBar1->SetPanelText(1, Decimal(Col));
}

void TfrmEditor::Memo1Enter() { ShowCaretPosition(); }

// ---- Keys and changes in the memo ----

void TfrmEditor::Memo1KeyDown(forms::KeyCode& key, forms::ShiftState shift) {
    deleteF = false;
    if (restorePending_) {
        // The Enter before added nothing (the memo refused it): redrawing must not stay off.
        restorePending_ = false;
        Memo1->EndUpdate();
    }
    if (key == forms::vk::Return) {
        // The line break goes after the last line, never inside one: the lines keep their
        // records. Memo1Change puts the caret back.
        restorePending_ = true;
        Memo1->BeginUpdate();
        backend_.Beep();
        savedCaret_ = Memo1->CaretPos();
        Memo1->SetSelStart(static_cast<int>(Memo1->Text().size()));
        return;
    }
    const bool hebrew = platform::CurrentLayoutLanguage(unit_.keyboard) == 1;
    if (key == forms::vk::Back || key == forms::vk::Delete) {
        deleteF = true;
        // With a selection the key deletes the selection, wherever the caret is.
        if (Memo1->SelLength() != 0 || !hebrew) return;
        const int caret = Memo1->CaretPos();
        if (caret == 0) return;
        const unsigned char before = static_cast<unsigned char>(NarrowUnit(Memo1->Text()[static_cast<std::size_t>(caret - 1)]));
        if (before == ' ' || before == ',' || before == '.' || IsHebrewLetter(before)) {
            // In visual order the logically previous character of Hebrew lies to the right.
            Memo1->SetSelStart(key == forms::vk::Back ? caret + 1 : caret - 1);
        }
        return;
    }
    if (!hebrew) return;
    const bool typingKey = key == forms::vk::Space || (key >= forms::vk::Letter('A') && key <= forms::vk::Letter('Z'));
    // Shortcuts (Ctrl+V, Alt+letter) type nothing: the caret stays.
    if (typingKey && !shift.ctrl && !shift.alt && pCurLoc > 0) Memo1->SetSelStart(pCurLoc - 1);
    platform::ActivateHebrewLayout(unit_.keyboard);
}

void TfrmEditor::Memo1Change() {
    if (replacing) return;
    if (restorePending_) {
        restorePending_ = false;
        Memo1->SetSelStart(savedCaret_);
        Memo1->EndUpdate();
        AcceptMemoText();
        return;
    }
    if (RefuseLineBreakChange()) return;
    AcceptMemoText();
    ShowCaretPosition();
    if (Row < 0 || static_cast<std::size_t>(Row) >= blines.size()) return;
    MarkRecord(static_cast<std::size_t>(Row));
    const int caret = Memo1->CaretPos();
    if (caret == 0) return;
    const bool hebrew = platform::CurrentLayoutLanguage(unit_.keyboard) == 1;
    const unsigned char before = static_cast<unsigned char>(NarrowUnit(acceptedText_[static_cast<std::size_t>(caret - 1)]));
    if (hebrew && (before == ' ' || before == '\'' || IsHebrewLetter(before))) {
        pCurLoc = -1;
        // The next character goes to the left of this one.
        if (!deleteF) Memo1->SetSelStart(caret - 1);
    } else if (pCurLoc == -1) {
        // Other characters (and every character in English) are typed left to right from here.
        pCurLoc = caret;
    }
    ShowCaretPosition();
}

void TfrmEditor::AcceptMemoText() {
    acceptedText_ = Memo1->Text();
    acceptedLines_ = Memo1->LineCount();
}

bool TfrmEditor::RefuseLineBreakChange() {
    if (Memo1->LineCount() == acceptedLines_) return false;
    const std::u16string now = Memo1->Text();
    // Where the change starts: past the line break that ends the records' lines, only lines of
    // no record are touched, and those are free.
    std::size_t recordsEnd = 0;
    for (std::size_t line = 0; line < blines.size(); ++line) {
        recordsEnd = acceptedText_.find(u"\r\n", recordsEnd);
        if (recordsEnd == std::u16string::npos) break;
        recordsEnd += 2;
    }
    const auto [changedAt, ignored] = std::mismatch(acceptedText_.begin(), acceptedText_.end(), now.begin(), now.end());
    const auto start = static_cast<std::size_t>(changedAt - acceptedText_.begin());
    if (recordsEnd != std::u16string::npos && start >= recordsEnd) return false;
    const int caret = std::min(Memo1->CaretPos(), static_cast<int>(acceptedText_.size()));
    replacing = true;
    Memo1->SetText(acceptedText_);
    Memo1->SetSelStart(std::min(caret, static_cast<int>(start)));
    replacing = false;
    backend_.Beep();
    return true;
}

void TfrmEditor::MarkRecord(std::size_t line) {
    if (line < blines.size() && blines[line]) blines[line]->Update = true;
}

// ---- The replace run ----

void TfrmEditor::ToolButton1Click() {
    replacing = true;
    Memo1->SetReadOnly(true);
    struct EndRun {
        TfrmEditor& e;
        ~EndRun() {
            e.replacing = false;
            e.Memo1->SetReadOnly(false);
        }
    } endRun{*this};
    if (Memo1->LineCount() == 0) return;

    const bool prompting = ChAll->Checked();
    searchText_ = frmFonts_.cWinToDos(cbxsearch->Text());
    replaceText_ = frmFonts_.cWinToDos(cbxReplace->Text());
    // Lines replaced without a prompt are changed in the run only and shown in one go at the
    // end; a prompted occurrence is changed in the memo as the user watches.
    // The prompt stands where the search panel was when the run began.
    const forms::Point promptAt{form_->Left() + Panel1->Left(), form_->Top() + Panel1->Top()};
    const ReplaceRunResult run = RunReplace(Memo1->Lines(), searchText_, replaceText_, prompting,
                                            [&](const Occurrence& o) { return AskToReplaceOccurrence(o, promptAt); });
    for (const std::size_t line : run.changedLines) MarkRecord(line);
    if (run.unseenChanges) {
        Memo1->BeginUpdate();
        Memo1->SetLines(run.lines);
        Memo1->EndUpdate();
    }
    AcceptMemoText();
    backend_.messageBoxes().Show({.text = ReplacementsMessage(run.count),
                                  .caption = std::u16string(forms::kAppTitle),
                                  .buttons = forms::MsgButtons::Ok, .icon = forms::MsgIcon::Information});
    if (form_->Visible()) cbxsearch->SetFocus();
}

ReplaceAnswer TfrmEditor::AskToReplaceOccurrence(const Occurrence& o, forms::Point promptAt) {
    const int length = static_cast<int>(searchText_.size());
    Memo1->Select(Memo1->LineIndex(static_cast<int>(o.line)) + static_cast<int>(o.column), length);
    if (form_->Visible()) Memo1->SetFocus();
    const forms::MsgResult answer = backend_.messageBoxes().Show({.text = std::u16string(kReplacePrompt),
                                                                   .caption = std::u16string(forms::kAppTitle),
                                                                   .buttons = forms::MsgButtons::YesNoCancelAll,
                                                                   .icon = forms::MsgIcon::Warning,
                                                                   .topLeft = promptAt});
    switch (answer) {
        case forms::MsgResult::Cancel:
            return ReplaceAnswer::Cancel;
        case forms::MsgResult::No:
            Memo1->SetSelLength(0);
            return ReplaceAnswer::No;
        case forms::MsgResult::All:
            Memo1->SetSelText(replaceText_);
            return ReplaceAnswer::All;
        default:
            Memo1->SetSelText(replaceText_);
            return ReplaceAnswer::Yes;
    }
}

// ---- Undo, reverse, add number ----

void TfrmEditor::ToolButton4Click() {
    replacing = true;
    std::vector<std::u16string> lines;
    lines.reserve(blines.size());
    for (const auto& r : blines) {
        if (!r) continue;
        lines.push_back(r->s);
        r->Update = false;
    }
    SetMemoLines(lines);
    replacing = false;
}

void TfrmEditor::btn1Click() {
    replacing = true;
    forms::BusyCursor busy(backend_);
    std::vector<std::u16string> lines = Memo1->Lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        lines[i] = ReverseKeepingCodes(lines[i]);
        MarkRecord(i);
    }
    SetMemoLines(lines);
    replacing = false;
}

void TfrmEditor::btnNumberClick() {
    const std::u16string input = Edit1->Text();
    if (input.empty()) return;
    const std::optional<double> add = ParseDecimal(input);
    if (!add) {
        backend_.messageBoxes().Show({.text = std::u16string(kInputIsWrong), .caption = std::u16string(forms::kAppTitle)});
        return;
    }
    replacing = true;
    std::vector<std::u16string> lines = Memo1->Lines();
    bool changed = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (auto sum = AddToFirstNumber(lines[i], *add)) {
            lines[i] = std::move(*sum);
            MarkRecord(i);
            changed = true;
        }
    }
    if (changed) SetMemoLines(lines);
    replacing = false;
}

// ---- Search boxes ----

void TfrmEditor::cbxsearchKeyDown(forms::KeyCode& key, forms::ShiftState shift) {
    if (key != forms::vk::Tab || !shift.None()) return;
    cbxReplace->SetFocus();
    key = 0;
}

// ---- Language ----

void TfrmEditor::btnHebClick() { keyboard_->ShowAndActivate(platform::kLangHebrew); }
void TfrmEditor::btnEngClick() { keyboard_->ShowAndActivate(platform::kLangEnglish); }
void TfrmEditor::Timer2Timer() { keyboard_->DelayElapsed(); }
void TfrmEditor::LanguageChanged(platform::LanguageId lang) { keyboard_->LanguageChanged(lang); }

// ---- Closing ----

void TfrmEditor::Button1Click() {
    // Nothing is written: the memo goes, and with it every line a record could receive.
    replacing = true;
    Memo1->Clear();
    for (auto& r : blines) r.reset();
    replacing = false;
    form_->SetModalResult(forms::ModalResult::Cancel);
}

void TfrmEditor::FormClose() {
    Timer2->SetEnabled(false);
    forms::BusyCursor busy(backend_);
    try {
        // Cancel has emptied the memo and released the records: nothing is written.
        std::vector<std::u16string> lines;
        if (Memo1->LineCount() != 0) lines = Memo1->Lines();
        const std::vector<TextWrite> texts = WriteBackPlan(blines, lines);
        for (auto& r : blines) r.reset();
        if (writeBack_) writeBack_(texts);
    } catch (...) {
        // The window closes all the same; the command ends with the error.
        closeError_ = std::current_exception();
    }
    keyboard_->WindowEventHappened(WindowEvent::Closing);
}

}  // namespace lumo::editors
