#include "win32/forms/controls_win.h"

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <stdexcept>
#include <string>

#include "forms/dialog_keys.h"
#include "win32/own_module.h"

namespace lumo::win32 {

std::u16string WindowText(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int got = ::GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return FromWide(text);
}

// ---- Edit ----

WinEdit::WinEdit(WinForm& form, const forms::ControlSpec& spec) : WinEditBase(form, spec) {
    rtl_ = form.RightToLeft();
    CreateChild(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL | (rtl_ ? ES_RIGHT : ES_LEFT), WS_EX_CLIENTEDGE | ReadingStyle(), spec);
    HookEditWindow();
    SeeText();
}

void WinEdit::Command(WORD code, WORD) {
    if (code == EN_CHANGE) CheckChanged();
}

void WinEdit::FocusedByKeyboard() {
    if (autoSelect_) SelectAll();
}

// The edit control takes its alignment when it is made: a change of direction makes the window
// again (RemakeWindow).
void WinEdit::SetRightToLeftImpl(bool rightToLeft) {
    if (rightToLeft == rtl_ || !hwnd_) {
        rtl_ = rightToLeft;
        return;
    }
    rtl_ = rightToLeft;
    const HWND old = hwnd();
    auto style = static_cast<DWORD>(::GetWindowLongW(old, GWL_STYLE)) & ~DWORD{ES_RIGHT | ES_CENTER};
    style |= rtl_ ? ES_RIGHT : ES_LEFT;
    auto ex = static_cast<DWORD>(::GetWindowLongW(old, GWL_EXSTYLE)) & ~DWORD{WS_EX_RTLREADING | WS_EX_RIGHT | WS_EX_LEFTSCROLLBAR};
    RemakeWindow(style, ex | ReadingStyle());
}

// ---- Button ----

WinButton::WinButton(WinForm& form, const forms::ControlSpec& spec) : WinControl(form, spec) {
    rtl_ = form.RightToLeft();
    rtlStyle_ = WS_EX_RTLREADING;
    CreateChild(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, ReadingStyle(), spec);
}

void WinButton::SetDefault(bool isDefault) {
    default_ = isDefault;
    ::SendMessageW(hwnd(), BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void WinButton::Click() {
    if (result_ != forms::ModalResult::None) form_.SetModalResult(result_);
    form_.Fire(OnClick);
}

void WinButton::Command(WORD code, WORD) {
    if (code == BN_CLICKED) Click();
}

// ---- Check box ----

WinCheckBox::WinCheckBox(WinForm& form, const forms::ControlSpec& spec) : WinControl(form, spec) {
    rtl_ = form.RightToLeft();
    rtlStyle_ = WS_EX_RTLREADING | WS_EX_RIGHT;
    CreateChild(L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX | (rtl_ ? BS_RIGHTBUTTON : 0), ReadingStyle(), spec);
}

bool WinCheckBox::Checked() const { return ::SendMessageW(hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void WinCheckBox::SetChecked(bool checked) {
    ::SendMessageW(hwnd(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (checked == seen_) return;
    seen_ = checked;
    form_.Fire(OnClick);
}

void WinCheckBox::Command(WORD code, WORD) {
    if (code != BN_CLICKED) return;
    const bool now = Checked();
    if (now == seen_) return;
    seen_ = now;
    form_.Fire(OnClick);
}

// ---- Label ----

WinLabel::WinLabel(WinForm& form, const forms::ControlSpec& spec) : WinControl(form, spec) {
    rtl_ = form.RightToLeft();
    CreateChild(L"STATIC", (rtl_ ? SS_RIGHT : SS_LEFT) | SS_NOPREFIX, ReadingStyle(), spec);
}

// ---- Panel ----

WinPanel::WinPanel(WinForm& form, const forms::ControlSpec& spec) : WinControl(form, spec) {
    rtl_ = form.RightToLeft();
    CreateChild(ClassName(), WS_CLIPCHILDREN, WS_EX_CONTROLPARENT | ReadingStyle(), spec, {}, CreateParam());
}

LRESULT WinPanel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: return ::SendMessageW(form_.hwnd(), message, wParam, lParam);
        case WM_SIZE: form_.Realign(this); return 0;
        case WM_PAINT: Paint(); return 0;
        case WM_SETFONT: shownFont_ = reinterpret_cast<HFONT>(wParam); return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(shownFont_);
        default: break;
    }
    return ::DefWindowProcW(hwnd(), message, wParam, lParam);
}

void WinPanel::Paint() {
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(hwnd(), &paint);
    RECT r{};
    ::GetClientRect(hwnd(), &r);
    const std::wstring text = ToWide(Caption());
    if (!text.empty()) {
        SelectedObject font(dc, shownFont_);
        ::SetBkMode(dc, TRANSPARENT);
        ::DrawTextW(dc, text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    ::EndPaint(hwnd(), &paint);
}

void WinPanel::SetCaption(std::u16string_view caption) {
    ::SetWindowTextW(hwnd(), ToWide(caption).c_str());
    ::InvalidateRect(hwnd(), nullptr, TRUE);
}

// ---- Tool bar ----

namespace {

constexpr int kPictureSize = 16;
// The tool bars' pictures, by image index (forms::picture names the first ones): drawn text,
// enough to tell the buttons apart.
constexpr const wchar_t* kPictures[] = {L"He", L"En", L"\u00B0", L"\u00B1", L"\u00F8", L"-", L"\u00AF", L"_",
                                        L"\u2190", L"\u2192", L"A", L"B", L"C", L"D", L"E", L"F",
                                        L"Cp", L"Ct", L"Ps", L"Un", L"Rt", L"Lt", L"Op", L"Sv", L"Rp"};

HIMAGELIST MakePictures() {
    const int count = static_cast<int>(std::size(kPictures));
    HIMAGELIST list = ::ImageList_Create(kPictureSize, kPictureSize, ILC_COLOR24 | ILC_MASK, count, 0);
    if (list == nullptr) return nullptr;
    WindowDc screen(nullptr);
    UniqueMemoryDc dc(::CreateCompatibleDC(screen.get()));
    UniqueHfont font(::CreateFontW(-11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma"));
    for (const wchar_t* label : kPictures) {
        UniqueHbitmap bitmap(::CreateCompatibleBitmap(screen.get(), kPictureSize, kPictureSize));
        {
            SelectedObject selectBitmap(dc.get(), bitmap.get());
            SelectedObject selectFont(dc.get(), font.get());
            RECT r{0, 0, kPictureSize, kPictureSize};
            ::SetBkColor(dc.get(), RGB(255, 0, 255));
            ::ExtTextOutW(dc.get(), 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
            ::SetTextColor(dc.get(), RGB(0, 0, 128));
            ::SetBkMode(dc.get(), TRANSPARENT);
            ::DrawTextW(dc.get(), label, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        ::ImageList_AddMasked(list, bitmap.get(), RGB(255, 0, 255));
    }
    return list;
}

}  // namespace

WinToolBar::WinToolBar(WinForm& form, const forms::ControlSpec& spec) : WinControl(form, spec) {
    rtl_ = form.RightToLeft();
    CreateChild(TOOLBARCLASSNAMEW, TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0, spec);
    ::SendMessageW(hwnd(), TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    ::SendMessageW(hwnd(), TB_SETBITMAPSIZE, 0, MAKELPARAM(kPictureSize, kPictureSize));
    images_.reset(MakePictures());
    ::SendMessageW(hwnd(), TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_.get()));
    children_.Attach(hwnd(), form.boxes(), [this](UINT message, WPARAM wParam, LPARAM lParam) { return BarMessage(message, wParam, lParam); });
}

// The native tool bar keeps the notifications of the controls placed on it (an up-down
// control's UDN_DELTAPOS, an edit's EN_CHANGE) to itself; they go on to the form, whose
// controls they are, as a panel's do.
LRESULT WinToolBar::BarMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND from = nullptr;
    if (message == WM_COMMAND && lParam != 0) from = reinterpret_cast<HWND>(lParam);
    if (message == WM_NOTIFY && lParam != 0) from = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
    // Only a control of the form's own: a window the tool bar made for itself resolves to the bar.
    if (from != nullptr && from != hwnd() && ::GetParent(from) == hwnd() && form_.WidgetFrom(from) != this) {
        return ::SendMessageW(form_.hwnd(), message, wParam, lParam);
    }
    return children_.CallNext(message, wParam, lParam);
}

int WinToolBar::Append(WinToolButton& button) {
    const int id = 1000 + static_cast<int>(buttons_.size());
    TBBUTTON b{};
    b.iBitmap = I_IMAGENONE;
    b.idCommand = id;
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = BTNS_BUTTON;
    b.iString = -1;
    if (::SendMessageW(hwnd(), TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&b)) == FALSE) {
        throw std::runtime_error("cannot add a tool button");
    }
    buttons_.push_back(&button);
    return id;
}

WinToolButton* WinToolBar::ButtonById(int id) const {
    for (WinToolButton* b : buttons_) {
        if (b->id() == id) return b;
    }
    return nullptr;
}

void WinToolBar::Command(WORD, WORD id) {
    if (WinToolButton* b = ButtonById(id)) b->UserClick();
}

bool WinToolBar::Notify(const NMHDR& header, LRESULT& result) {
    if (header.code != TTN_GETDISPINFOW) return false;
    auto& info = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(header));
    static thread_local std::wstring tip;
    const WinToolButton* b = ButtonById(static_cast<int>(header.idFrom));
    tip = b != nullptr ? ToWide(b->Hint()) : std::wstring();
    info.lpszText = tip.data();
    result = 0;
    return true;
}

// ---- Tool button ----

WinToolButton::WinToolButton(WinForm& form, const forms::ControlSpec& spec)
    : WinControl(form, spec), bar_(dynamic_cast<WinToolBar*>(spec.parent)) {
    rtl_ = form.RightToLeft();
    id_ = bar_->Append(*this);
}

LRESULT WinToolButton::SendBar(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageW(bar_->hwnd(), message, wParam, lParam);
}

forms::Bounds WinToolButton::GetBounds() const {
    RECT r{};
    SendBar(TB_GETRECT, static_cast<WPARAM>(id_), reinterpret_cast<LPARAM>(&r));
    return ToBounds(r);
}

void WinToolButton::SetBounds(const forms::Bounds& bounds) {
    // The tool bar places its buttons; a separator's width is its own.
    if (style_ != forms::ToolButtonStyle::Separator) return;
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_SIZE;
    info.cx = static_cast<WORD>(std::max(bounds.width, 0));
    SendBar(TB_SETBUTTONINFOW, static_cast<WPARAM>(id_), reinterpret_cast<LPARAM>(&info));
}

bool WinToolButton::Visible() const { return SendBar(TB_ISBUTTONHIDDEN, static_cast<WPARAM>(id_), 0) == 0; }
void WinToolButton::SetVisible(bool visible) { SendBar(TB_HIDEBUTTON, static_cast<WPARAM>(id_), visible ? FALSE : TRUE); }
bool WinToolButton::Enabled() const { return SendBar(TB_ISBUTTONENABLED, static_cast<WPARAM>(id_), 0) != 0; }
void WinToolButton::SetEnabled(bool enabled) { SendBar(TB_ENABLEBUTTON, static_cast<WPARAM>(id_), enabled ? TRUE : FALSE); }
void WinToolButton::SetFocus() { throw std::logic_error("Cannot focus a disabled or invisible window"); }

void WinToolButton::SetCaption(std::u16string_view caption) {
    caption_.assign(caption);
    // The caption shows only on a button without a picture.
    if (image_ >= 0) return;
    std::wstring text = ToWide(caption_);
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_TEXT;
    info.pszText = text.data();
    SendBar(TB_SETBUTTONINFOW, static_cast<WPARAM>(id_), reinterpret_cast<LPARAM>(&info));
}

void WinToolButton::SetImageIndex(int index) {
    image_ = index;
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_IMAGE;
    info.iImage = index >= 0 ? index : I_IMAGENONE;
    SendBar(TB_SETBUTTONINFOW, static_cast<WPARAM>(id_), reinterpret_cast<LPARAM>(&info));
}

void WinToolButton::SetStyle(forms::ToolButtonStyle style) {
    style_ = style;
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_STYLE;
    info.fsStyle = static_cast<BYTE>(style == forms::ToolButtonStyle::Check       ? BTNS_CHECK
                                     : style == forms::ToolButtonStyle::Separator ? BTNS_SEP
                                                                                  : BTNS_BUTTON);
    SendBar(TB_SETBUTTONINFOW, static_cast<WPARAM>(id_), reinterpret_cast<LPARAM>(&info));
}

bool WinToolButton::Down() const { return SendBar(TB_ISBUTTONCHECKED, static_cast<WPARAM>(id_), 0) != 0; }

void WinToolButton::Check(bool down) { SendBar(TB_CHECKBUTTON, static_cast<WPARAM>(id_), down ? TRUE : FALSE); }

void WinToolButton::ReleaseGroup() {
    if (!grouped_ || style_ != forms::ToolButtonStyle::Check) return;
    // The group: the adjacent grouped check buttons around this one.
    const auto& all = bar_->buttons();
    const auto at = std::find(all.begin(), all.end(), this);
    auto grouped = [](const WinToolButton* b) { return b->grouped_ && b->style_ == forms::ToolButtonStyle::Check; };
    for (auto it = at; it != all.begin() && grouped(*(it - 1)); --it) (*(it - 1))->Check(false);
    for (auto it = at + 1; it != all.end() && grouped(*it); ++it) (*it)->Check(false);
}

void WinToolButton::SetDown(bool down) {
    Check(down);
    if (down) ReleaseGroup();
}

void WinToolButton::UserClick() {
    if (style_ == forms::ToolButtonStyle::Check && grouped_) {
        // The tool bar has toggled the button; a group keeps one button down.
        if (Down()) {
            ReleaseGroup();
        } else if (!allowAllUp_) {
            Check(true);
        }
    }
    form_.Fire(OnClick);
}

// ---- Spin button ----

WinSpinButton::WinSpinButton(WinForm& form, const forms::ControlSpec& spec) : WinControl(form, spec) {
    rtl_ = form.RightToLeft();
    CreateChild(UPDOWN_CLASSW, 0, 0, spec);
    ::SendMessageW(hwnd(), UDM_SETRANGE32, static_cast<WPARAM>(-1000), 1000);
    ::SendMessageW(hwnd(), UDM_SETPOS32, 0, 0);
}

bool WinSpinButton::Notify(const NMHDR& header, LRESULT& result) {
    if (header.code != UDN_DELTAPOS) return false;
    const auto& change = reinterpret_cast<const NMUPDOWN&>(header);
    if (change.iDelta > 0) form_.Fire(OnUpClick);
    else if (change.iDelta < 0) form_.Fire(OnDownClick);
    result = TRUE;  // the position stays where it is, so the arrows never run out
    return true;
}

// ---- Status bar ----

WinStatusBar::WinStatusBar(WinForm& form, const forms::ControlSpec& spec) : WinControl(form, spec) {
    rtl_ = form.RightToLeft();
    CreateChild(STATUSCLASSNAMEW, 0, 0, spec);
}

void WinStatusBar::CheckIndex(int index) const {
    if (index < 0 || index >= PanelCount()) throw std::out_of_range("no status bar panel " + std::to_string(index));
}

void WinStatusBar::SetPanelWidths(const std::vector<int>& widths) {
    widths_ = widths;
    texts_.assign(widths.size(), std::u16string());
    std::vector<int> edges;
    int right = 0;
    for (const int w : widths) {
        right += w;
        edges.push_back(right);
    }
    ::SendMessageW(hwnd(), SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    for (size_t i = 0; i < widths.size(); ++i) ::SendMessageW(hwnd(), SB_SETTEXTW, i, reinterpret_cast<LPARAM>(L""));
}

int WinStatusBar::PanelWidth(int index) const {
    CheckIndex(index);
    return widths_[static_cast<size_t>(index)];
}

std::u16string WinStatusBar::PanelText(int index) const {
    CheckIndex(index);
    return texts_[static_cast<size_t>(index)];
}

void WinStatusBar::SetPanelText(int index, std::u16string_view text) {
    CheckIndex(index);
    texts_[static_cast<size_t>(index)].assign(text);
    const std::wstring wide = ToWide(text);
    const WPARAM part = static_cast<WPARAM>(index) | (rtl_ ? SBT_RTLREADING : 0);
    ::SendMessageW(hwnd(), SB_SETTEXTW, part, reinterpret_cast<LPARAM>(wide.c_str()));
}

void WinStatusBar::FormResized() { ::SendMessageW(hwnd(), WM_SIZE, 0, 0); }

// ---- Timer ----

WinTimer::WinTimer(WinForm& form, std::u16string_view name)
    : forms::Timer(std::u16string(name)), form_(form), id_(form.AddTimerId(*this)) {}

WinTimer::~WinTimer() { ::KillTimer(form_.hwnd(), id_); }

void WinTimer::Restart() {
    ::KillTimer(form_.hwnd(), id_);
    if (enabled_ && interval_ > 0) ::SetTimer(form_.hwnd(), id_, static_cast<UINT>(interval_), nullptr);
}

void WinTimer::SetInterval(int milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = std::max(milliseconds, 0);
    Restart();
}

void WinTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Restart();
}

void WinTimer::Elapsed() {
    if (enabled_ && interval_ > 0) form_.Fire(OnTimer);
}

// ---- File dialogs ----

WinFileDialog::WinFileDialog(WinForm& form, std::u16string_view name, forms::FileDialogKind kind)
    : forms::FileDialog(std::u16string(name)), form_(form), kind_(kind) {}

bool WinFileDialog::Execute() {
    // "Name|*.ext|..." becomes the platform's "Name\0*.ext\0...\0\0".
    std::wstring filter = ToWide(filter_);
    for (wchar_t& c : filter) {
        if (c == L'|') c = L'\0';
    }
    filter.append(2, L'\0');
    std::wstring file = ToWide(fileName_);
    file.resize(std::max<size_t>(file.size() + 1, 32768), L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = form_.hwnd();
    ofn.lpstrFilter = filter_.empty() ? nullptr : filter.c_str();
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (kind_ == forms::FileDialogKind::Open) ofn.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    else ofn.Flags |= OFN_OVERWRITEPROMPT;
    const BOOL ok = kind_ == forms::FileDialogKind::Open ? ::GetOpenFileNameW(&ofn) : ::GetSaveFileNameW(&ofn);
    if (ok == FALSE) return false;
    fileName_ = FromWide(file.c_str());
    return true;
}

}  // namespace lumo::win32

namespace lumo::win32 {

// ---- Memo ----

namespace {
constexpr std::u16string_view kLineBreak = u"\r\n";
}

WinMemo::WinMemo(WinForm& form, const forms::ControlSpec& spec) : WinEditBase(form, spec) {
    rtl_ = form.RightToLeft();
    // The alignment is the edit style's (ES_RIGHT), in the reading order.
    rtlStyle_ = WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR;
    CreateChild(L"EDIT", WS_TABSTOP | StyleBits(), WS_EX_CLIENTEDGE | ReadingStyle(), spec);
    HookEditWindow();
    SeeText();
}

DWORD WinMemo::StyleBits() const {
    DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | ES_NOHIDESEL;
    // Left and Right are the start and end of the reading order.
    const bool right = alignment_ == forms::TextAlignment::Right;
    style |= alignment_ == forms::TextAlignment::Center ? ES_CENTER : right != rtl_ ? ES_RIGHT : ES_LEFT;
    if (scrollBars_ == forms::ScrollBars::Vertical || scrollBars_ == forms::ScrollBars::Both) style |= WS_VSCROLL;
    if (scrollBars_ == forms::ScrollBars::Horizontal || scrollBars_ == forms::ScrollBars::Both) style |= WS_HSCROLL;
    return style;
}

// The edit control takes its alignment and scroll bars when it is made (RemakeWindow): a
// change of them, or of the direction, makes the window again when its styles change.
void WinMemo::Restyle() {
    if (!hwnd_) return;
    constexpr DWORD kShape = ES_LEFT | ES_CENTER | ES_RIGHT | ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_HSCROLL | WS_VSCROLL;
    constexpr DWORD kReading = WS_EX_RTLREADING | WS_EX_RIGHT | WS_EX_LEFTSCROLLBAR;
    const auto oldStyle = static_cast<DWORD>(::GetWindowLongW(hwnd(), GWL_STYLE));
    const auto oldEx = static_cast<DWORD>(::GetWindowLongW(hwnd(), GWL_EXSTYLE));
    const DWORD style = (oldStyle & ~kShape) | StyleBits();
    const DWORD ex = (oldEx & ~kReading) | ReadingStyle();
    if (style == oldStyle && ex == oldEx) return;
    RemakeWindow(style, ex);
    if (updates_ > 0) ::SendMessageW(hwnd(), WM_SETREDRAW, FALSE, 0);
}

void WinMemo::SetRightToLeftImpl(bool rightToLeft) {
    rtl_ = rightToLeft;
    Restyle();
}

void WinMemo::Command(WORD code, WORD) {
    if (code == EN_CHANGE) CheckChanged();
}

bool WinMemo::WantsKey(forms::KeyCode key, forms::ShiftState) const { return forms::MemoWantsKey(key, wantReturns_, wantTabs_); }

std::vector<int> WinMemo::LineStarts() const {
    const std::u16string text = Text();
    std::vector<int> starts{0};
    for (size_t at = text.find(kLineBreak); at != std::u16string::npos; at = text.find(kLineBreak, at + 2)) {
        starts.push_back(static_cast<int>(at + 2));
    }
    return starts;
}

int WinMemo::LineCount() const {
    const std::u16string text = Text();
    if (text.empty()) return 0;
    const auto starts = LineStarts();
    const bool endsWithBreak = text.size() >= 2 && std::u16string_view(text).substr(text.size() - 2) == kLineBreak;
    return static_cast<int>(starts.size()) - (endsWithBreak ? 1 : 0);
}

std::u16string WinMemo::Line(int index) const {
    if (index < 0 || index >= LineCount()) throw std::out_of_range("no line " + std::to_string(index) + " in the memo");
    const auto lines = Lines();
    return lines[static_cast<size_t>(index)];
}

std::vector<std::u16string> WinMemo::Lines() const {
    const std::u16string text = Text();
    std::vector<std::u16string> out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(kLineBreak, start);
        if (end == std::u16string::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

void WinMemo::SetLine(int index, std::u16string_view text) {
    const std::u16string old = Line(index);
    const int start = LineIndex(index);
    Send(EM_SETSEL, static_cast<WPARAM>(start), start + static_cast<int>(old.size()));
    SetSelText(text);
}

void WinMemo::AddLine(std::u16string_view text) {
    const std::u16string all = Text();
    const bool atLineStart = all.empty() || (all.size() >= 2 && std::u16string_view(all).substr(all.size() - 2) == kLineBreak);
    std::u16string insert;
    if (atLineStart) insert.append(text).append(kLineBreak);
    else insert.append(kLineBreak).append(text);
    const auto end = static_cast<int>(all.size());
    Send(EM_SETSEL, static_cast<WPARAM>(end), end);
    SetSelText(insert);
}

void WinMemo::SetLines(const std::vector<std::u16string>& lines) {
    std::u16string text;
    for (const auto& line : lines) text.append(line).append(kLineBreak);
    SetText(text);
}

int WinMemo::LineIndex(int line) const {
    const auto starts = LineStarts();
    if (line < 0 || line >= static_cast<int>(starts.size())) return -1;
    return starts[static_cast<size_t>(line)];
}

int WinMemo::LineFromChar(int position) const {
    const auto starts = LineStarts();
    const auto after = std::upper_bound(starts.begin(), starts.end(), position);
    return std::max(0, static_cast<int>(after - starts.begin()) - 1);
}

forms::TextPosition WinMemo::CaretPosition() const {
    const int caret = CaretPos();
    const int line = LineFromChar(caret);
    return {line, caret - LineIndex(line)};
}

void WinMemo::SetAlignment(forms::TextAlignment alignment) {
    alignment_ = alignment;
    Restyle();
}

void WinMemo::SetScrollBars(forms::ScrollBars bars) {
    scrollBars_ = bars;
    Restyle();
}

void WinMemo::BeginUpdate() {
    if (updates_++ == 0) ::SendMessageW(hwnd(), WM_SETREDRAW, FALSE, 0);
}

void WinMemo::EndUpdate() {
    if (updates_ == 0) throw std::logic_error("EndUpdate without BeginUpdate");
    if (--updates_ == 0) {
        ::SendMessageW(hwnd(), WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(hwnd(), nullptr, TRUE);
    }
}

// ---- Combo box ----

namespace {
constexpr int kDropDownHeight = 200;
}

WinComboBox::WinComboBox(WinForm& form, const forms::ControlSpec& spec) : WinEditBase(form, spec) {
    rtl_ = form.RightToLeft();
    forms::ControlSpec tall = spec;
    tall.bounds.height += kDropDownHeight;  // the window's height includes the dropped-down list
    editHeight_ = spec.bounds.height;
    CreateChild(L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, ReadingStyle(), tall);
    if (HWND edit = EditWindow(); edit != nullptr && rtl_) {
        const auto ex = static_cast<DWORD>(::GetWindowLongW(edit, GWL_EXSTYLE));
        ::SetWindowLongW(edit, GWL_EXSTYLE, static_cast<LONG>(ex | WS_EX_RTLREADING | WS_EX_RIGHT));
    }
    HookEditWindow();
    SeeText();
}

HWND WinComboBox::EditWindow() const {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (::GetComboBoxInfo(hwnd(), &info) != FALSE && info.hwndItem != nullptr) return info.hwndItem;
    return hwnd();
}

forms::Bounds WinComboBox::GetBounds() const { return BoundsImpl(); }

void WinComboBox::SetBounds(const forms::Bounds& bounds) {
    forms::Bounds tall = bounds;
    tall.height += kDropDownHeight;
    SetBoundsImpl(tall);
}

void WinComboBox::SetRightToLeftImpl(bool rightToLeft) {
    WinWidget::SetRightToLeftImpl(rightToLeft);
    if (HWND edit = EditWindow(); edit != hwnd()) {
        const DWORD mask = WS_EX_RTLREADING | WS_EX_RIGHT;
        const auto ex = static_cast<DWORD>(::GetWindowLongW(edit, GWL_EXSTYLE));
        ::SetWindowLongW(edit, GWL_EXSTYLE, static_cast<LONG>(rightToLeft ? ex | mask : ex & ~mask));
        ::InvalidateRect(edit, nullptr, TRUE);
    }
}

void WinComboBox::Command(WORD code, WORD) {
    if (code == CBN_EDITCHANGE) {
        CheckChanged();
    } else if (code == CBN_SELCHANGE) {
        // The list's choice reaches the edit part after this notification; put it there now.
        const int index = ItemIndex();
        if (index >= 0 && index < static_cast<int>(items_.size())) {
            ::SetWindowTextW(EditWindow(), ToWide(items_[static_cast<size_t>(index)]).c_str());
        }
        CheckChanged();
    }
}

bool WinComboBox::WantsKey(forms::KeyCode key, forms::ShiftState) const {
    // An open list takes Enter and Esc itself.
    const bool dropped = ::SendMessageW(hwnd(), CB_GETDROPPEDSTATE, 0, 0) != FALSE;
    return dropped && (key == forms::vk::Return || key == forms::vk::Escape);
}

void WinComboBox::SetItems(const std::vector<std::u16string>& items) {
    const std::u16string text = Text();
    ::SendMessageW(hwnd(), CB_RESETCONTENT, 0, 0);
    items_.clear();
    for (const auto& item : items) AddItem(item);
    ::SetWindowTextW(hwnd(), ToWide(text).c_str());  // the edit part keeps its text
    CheckChanged();
}

void WinComboBox::AddItem(std::u16string_view item) {
    items_.emplace_back(item);
    ::SendMessageW(hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(item).c_str()));
}

int WinComboBox::ItemIndex() const { return static_cast<int>(::SendMessageW(hwnd(), CB_GETCURSEL, 0, 0)); }

void WinComboBox::SetItemIndex(int index) {
    if (index < -1 || index >= static_cast<int>(items_.size())) throw std::out_of_range("no item " + std::to_string(index));
    ::SendMessageW(hwnd(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (index == -1) ::SetWindowTextW(hwnd(), L"");
    CheckChanged();
}

}  // namespace lumo::win32
