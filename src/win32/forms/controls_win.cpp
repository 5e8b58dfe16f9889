/*
 * Puts native Win32 controls (edit, push button, check box, static label, panel, tool bar,
 * up-down, status bar, combo box, multiline edit), window timers and the common open/save dialogs
 * behind the forms layer's control types. Each constructor reads the form's right-to-left flag
 * into rtl_ before making its native window, because the styles chosen at creation depend on it.
 * Notifications return through Command and Notify, and user-visible changes reach the program
 * through form_.Fire. Tool buttons have no window of their own and address their bar by command
 * id. The memo can also paint itself in fixed character columns, keeping its own caret, anchor and
 * sideways scroll in asStored_ and resynchronising with the edit control after each message that
 * may move its caret.
 */
#include "win32/forms/controls_win.h"

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "forms/dialog_keys.h"
#include "win32/toolkit/own_module.h"

namespace lumo::win32 {

// The length is read first and the buffer sized one larger so the terminator fits; a length of
// zero or an error gives an empty string without a second call.
std::u16string WindowText(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int got = ::GetWindowTextW(window, text.data(), length + 1);
    // The string is cut to what GetWindowTextW actually copied, which can be fewer characters than
    // the length read before; a negative count is treated as zero.
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return FromWide(text);
}

// ---- Edit ----

WinEdit::WinEdit(WinForm& form, const forms::ControlSpec& spec) : WinEditBase(form, spec) {
    // Must be set before CreateChild, because both the ES_RIGHT/ES_LEFT choice and ReadingStyle()
    // are evaluated in that call.
    rtl_ = form.RightToLeft();
    CreateChild(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL | (rtl_ ? ES_RIGHT : ES_LEFT), WS_EX_CLIENTEDGE | ReadingStyle(), spec);
    HookEditWindow();
    SeeText();
}

// Only EN_CHANGE is acted on; every other edit notification is ignored here.
void WinEdit::Command(WORD code, WORD) {
    if (code == EN_CHANGE) CheckChanged();
}

// Selecting all only when autoSelect_ is set, so keyboard focus otherwise leaves the existing
// selection alone.
void WinEdit::FocusedByKeyboard() {
    if (autoSelect_) SelectAll();
}

// The edit control takes its alignment when it is made: a change of direction makes the window
// again (RemakeWindow).
void WinEdit::SetRightToLeftImpl(bool rightToLeft) {
    // With the same direction, or before the window exists, only the flag is stored; the
    // constructor reads rtl_ when it makes the window, so nothing needs remaking.
    if (rightToLeft == rtl_ || !hwnd_) {
        rtl_ = rightToLeft;
        return;
    }
    rtl_ = rightToLeft;
    const HWND old = hwnd();
    // ES_RIGHT and ES_CENTER are cleared; ES_LEFT is zero, so OR-ing it back in leaves a
    // left-aligned edit.
    auto style = static_cast<DWORD>(::GetWindowLongW(old, GWL_STYLE)) & ~DWORD{ES_RIGHT | ES_CENTER};
    style |= rtl_ ? ES_RIGHT : ES_LEFT;
    // The old reading bits are removed so that only the ones ReadingStyle() gives for the new
    // direction end up on the remade window.
    auto ex = static_cast<DWORD>(::GetWindowLongW(old, GWL_EXSTYLE)) & ~DWORD{WS_EX_RTLREADING | WS_EX_RIGHT | WS_EX_LEFTSCROLLBAR};
    RemakeWindow(style, ex | ReadingStyle());
}

// ---- Button ----

WinButton::WinButton(WinForm& form, const forms::ControlSpec& spec) : WinControl(form, spec) {
    rtl_ = form.RightToLeft();
    // Unlike the check box, the push button's right-to-left bits carry no WS_EX_RIGHT, since its
    // caption is centred.
    rtlStyle_ = WS_EX_RTLREADING;
    CreateChild(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, ReadingStyle(), spec);
}

// BM_SETSTYLE with a TRUE lParam repaints at once, so the default button's heavier frame follows
// default_ immediately.
void WinButton::SetDefault(bool isDefault) {
    default_ = isDefault;
    ::SendMessageW(hwnd(), BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void WinButton::Click() {
    // The modal result is handed to the form before OnClick fires, so a click handler already sees
    // it set.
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
    // In right-to-left forms BS_RIGHTBUTTON puts the box on the right of its caption.
    CreateChild(L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX | (rtl_ ? BS_RIGHTBUTTON : 0), ReadingStyle(), spec);
}

// An indeterminate state counts as unchecked.
bool WinCheckBox::Checked() const { return ::SendMessageW(hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The native state is set first; seen_ holds the state last reported, so OnClick fires only when
// the value differs from it and setting the same value twice fires once.
void WinCheckBox::SetChecked(bool checked) {
    ::SendMessageW(hwnd(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (checked == seen_) return;
    seen_ = checked;
    form_.Fire(OnClick);
}

// A BS_AUTOCHECKBOX toggles itself before sending BN_CLICKED, so Checked() already returns the new
// state; comparing with seen_ keeps the click event tied to an actual change.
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
    // SS_NOPREFIX makes an ampersand in the caption show as itself instead of underlining the next
    // character.
    CreateChild(L"STATIC", (rtl_ ? SS_RIGHT : SS_LEFT) | SS_NOPREFIX, ReadingStyle(), spec);
}

// ---- Panel ----

WinPanel::WinPanel(WinForm& form, const forms::ControlSpec& spec) : WinControl(form, spec) {
    rtl_ = form.RightToLeft();
    // WS_EX_CONTROLPARENT lets Tab move into the panel's children, and WS_CLIPCHILDREN keeps the
    // panel's caption painting off them.
    CreateChild(ClassName(), WS_CLIPCHILDREN, WS_EX_CONTROLPARENT | ReadingStyle(), spec, {}, CreateParam());
}

// Controls placed on the panel send their notifications and colour requests to their direct
// parent, the panel; forwarding these to the form's window lets the form handle them as it does
// for its own children.
LRESULT WinPanel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: return ::SendMessageW(form_.hwnd(), message, wParam, lParam);
        // A resize of the panel lays its children out again through the form.
        case WM_SIZE: form_.Realign(this); return 0;
        case WM_PAINT: Paint(); return 0;
        // The panel has its own window class, so it keeps the font itself; the handle is only
        // stored, not owned, and WM_GETFONT returns it.
        case WM_SETFONT: shownFont_ = reinterpret_cast<HFONT>(wParam); return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(shownFont_);
        default: break;
    }
    return ::DefWindowProcW(hwnd(), message, wParam, lParam);
}

// Draws the caption centred on one line across the whole client area with the font last given by
// WM_SETFONT; the background is left to the default erase, and nothing is drawn when the caption
// is empty.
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

// The panel draws its caption itself in Paint, so the whole client area is invalidated and erased
// to replace the old text.
void WinPanel::SetCaption(std::u16string_view caption) {
    ::SetWindowTextW(hwnd(), ToWide(caption).c_str());
    ::InvalidateRect(hwnd(), nullptr, TRUE);
}

// ---- Tool bar ----

namespace {

// Side in pixels of every tool bar picture; the image list and TB_SETBITMAPSIZE both use it and
// must agree.
constexpr int kPictureSize = 16;
// The tool bars' pictures, by image index (forms::picture names the first ones): drawn text,
// enough to tell the buttons apart.
constexpr const wchar_t* kPictures[] = {L"He", L"En", L"\u00B0", L"\u00B1", L"\u00F8", L"-", L"\u00AF", L"_",
                                        L"\u2190", L"\u2192", L"A", L"B", L"C", L"D", L"E", L"F",
                                        L"Cp", L"Ct", L"Ps", L"Un", L"Rt", L"Lt", L"Op", L"Sv", L"Rp"};

// Builds one image per label in table order, so an image index is simply the label's position in
// kPictures. Each cell is filled with magenta and the label drawn over it in dark blue;
// ImageList_AddMasked then treats magenta as transparent, which needs the ILC_MASK flag. A failed
// list creation returns null.
HIMAGELIST MakePictures() {
    const int count = static_cast<int>(std::size(kPictures));
    HIMAGELIST list = ::ImageList_Create(kPictureSize, kPictureSize, ILC_COLOR24 | ILC_MASK, count, 0);
    if (list == nullptr) return nullptr;
    WindowDc screen(nullptr);
    UniqueMemoryDc dc(::CreateCompatibleDC(screen.get()));
    // A negative height asks GDI for a character height of 11 logical units rather than a cell
    // height.
    UniqueHfont font(::CreateFontW(-11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma"));
    for (const wchar_t* label : kPictures) {
        // Compatible with the screen, not with the memory DC, whose initial bitmap is monochrome
        // and would give a monochrome picture.
        UniqueHbitmap bitmap(::CreateCompatibleBitmap(screen.get(), kPictureSize, kPictureSize));
        {
            // The inner braces end the scope of both selections before the bitmap is passed to
            // ImageList_AddMasked.
            SelectedObject selectBitmap(dc.get(), bitmap.get());
            SelectedObject selectFont(dc.get(), font.get());
            // ExtTextOutW with ETO_OPAQUE and no characters fills the rectangle with the
            // background colour just set.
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

// TB_BUTTONSTRUCTSIZE has to reach the tool bar before any button is added. CCS_NORESIZE and
// CCS_NOPARENTALIGN keep the bar at the bounds in spec instead of docking it along its parent, and
// images_ holds the image list the bar draws from.
WinToolBar::WinToolBar(WinForm& form, const forms::ControlSpec& spec) : WinControl(form, spec) {
    rtl_ = form.RightToLeft();
    CreateChild(TOOLBARCLASSNAMEW, TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0, spec);
    ::SendMessageW(hwnd(), TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    ::SendMessageW(hwnd(), TB_SETBITMAPSIZE, 0, MAKELPARAM(kPictureSize, kPictureSize));
    images_.reset(MakePictures());
    ::SendMessageW(hwnd(), TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_.get()));
    // The bar's messages go through BarMessage first; children_.CallNext passes on whatever it
    // does not redirect.
    children_.Attach(hwnd(), form.boxes(), [this](UINT message, WPARAM wParam, LPARAM lParam) { return BarMessage(message, wParam, lParam); });
}

// The native tool bar keeps the notifications of the controls placed on it (an up-down
// control's UDN_DELTAPOS, an edit's EN_CHANGE) to itself; they go on to the form, whose
// controls they are, as a panel's do.
LRESULT WinToolBar::BarMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_COMMAND from a control carries its window in lParam and WM_NOTIFY carries an NMHDR there;
    // a zero lParam, such as a menu or accelerator command, leaves from null and the message with
    // the bar.
    HWND from = nullptr;
    if (message == WM_COMMAND && lParam != 0) from = reinterpret_cast<HWND>(lParam);
    if (message == WM_NOTIFY && lParam != 0) from = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
    // Only a control of the form's own: a window the tool bar made for itself resolves to the bar.
    if (from != nullptr && from != hwnd() && ::GetParent(from) == hwnd() && form_.WidgetFrom(from) != this) {
        // Redirected messages return the form's answer, so for example a UDN_DELTAPOS cancel
        // reaches the up-down control unchanged.
        return ::SendMessageW(form_.hwnd(), message, wParam, lParam);
    }
    // The bar's own notifications, such as its tool tips and button commands, take the normal
    // path.
    return children_.CallNext(message, wParam, lParam);
}

int WinToolBar::Append(WinToolButton& button) {
    // Ids start at 1000 and follow the count of buttons already added: the third button gets 1002.
    const int id = 1000 + static_cast<int>(buttons_.size());
    TBBUTTON b{};
    // No picture and no text until SetImageIndex or SetCaption gives them.
    b.iBitmap = I_IMAGENONE;
    b.idCommand = id;
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = BTNS_BUTTON;
    b.iString = -1;
    // On failure the exception leaves buttons_ unchanged, so ids stay matched to positions.
    if (::SendMessageW(hwnd(), TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&b)) == FALSE) {
        throw std::runtime_error("cannot add a tool button");
    }
    buttons_.push_back(&button);
    return id;
}

// A linear search by id; an id that no tool button of this bar owns gives null.
WinToolButton* WinToolBar::ButtonById(int id) const {
    for (WinToolButton* b : buttons_) {
        if (b->id() == id) return b;
    }
    return nullptr;
}

// The command id arrives in the low word of wParam; ids that are not tool buttons are ignored.
void WinToolBar::Command(WORD, WORD id) {
    if (WinToolButton* b = ButtonById(id)) b->UserClick();
}

// Answers only the tool tip's request for text; idFrom is the command id of the button under the
// mouse.
bool WinToolBar::Notify(const NMHDR& header, LRESULT& result) {
    if (header.code != TTN_GETDISPINFOW) return false;
    auto& info = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(header));
    // Static and per thread so the pointer placed in lpszText stays valid after return; the next
    // request on the same thread replaces it.
    static thread_local std::wstring tip;
    const WinToolButton* b = ButtonById(static_cast<int>(header.idFrom));
    // An unknown id yields an empty tip.
    tip = b != nullptr ? ToWide(b->Hint()) : std::wstring();
    info.lpszText = tip.data();
    result = 0;
    return true;
}

// ---- Tool button ----

WinToolButton::WinToolButton(WinForm& form, const forms::ControlSpec& spec)
    : WinControl(form, spec), bar_(dynamic_cast<WinToolBar*>(spec.parent)) {
    // spec.parent is expected to be a WinToolBar; the id returned by Append is what every later
    // call uses to address this button on the bar.
    rtl_ = form.RightToLeft();
    id_ = bar_->Append(*this);
}

LRESULT WinToolButton::SendBar(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageW(bar_->hwnd(), message, wParam, lParam);
}

forms::Bounds WinToolButton::GetBounds() const {
    RECT r{};
    // The bar reports the button's rectangle in its own client coordinates.
    SendBar(TB_GETRECT, static_cast<WPARAM>(id_), reinterpret_cast<LPARAM>(&r));
    return ToBounds(r);
}

void WinToolButton::SetBounds(const forms::Bounds& bounds) {
    // The tool bar places its buttons; a separator's width is its own.
    if (style_ != forms::ToolButtonStyle::Separator) return;
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_SIZE;
    // A negative width becomes zero, and the width is narrowed to a WORD as TBBUTTONINFOW stores
    // it.
    info.cx = static_cast<WORD>(std::max(bounds.width, 0));
    SendBar(TB_SETBUTTONINFOW, static_cast<WPARAM>(id_), reinterpret_cast<LPARAM>(&info));
}

// TB_ISBUTTONHIDDEN returns nonzero for a hidden button, hence the comparison with zero.
bool WinToolButton::Visible() const { return SendBar(TB_ISBUTTONHIDDEN, static_cast<WPARAM>(id_), 0) == 0; }
void WinToolButton::SetVisible(bool visible) { SendBar(TB_HIDEBUTTON, static_cast<WPARAM>(id_), visible ? FALSE : TRUE); }
bool WinToolButton::Enabled() const { return SendBar(TB_ISBUTTONENABLED, static_cast<WPARAM>(id_), 0) != 0; }
void WinToolButton::SetEnabled(bool enabled) { SendBar(TB_ENABLEBUTTON, static_cast<WPARAM>(id_), enabled ? TRUE : FALSE); }
void WinToolButton::SetFocus() { throw std::logic_error("Cannot focus a disabled or invisible window"); }

// The caption is always kept in caption_, even while a picture hides it.
void WinToolButton::SetCaption(std::u16string_view caption) {
    caption_.assign(caption);
    // The caption shows only on a button without a picture.
    if (image_ >= 0) return;
    // The wide copy must live until SendBar returns, since the bar reads pszText during the call.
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
    // Any negative index is sent as I_IMAGENONE, which removes the picture.
    info.iImage = index >= 0 ? index : I_IMAGENONE;
    SendBar(TB_SETBUTTONINFOW, static_cast<WPARAM>(id_), reinterpret_cast<LPARAM>(&info));
}

void WinToolButton::SetStyle(forms::ToolButtonStyle style) {
    style_ = style;
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_STYLE;
    // Check and Separator map to their native styles; every other style becomes a plain button.
    info.fsStyle = static_cast<BYTE>(style == forms::ToolButtonStyle::Check       ? BTNS_CHECK
                                     : style == forms::ToolButtonStyle::Separator ? BTNS_SEP
                                                                                  : BTNS_BUTTON);
    SendBar(TB_SETBUTTONINFOW, static_cast<WPARAM>(id_), reinterpret_cast<LPARAM>(&info));
}

bool WinToolButton::Down() const { return SendBar(TB_ISBUTTONCHECKED, static_cast<WPARAM>(id_), 0) != 0; }

void WinToolButton::Check(bool down) { SendBar(TB_CHECKBUTTON, static_cast<WPARAM>(id_), down ? TRUE : FALSE); }

// Pops up the run of grouped check buttons adjacent to this one in bar order, stopping at the
// first neighbour that is not one; this button itself is untouched. For order A, B(plain), C, D, E
// with A, C, D, E grouped checks and this being D, C and E are released but A is not, because B
// ends the run.
void WinToolButton::ReleaseGroup() {
    if (!grouped_ || style_ != forms::ToolButtonStyle::Check) return;
    // The group: the adjacent grouped check buttons around this one.
    const auto& all = bar_->buttons();
    // this is always in buttons_, since the constructor appended it.
    const auto at = std::find(all.begin(), all.end(), this);
    auto grouped = [](const WinToolButton* b) { return b->grouped_ && b->style_ == forms::ToolButtonStyle::Check; };
    for (auto it = at; it != all.begin() && grouped(*(it - 1)); --it) (*(it - 1))->Check(false);
    for (auto it = at + 1; it != all.end() && grouped(*it); ++it) (*it)->Check(false);
}

void WinToolButton::SetDown(bool down) {
    // Check(false) on the neighbours does not call ReleaseGroup, so releasing never recurses; a
    // button set up leaves its neighbours as they are.
    Check(down);
    if (down) ReleaseGroup();
}

// The native bar has already toggled a BTNS_CHECK button before sending the command, so Down()
// gives the new state. A button just pushed down releases its group; one just popped up is pushed
// back down unless allowAllUp_, so clicking the down button of a group keeps it down. OnClick
// fires in every case.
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
    // The range is symmetric around zero and the position starts at 0; since Notify cancels every
    // change, the position stays there.
    CreateChild(UPDOWN_CLASSW, 0, 0, spec);
    ::SendMessageW(hwnd(), UDM_SETRANGE32, static_cast<WPARAM>(-1000), 1000);
    ::SendMessageW(hwnd(), UDM_SETPOS32, 0, 0);
}

bool WinSpinButton::Notify(const NMHDR& header, LRESULT& result) {
    if (header.code != UDN_DELTAPOS) return false;
    const auto& change = reinterpret_cast<const NMUPDOWN&>(header);
    // Only the sign of iDelta matters; a zero delta fires neither event.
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
    // Rejects negative indexes and any index from PanelCount() up, before widths_ or texts_ are
    // indexed.
    if (index < 0 || index >= PanelCount()) throw std::out_of_range("no status bar panel " + std::to_string(index));
}

// SB_SETPARTS wants right edges, not widths, so they are summed: widths {100, 50, 80} give edges
// {100, 150, 230}. Every panel's text is cleared, in texts_ and in the control alike.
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

// Returns the cached copy from texts_; the control is not read back.
std::u16string WinStatusBar::PanelText(int index) const {
    CheckIndex(index);
    return texts_[static_cast<size_t>(index)];
}

void WinStatusBar::SetPanelText(int index, std::u16string_view text) {
    CheckIndex(index);
    texts_[static_cast<size_t>(index)].assign(text);
    const std::wstring wide = ToWide(text);
    // SBT_RTLREADING rides in the same wParam as the part index.
    const WPARAM part = static_cast<WPARAM>(index) | (rtl_ ? SBT_RTLREADING : 0);
    ::SendMessageW(hwnd(), SB_SETTEXTW, part, reinterpret_cast<LPARAM>(wide.c_str()));
}

// A status bar lays itself out again along its parent's edge when it gets WM_SIZE; the arguments
// are not used for that.
void WinStatusBar::FormResized() { ::SendMessageW(hwnd(), WM_SIZE, 0, 0); }

// ---- Timer ----

WinTimer::WinTimer(WinForm& form, std::u16string_view name)
    : forms::Timer(std::u16string(name)), form_(form), id_(form.AddTimerId(*this)) {}

// The timer belongs to the form's window under id_, so it is stopped there.
WinTimer::~WinTimer() { ::KillTimer(form_.hwnd(), id_); }

// The timer is always killed first, so a new interval restarts the countdown; it runs again only
// while enabled with a positive interval, so an interval of 0 stops an enabled timer.
void WinTimer::Restart() {
    ::KillTimer(form_.hwnd(), id_);
    if (enabled_ && interval_ > 0) ::SetTimer(form_.hwnd(), id_, static_cast<UINT>(interval_), nullptr);
}

void WinTimer::SetInterval(int milliseconds) {
    if (milliseconds == interval_) return;
    // Negative intervals are stored as 0, which leaves the timer stopped.
    interval_ = std::max(milliseconds, 0);
    Restart();
}

void WinTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Restart();
}

void WinTimer::Elapsed() {
    // A WM_TIMER already queued can still arrive after the timer is disabled; the state is checked
    // again so no late OnTimer fires.
    if (enabled_ && interval_ > 0) form_.Fire(OnTimer);
}

// ---- File dialogs ----

WinFileDialog::WinFileDialog(WinForm& form, std::u16string_view name, forms::FileDialogKind kind)
    : forms::FileDialog(std::u16string(name)), form_(form), kind_(kind) {}

bool WinFileDialog::Execute() {
    // "Name|*.ext|..." becomes the platform's "Name\0*.ext\0...\0\0".
    std::wstring filter = ToWide(filter_);
    // For "Text|*.txt|All|*.*" the result is "Text\0*.txt\0All\0*.*\0\0": each bar becomes a
    // separator and the appended nulls end the list.
    for (wchar_t& c : filter) {
        if (c == L'|') c = L'\0';
    }
    filter.append(2, L'\0');
    std::wstring file = ToWide(fileName_);
    // The buffer holds the starting name as the dialog's initial value and is at least 32768
    // characters, larger if the name is longer.
    file.resize(std::max<size_t>(file.size() + 1, 32768), L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = form_.hwnd();
    // An empty filter passes null, so the dialog shows no file type list.
    ofn.lpstrFilter = filter_.empty() ? nullptr : filter.c_str();
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    // OFN_NOCHANGEDIR keeps the process's current directory from following the user's browsing.
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (kind_ == forms::FileDialogKind::Open) ofn.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    else ofn.Flags |= OFN_OVERWRITEPROMPT;
    const BOOL ok = kind_ == forms::FileDialogKind::Open ? ::GetOpenFileNameW(&ofn) : ::GetSaveFileNameW(&ofn);
    // Cancel or failure returns false with fileName_ left as it was.
    if (ok == FALSE) return false;
    // c_str makes the conversion stop at the first null, dropping the buffer's padding.
    fileName_ = FromWide(file.c_str());
    return true;
}

}  // namespace lumo::win32

namespace lumo::win32 {

// ---- Memo ----

namespace {
// The edit control separates lines with CR LF; all line arithmetic below counts these two units.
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

// Right alignment flips with the direction: Right in a left-to-right memo or Left in a
// right-to-left one gives ES_RIGHT, Right in a right-to-left memo gives ES_LEFT, and Center
// ignores the direction.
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
    // kShape is every style bit StyleBits can vary; other bits of the current window are kept as
    // they are.
    constexpr DWORD kShape = ES_LEFT | ES_CENTER | ES_RIGHT | ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_HSCROLL | WS_VSCROLL;
    constexpr DWORD kReading = WS_EX_RTLREADING | WS_EX_RIGHT | WS_EX_LEFTSCROLLBAR;
    const auto oldStyle = static_cast<DWORD>(::GetWindowLongW(hwnd(), GWL_STYLE));
    const auto oldEx = static_cast<DWORD>(::GetWindowLongW(hwnd(), GWL_EXSTYLE));
    const DWORD style = (oldStyle & ~kShape) | StyleBits();
    const DWORD ex = (oldEx & ~kReading) | ReadingStyle();
    // The window is remade only when a style bit actually changes, which keeps text and state
    // untouched otherwise.
    if (style == oldStyle && ex == oldEx) return;
    RemakeWindow(style, ex);
    // Inside BeginUpdate/EndUpdate the remade window gets redraw turned off again, so it agrees
    // with updates_.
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

// Each start is the offset just after a CR LF, so text ending in a break gets a final start equal
// to its length: "ab\r\ncd" gives {0, 4}, "ab\r\n" also {0, 4}, and empty text gives {0}.
std::vector<int> WinMemo::LineStarts() const {
    const std::u16string text = Text();
    std::vector<int> starts{0};
    for (size_t at = text.find(kLineBreak); at != std::u16string::npos; at = text.find(kLineBreak, at + 2)) {
        starts.push_back(static_cast<int>(at + 2));
    }
    return starts;
}

// A final break opens no counted line: "ab\r\n" has starts {0, 4} and one line, while "ab\r\n\r\n"
// has starts {0, 4, 6} and two lines, "ab" and "".
int WinMemo::LineCount() const {
    const std::u16string text = Text();
    if (text.empty()) return 0;
    const auto starts = LineStarts();
    const bool endsWithBreak = text.size() >= 2 && std::u16string_view(text).substr(text.size() - 2) == kLineBreak;
    return static_cast<int>(starts.size()) - (endsWithBreak ? 1 : 0);
}

std::u16string WinMemo::Line(int index) const {
    // The index is checked against LineCount, so the empty position after a final break is not a
    // line here.
    if (index < 0 || index >= LineCount()) throw std::out_of_range("no line " + std::to_string(index) + " in the memo");
    const auto lines = Lines();
    return lines[static_cast<size_t>(index)];
}

// Splits at each CR LF; a final break yields no empty trailing element, matching LineCount.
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
    // Line validates the index and throws before anything is changed.
    const std::u16string old = Line(index);
    const int start = LineIndex(index);
    // The selection spans the line without its break, so the replacement keeps the line's end;
    // text containing CR LF becomes several lines.
    Send(EM_SETSEL, static_cast<WPARAM>(start), start + static_cast<int>(old.size()));
    SetSelText(text);
}

// Text that is empty or ends in a break gets the new line plus a break; otherwise a break closes
// the last line first and the new one stays open. "ab" plus "cd" gives "ab\r\ncd", "ab\r\n" plus
// "cd" gives "ab\r\ncd\r\n".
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
    // Every line, the last included, ends with a break, so Lines() returns the same vector as long
    // as no line itself contains CR LF.
    for (const auto& line : lines) text.append(line).append(kLineBreak);
    SetText(text);
}

int WinMemo::LineIndex(int line) const {
    const auto starts = LineStarts();
    // Returns -1 for a line that has no start; the start after a final break counts as one, so
    // LineIndex(LineCount()) can be valid.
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
    // The column is counted in UTF-16 units from the line's start.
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

// Calls nest: only the first turns redraw off, and only the matching last EndUpdate turns it on
// and repaints.
void WinMemo::BeginUpdate() {
    if (updates_++ == 0) ::SendMessageW(hwnd(), WM_SETREDRAW, FALSE, 0);
}

void WinMemo::EndUpdate() {
    // An unbalanced call throws before the count is touched.
    if (updates_ == 0) throw std::logic_error("EndUpdate without BeginUpdate");
    if (--updates_ == 0) {
        ::SendMessageW(hwnd(), WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(hwnd(), nullptr, TRUE);
    }
}

// ---- Combo box ----

namespace {
// Pixels added below the edit part, since a drop-down combo box's window height includes its list.
constexpr int kDropDownHeight = 200;
}

WinComboBox::WinComboBox(WinForm& form, const forms::ControlSpec& spec) : WinEditBase(form, spec) {
    rtl_ = form.RightToLeft();
    forms::ControlSpec tall = spec;
    // A spec height of 21 makes a 221-pixel window whose edit part stays 21 high.
    tall.bounds.height += kDropDownHeight;  // the window's height includes the dropped-down list
    editHeight_ = spec.bounds.height;
    CreateChild(L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, ReadingStyle(), tall);
    // In a right-to-left form the edit part gets right-to-left reading and right alignment; it is
    // a separate window with its own extended style.
    if (HWND edit = EditWindow(); edit != nullptr && rtl_) {
        const auto ex = static_cast<DWORD>(::GetWindowLongW(edit, GWL_EXSTYLE));
        ::SetWindowLongW(edit, GWL_EXSTYLE, static_cast<LONG>(ex | WS_EX_RTLREADING | WS_EX_RIGHT));
    }
    HookEditWindow();
    SeeText();
}

// Falls back to the combo box's own window when there is no separate edit part, so callers compare
// with hwnd() to know which case they have.
HWND WinComboBox::EditWindow() const {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (::GetComboBoxInfo(hwnd(), &info) != FALSE && info.hwndItem != nullptr) return info.hwndItem;
    return hwnd();
}

forms::Bounds WinComboBox::GetBounds() const { return BoundsImpl(); }

// The same extra height is added on every resize, so the caller's height stays the edit part's.
void WinComboBox::SetBounds(const forms::Bounds& bounds) {
    forms::Bounds tall = bounds;
    tall.height += kDropDownHeight;
    SetBoundsImpl(tall);
}

void WinComboBox::SetRightToLeftImpl(bool rightToLeft) {
    // The base call restyles the combo box window; the edit part is updated separately because its
    // extended style does not follow the parent's.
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
        // The index is checked against items_ so a list entry not in items_ is never read.
        if (index >= 0 && index < static_cast<int>(items_.size())) {
            ::SetWindowTextW(EditWindow(), ToWide(items_[static_cast<size_t>(index)]).c_str());
        }
        CheckChanged();
    }
}

bool WinComboBox::WantsKey(forms::KeyCode key, forms::ShiftState) const {
    // An open list takes Enter and Esc itself.
    const bool dropped = ::SendMessageW(hwnd(), CB_GETDROPPEDSTATE, 0, 0) != FALSE;
    // With the list closed every key is declined, so Enter and Esc reach the form.
    return dropped && (key == forms::vk::Return || key == forms::vk::Escape);
}

void WinComboBox::SetItems(const std::vector<std::u16string>& items) {
    // The edit text is saved first because CB_RESETCONTENT empties it.
    const std::u16string text = Text();
    ::SendMessageW(hwnd(), CB_RESETCONTENT, 0, 0);
    items_.clear();
    for (const auto& item : items) AddItem(item);
    ::SetWindowTextW(hwnd(), ToWide(text).c_str());  // the edit part keeps its text
    CheckChanged();
}

void WinComboBox::AddItem(std::u16string_view item) {
    // items_ and the native list grow together; without CBS_SORT, CB_ADDSTRING appends, so both
    // share indexes.
    items_.emplace_back(item);
    ::SendMessageW(hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(item).c_str()));
}

// CB_ERR, which is -1, means nothing is chosen.
int WinComboBox::ItemIndex() const { return static_cast<int>(::SendMessageW(hwnd(), CB_GETCURSEL, 0, 0)); }

void WinComboBox::SetItemIndex(int index) {
    // -1 is the only accepted negative value: it clears the choice and empties the edit part too.
    if (index < -1 || index >= static_cast<int>(items_.size())) throw std::out_of_range("no item " + std::to_string(index));
    ::SendMessageW(hwnd(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (index == -1) ::SetWindowTextW(hwnd(), L"");
    CheckChanged();
}

}  // namespace lumo::win32

// ---- Memo drawn as stored ----

namespace lumo::win32 {
namespace {

// The messages after which the edit control may have moved the caret, changed the selection,
// the text or the scrolling: the memo follows it then.
bool MayMoveTheCaret(UINT message) {
    // A true result makes OwnEditMessage call FollowEditControl once the edit control has handled
    // the message.
    switch (message) {
        case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR: case WM_IME_CHAR: case WM_SETFOCUS: case WM_KILLFOCUS:
        case WM_SIZE: case WM_SETFONT: case WM_SETTEXT: case WM_HSCROLL: case WM_VSCROLL: case WM_MOUSEWHEEL:
        case WM_CUT: case WM_PASTE: case WM_CLEAR: case WM_UNDO: case EM_UNDO: case EM_SETSEL: case EM_REPLACESEL:
        case EM_SCROLLCARET: case EM_LINESCROLL: case EM_SCROLL: case EM_SETREADONLY: case WM_SETREDRAW:
            return true;
        default:
            return false;
    }
}

// A surrogate pair is one glyph: drawn together, from its first column.
bool StartsPair(std::u16string_view s, std::size_t at) {
    // A high surrogate (D800 to DBFF) followed by a low one (DC00 to DFFF); the last unit of a
    // string never starts a pair.
    return at + 1 < s.size() && s[at] >= 0xD800 && s[at] <= 0xDBFF && s[at + 1] >= 0xDC00 && s[at + 1] <= 0xDFFF;
}

}  // namespace

// Switching the mode resets the sideways scroll and rereads the selection so asStored_ matches the
// control; a caret is placed only while the window has focus, since only the focused window has
// one.
void WinMemo::SetDrawnAsStored(bool asStored) {
    asStored_.on = asStored;
    asStored_.xScroll = 0;
    ReadSelectionEnds();
    if (::GetFocus() == hwnd()) PlaceCaret();
    ::InvalidateRect(hwnd(), nullptr, TRUE);
}

// The remembered caret is used only while the remembered ends still equal the control's selection:
// anchor 7 and caret 3 with a selection of (3, 7) give 3.
int WinMemo::CaretPos() const {
    if (!asStored_.on) return WinEditBase::CaretPos();
    const auto [start, end] = Selection();
    // The caret's end as last followed; a selection changed since without a message of ours
    // (none is known) keeps the caret at its end.
    if (std::min(asStored_.anchor, asStored_.caret) == start && std::max(asStored_.anchor, asStored_.caret) == end) return asStored_.caret;
    return end;
}

// Every character cell is as wide as "0" and as high as the font's tmHeight, both at least 1 so
// later divisions by them never divide by zero. The formatting rectangle and first visible line
// come from the edit control itself.
WinMemo::Columns WinMemo::Measure() const {
    Columns c;
    const HDC dc = ::GetDC(hwnd());
    if (dc != nullptr) {
        const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(CallEdit(WM_GETFONT, 0, 0)));
        TEXTMETRICW tm{};
        SIZE zero{};
        if (::GetTextMetricsW(dc, &tm) != FALSE) c.height = std::max<int>(tm.tmHeight, 1);
        if (::GetTextExtentPoint32W(dc, L"0", 1, &zero) != FALSE) c.width = std::max<int>(zero.cx, 1);
        ::SelectObject(dc, old);
        ::ReleaseDC(hwnd(), dc);
    }
    CallEdit(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&c.format));
    c.firstLine = static_cast<int>(CallEdit(EM_GETFIRSTVISIBLELINE, 0, 0));
    return c;
}

POINT WinMemo::ColumnPoint(const Columns& c, int line, int column, int length) const {
    const auto style = static_cast<DWORD>(::GetWindowLongW(hwnd(), GWL_STYLE));
    // Left-aligned lines start at the formatting rectangle's left edge, moved left by xScroll;
    // right-aligned lines end at its right edge and move right by xScroll; centred lines ignore
    // the scroll. With cells 8 wide, a rectangle from 2 to 202 and a right-aligned line of 10
    // units, the line starts at 122 and column 3 sits at 146.
    int left = c.format.left - asStored_.xScroll;
    if ((style & ES_RIGHT) != 0) left = c.format.right - length * c.width + asStored_.xScroll;
    else if ((style & ES_CENTER) != 0) left = (c.format.left + c.format.right - length * c.width) / 2;
    return {left + column * c.width, c.format.top + (line - c.firstLine) * c.height};
}

// Positions outside the text are clamped, and the column is capped at the line's length, so a
// position on the CR of a break maps to the line's end.
POINT WinMemo::PointOf(int position) const {
    const Columns c = Measure();
    const std::u16string text = Text();
    position = std::clamp(position, 0, static_cast<int>(text.size()));
    const int line = LineFromChar(position);
    const int start = LineIndex(line);
    const std::size_t lineEnd = text.find(u"\r\n", static_cast<std::size_t>(start));
    const int length = static_cast<int>((lineEnd == std::u16string::npos ? text.size() : lineEnd) - static_cast<std::size_t>(start));
    return ColumnPoint(c, line, std::min(position - start, length), length);
}

int WinMemo::PositionAt(POINT at) const {
    const Columns c = Measure();
    const std::u16string text = Text();
    const auto starts = LineStarts();  // with the empty line after a final line break
    // A point above the formatting rectangle counts as the row before the first visible line; the
    // line is then clamped to existing lines.
    const int rows = at.y < c.format.top ? -1 : (at.y - c.format.top) / c.height;
    const int line = std::clamp(c.firstLine + rows, 0, static_cast<int>(starts.size()) - 1);
    const int start = starts[static_cast<std::size_t>(line)];
    const std::size_t lineEnd = text.find(u"\r\n", static_cast<std::size_t>(start));
    const int length = static_cast<int>((lineEnd == std::u16string::npos ? text.size() : lineEnd) - static_cast<std::size_t>(start));
    const POINT lineStart = ColumnPoint(c, line, 0, length);
    // The nearer edge of the column under the point.
    const int column = std::clamp(static_cast<int>(std::floor((at.x - lineStart.x + c.width / 2.0) / c.width)), 0, length);
    int position = start + column;
    // A position between the two units of a surrogate pair moves past the second.
    if (position > start && StartsPair(text, static_cast<std::size_t>(position - 1))) ++position;  // never inside a pair
    return std::min(position, start + length);
}

// EM_GETSEL gives the two ends in order but not which one holds the caret. The caret's place, as
// GetCaretPos reports it, is compared with where the edit control puts each end; the caret is
// taken to be at the start only when the start matches and the end does not, otherwise at the end.
void WinMemo::ReadSelectionEnds() {
    DWORD start = 0;
    DWORD end = 0;
    CallEdit(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const int s = static_cast<int>(start);
    const int e = static_cast<int>(end);
    POINT shown{};
    const bool focused = ::GetFocus() == hwnd() && ::GetCaretPos(&shown) != FALSE;
    // The edit control moved its caret (to its own layout's place): that tells which end it is at.
    const bool moved = focused && (shown.x != asStored_.caretShownAt.x || shown.y != asStored_.caretShownAt.y);
    const bool same = std::min(asStored_.anchor, asStored_.caret) == s && std::max(asStored_.anchor, asStored_.caret) == e;
    // Same ends and a caret that has not moved since PlaceCaret: the remembered ends still hold.
    if (same && !moved) return;
    int caret = e;
    if (s != e && moved) {
        const LRESULT atStart = CallEdit(EM_POSFROMCHAR, start, 0);
        const LRESULT atEnd = CallEdit(EM_POSFROMCHAR, end, 0);
        const auto matches = [&](LRESULT at) {
            return at != -1 && static_cast<short>(LOWORD(at)) == shown.x && static_cast<short>(HIWORD(at)) == shown.y;
        };
        if (matches(atStart) && !matches(atEnd)) caret = s;
    } else if (s != e && same) {
        caret = asStored_.caret;
    }
    asStored_.caret = caret;
    // The anchor is the other end; a collapsed selection gives the anchor and caret the same
    // position.
    asStored_.anchor = caret == s ? e : s;
}

// Scrolls sideways by whole columns until the caret shows, then moves the native caret there. With
// cells 8 wide, a caret 5 pixels left of the rectangle shifts by 8, and one 3 pixels past the
// right edge (overRight 4, the caret being one pixel wide) shifts by -8.
void WinMemo::PlaceCaret() {
    const Columns c = Measure();
    POINT at = PointOf(asStored_.caret);
    // In view: the lines move sideways by whole columns until the caret's column shows.
    const bool right = (::GetWindowLongW(hwnd(), GWL_STYLE) & ES_RIGHT) != 0;
    const int overLeft = c.format.left - at.x;
    const int overRight = at.x + 1 - c.format.right;
    int shift = 0;
    if (overLeft > 0) shift = (overLeft + c.width - 1) / c.width * c.width;
    else if (overRight > 0) shift = -((overRight + c.width - 1) / c.width * c.width);
    if (shift != 0) {
        // The sign flips for right-aligned text because ColumnPoint moves those lines the other
        // way with xScroll; xScroll never drops below zero.
        asStored_.xScroll = std::max(0, asStored_.xScroll + (right ? shift : -shift));
        at = PointOf(asStored_.caret);
    }
    ::SetCaretPos(at.x, at.y);
    // Kept so ReadSelectionEnds can tell later whether the edit control has moved the caret since.
    asStored_.caretShownAt = at;
}

void WinMemo::FollowEditControl() {
    // The flag stops re-entry while the memo rereads and repaints, and lets SelectTo keep its own
    // EM_SETSEL from being read back as the edit control's move.
    if (asStored_.following) return;
    asStored_.following = true;
    ReadSelectionEnds();
    if (::GetFocus() == hwnd()) PlaceCaret();
    ::InvalidateRect(hwnd(), nullptr, FALSE);
    asStored_.following = false;
}

void WinMemo::SelectTo(int anchor, int caret) {
    asStored_.anchor = anchor;
    asStored_.caret = caret;
    // Our own selection: there is nothing to learn from where the edit control puts its caret.
    asStored_.following = true;
    ::SendMessageW(hwnd(), EM_SETSEL, static_cast<WPARAM>(anchor), caret);
    asStored_.following = false;
    if (::GetFocus() == hwnd()) PlaceCaret();
    ::InvalidateRect(hwnd(), nullptr, FALSE);
}

void WinMemo::MouseDown(POINT at, bool shift, bool wholeWord) {
    // Focus comes first so a caret exists when SelectTo places it.
    if (::GetFocus() != hwnd()) ::SetFocus(hwnd());
    const int position = PositionAt(at);
    // A double click selects the run around the point up to a space, CR or LF; any other character
    // counts as part of the word, and no drag starts.
    if (wholeWord) {
        const std::u16string text = Text();
        const auto blank = [&](int i) { return text[static_cast<std::size_t>(i)] == u' ' || text[static_cast<std::size_t>(i)] == u'\r' || text[static_cast<std::size_t>(i)] == u'\n'; };
        int from = position;
        int to = position;
        while (from > 0 && !blank(from - 1)) --from;
        while (to < static_cast<int>(text.size()) && !blank(to)) ++to;
        SelectTo(from, to);
        return;
    }
    // Shift extends from the current anchor, read from the control first in case the selection
    // changed since.
    if (shift) ReadSelectionEnds();
    SelectTo(shift ? asStored_.anchor : position, position);
    asStored_.dragging = true;
    ::SetCapture(hwnd());
}

void WinMemo::PaintAsStored() {
    // Everything is drawn every time: what the edit control found to be out of date is measured
    // in its own layout, which is not the one shown.
    ::InvalidateRect(hwnd(), nullptr, FALSE);
    PAINTSTRUCT ps{};
    const HDC screen = ::BeginPaint(hwnd(), &ps);
    if (screen == nullptr) return;
    RECT client{};
    ::GetClientRect(hwnd(), &client);
    // Everything is drawn into a memory bitmap and copied to the screen in one BitBlt, so the
    // window never shows a half-drawn state.
    const HDC dc = ::CreateCompatibleDC(screen);
    const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1));
    const HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    const auto style = static_cast<DWORD>(::GetWindowLongW(hwnd(), GWL_STYLE));
    const bool enabled = ::IsWindowEnabled(hwnd()) != FALSE;
    // The parent chooses the colours, as it does for the edit control (a read-only or disabled
    // one asks as a static control does).
    ::SetTextColor(dc, ::GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    ::SetBkColor(dc, ::GetSysColor((style & ES_READONLY) != 0 || !enabled ? COLOR_3DFACE : COLOR_WINDOW));
    auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(::GetParent(hwnd()), (style & ES_READONLY) != 0 || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                                         reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd())));
    if (brush == nullptr) brush = ::GetSysColorBrush(COLOR_WINDOW);
    ::FillRect(dc, &client, brush);
    // Read back after WM_CTLCOLOR*, so whatever colours the parent set are the ones used for
    // unselected text.
    const COLORREF textColour = ::GetTextColor(dc);
    const COLORREF backColour = ::GetBkColor(dc);

    const Columns c = Measure();
    const HGDIOBJ oldFont = ::SelectObject(dc, reinterpret_cast<HFONT>(CallEdit(WM_GETFONT, 0, 0)));
    ::SetTextAlign(dc, TA_LEFT | TA_TOP);
    ::SetBkMode(dc, OPAQUE);
    const std::u16string text = Text();
    const auto starts = LineStarts();
    const auto [selStart, selEnd] = Selection();
    // Rounded up so a partly shown last row is drawn too: a 100-pixel rectangle with 16-pixel rows
    // gives 7 rows.
    const int rows = (c.format.bottom - c.format.top + c.height - 1) / c.height;
    for (int line = c.firstLine; line < c.firstLine + rows && line < static_cast<int>(starts.size()); ++line) {
        const int start = starts[static_cast<std::size_t>(line)];
        const std::size_t lineEnd = text.find(u"\r\n", static_cast<std::size_t>(start));
        const std::u16string_view shown = std::u16string_view(text).substr(
            static_cast<std::size_t>(start), (lineEnd == std::u16string::npos ? text.size() : lineEnd) - static_cast<std::size_t>(start));
        const int length = static_cast<int>(shown.size());
        const POINT origin = ColumnPoint(c, line, 0, length);
        // One call a character: a run of Hebrew handed over whole would be laid out right to
        // left again.
        for (std::size_t i = 0; i < shown.size();) {
            const std::size_t units = StartsPair(shown, i) ? 2 : 1;
            const int at = start + static_cast<int>(i);
            // A pair is selected or not by its first unit.
            const bool selected = at >= selStart && at < selEnd;
            ::SetTextColor(dc, selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : textColour);
            ::SetBkColor(dc, selected ? ::GetSysColor(COLOR_HIGHLIGHT) : backColour);
            const int x = origin.x + static_cast<int>(i) * c.width;
            // A pair occupies two columns, matching PointOf and PositionAt, which count UTF-16
            // units as columns.
            RECT cell{x, origin.y, x + static_cast<int>(units) * c.width, origin.y + c.height};
            RECT clip{};
            ::IntersectRect(&clip, &cell, &c.format);
            if (!::IsRectEmpty(&clip)) {
                const std::wstring glyph = ToWide(shown.substr(i, units));
                ::ExtTextOutW(dc, x, origin.y, ETO_OPAQUE | ETO_CLIPPED, &clip, glyph.c_str(), static_cast<UINT>(glyph.size()), nullptr);
            }
            i += units;
        }
    }
    ::SelectObject(dc, oldFont);
    ::BitBlt(screen, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::EndPaint(hwnd(), &ps);
}

// With the mode off, only WM_LBUTTONUP is taken, to fire OnClick after the edit control's own
// handling; returning false leaves every other message to the caller.
bool WinMemo::OwnEditMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (!asStored_.on) {
        if (message != WM_LBUTTONUP) return false;
        result = StandardEditMessage(message, wParam, lParam);
        form().Fire(OnClick);
        return true;
    }
    // Signed 16-bit halves of lParam; meaningful only for the mouse messages and EM_CHARFROMPOS.
    const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
        case WM_PAINT:
            PaintAsStored();
            result = 0;
            return true;
        case WM_ERASEBKGND:
            // Nonzero tells Windows the background is handled, so no erase flickers before the
            // full repaint.
            result = 1;  // the painting covers it all
            return true;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            MouseDown(at, (wParam & MK_SHIFT) != 0, message == WM_LBUTTONDBLCLK);
            result = 0;
            return true;
        case WM_MOUSEMOVE:
            if (asStored_.dragging && (wParam & MK_LBUTTON) != 0) {
                SelectTo(asStored_.anchor, PositionAt(at));
            }
            result = 0;
            return true;
        case WM_LBUTTONUP:
            if (asStored_.dragging) {
                asStored_.dragging = false;
                ::ReleaseCapture();
            }
            result = 0;
            form().Fire(OnClick);
            return true;
        case WM_CAPTURECHANGED:
            // Losing the capture ends any drag; the message still goes on to the edit control.
            asStored_.dragging = false;
            break;
        case EM_POSFROMCHAR: {
            const std::u16string text = Text();
            // Past the end of the text the answer is -1; otherwise the point in the column layout,
            // packed as two signed 16-bit halves.
            if (static_cast<std::size_t>(wParam) > text.size()) {
                result = -1;
                return true;
            }
            const POINT p = PointOf(static_cast<int>(wParam));
            result = MAKELONG(static_cast<short>(p.x), static_cast<short>(p.y));
            return true;
        }
        case EM_CHARFROMPOS: {
            const int position = PositionAt(at);
            // The character index in the low word and its line in the high word.
            result = MAKELONG(position, LineFromChar(position));
            return true;
        }
        case WM_KEYDOWN:
            // Left and Right go by column; the edit control would go by its own layout, which
            // runs right to left through Hebrew.
            if ((wParam == VK_LEFT || wParam == VK_RIGHT) && !KeyboardShiftState().ctrl && !KeyboardShiftState().alt) {
                ReadSelectionEnds();
                const std::u16string text = Text();
                const int length = static_cast<int>(text.size());
                int caret = asStored_.caret;
                const bool shift = KeyboardShiftState().shift;
                const auto [start, end] = Selection();
                // Without Shift a selection collapses to the side of the arrow pressed; otherwise
                // the caret moves one unit, or two across a CR LF or a surrogate pair: in "a\r\nb"
                // Left from 3 goes to 1.
                if (!shift && start != end) {
                    caret = wParam == VK_LEFT ? start : end;
                } else if (wParam == VK_LEFT && caret > 0) {
                    caret -= caret >= 2 && (text.compare(static_cast<std::size_t>(caret - 2), 2, u"\r\n") == 0 || StartsPair(text, static_cast<std::size_t>(caret - 2))) ? 2 : 1;
                } else if (wParam == VK_RIGHT && caret < length) {
                    caret += text.compare(static_cast<std::size_t>(caret), 2, u"\r\n") == 0 || StartsPair(text, static_cast<std::size_t>(caret)) ? 2 : 1;
                }
                // Shift keeps the anchor and extends; otherwise the selection collapses onto the
                // new caret.
                SelectTo(shift ? asStored_.anchor : caret, caret);
                result = 0;
                return true;
            }
            break;
        default:
            break;
    }
    // All other messages get the standard edit handling, after which the memo follows the control
    // for those that may move its caret.
    result = StandardEditMessage(message, wParam, lParam);
    if (MayMoveTheCaret(message)) FollowEditControl();
    return true;
}

}  // namespace lumo::win32
