/*
 * Implements the Win32 side of a form: WinForm owns the top-level window and WinWidget owns each
 * control's child window. Each child is created through CreateChild, which gives it an identifier
 * and registers its window in byWindow_. WidgetFrom then maps a window or any of its descendants
 * back to its control, so WM_COMMAND, WM_NOTIFY and keyboard messages reach the right widget. A
 * modal run goes EnterModal, then NextEvent repeatedly, then LeaveModal, with the thread's other
 * windows disabled in between. Key messages first pass the form core's dialog keys and key
 * handlers. The form also answers a registered message that looks up a control by its designer
 * name, passed as a global atom.
 */
#include "win32/forms/form_win.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "codec/utf8.h"
#include "forms/component_factory.h"
#include "win32/forms/controls_win.h"
#include "win32/forms/forms_win.h"
#include "win32/forms/value_grid_win.h"
#include "win32/toolkit/own_module.h"
#include "win32/toolkit/text.h"
#include "win32/toolkit/unique_any.h"

namespace lumo::win32 {

namespace {

// Registers the common-control classes the controls use; this must happen before any of their
// windows is created.
void InitControls() {
    INITCOMMONCONTROLSEX icc{};
    icc.dwSize = sizeof icc;
    icc.dwICC = ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES;
    ::InitCommonControlsEx(&icc);
}

// The caller owns the returned font. When the system metrics can't be read, a fixed face is used,
// with a negative height so it asks for the character height rather than the cell height.
HFONT MessageFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) != FALSE) {
        return ::CreateFontIndirectW(&metrics.lfMessageFont);
    }
    LOGFONTW font{};
    font.lfHeight = -11;
    wcscpy_s(font.lfFaceName, L"MS Shell Dlg 2");
    return ::CreateFontIndirectW(&font);
}

}  // namespace

// Disables the thread's other enabled top-level windows for a modal run, and enables them again.
class ThreadWindowsDisabled {
public:
    // Collects first and disables afterwards, in two passes. Only windows that were visible and
    // enabled are kept, so the destructor re-enables just those and leaves already-disabled
    // windows as they were.
    explicit ThreadWindowsDisabled(HWND except) : except_(except) {
        ::EnumThreadWindows(::GetCurrentThreadId(), &Collect, reinterpret_cast<LPARAM>(this));
        for (HWND w : disabled_) ::EnableWindow(w, FALSE);
    }
    ~ThreadWindowsDisabled() {
        for (HWND w : disabled_) {
            // A window may have been destroyed during the modal run, and its handle must not be
            // touched then.
            if (::IsWindow(w) != FALSE) ::EnableWindow(w, TRUE);
        }
    }
    ThreadWindowsDisabled(const ThreadWindowsDisabled&) = delete;
    ThreadWindowsDisabled& operator=(const ThreadWindowsDisabled&) = delete;

private:
    // Returns TRUE so the enumeration goes on over all of the thread's top-level windows.
    static BOOL CALLBACK Collect(HWND window, LPARAM self) {
        auto* me = reinterpret_cast<ThreadWindowsDisabled*>(self);
        if (window != me->except_ && ::IsWindowVisible(window) != FALSE && ::IsWindowEnabled(window) != FALSE) {
            me->disabled_.push_back(window);
        }
        return TRUE;
    }
    HWND except_;
    std::vector<HWND> disabled_;
};

forms::ShiftState KeyboardShiftState() noexcept {
    forms::ShiftState s;
    // The high bit of GetKeyState is set while the key is down.
    s.shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    s.ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    s.alt = (::GetKeyState(VK_MENU) & 0x8000) != 0;
    return s;
}

// ---- Fonts ----

HFONT CreateFormsFont(const forms::Font& font, HFONT fallback) {
    // Starts from the fallback's LOGFONT, so every field the Font leaves unset keeps the
    // fallback's value. With no fallback, the fields stay zero.
    LOGFONTW lf{};
    if (fallback != nullptr) ::GetObjectW(fallback, sizeof lf, &lf);
    if (!font.name.empty()) {
        // The name is cut to LF_FACESIZE - 1 units before conversion. The array is cleared first,
        // so a shorter name leaves no tail of the fallback's face name.
        const std::wstring name = ToWide(font.name.substr(0, LF_FACESIZE - 1));
        std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), L'\0');
        std::copy(name.begin(), name.end(), lf.lfFaceName);
    }
    // An explicit height wins over pointSize. For example, pointSize 9 on a 96-dpi screen gives
    // MulDiv(9, 96, 72) = 12, so lfHeight is -12, the character height in pixels.
    if (font.height != 0) {
        lf.lfHeight = font.height;
    } else if (font.pointSize != 0) {
        WindowDc screen(nullptr);
        lf.lfHeight = -::MulDiv(font.pointSize, ::GetDeviceCaps(screen.get(), LOGPIXELSY), 72);
    }
    // The weight is always set, so a non-bold Font clears a bold fallback.
    lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    // OEM wins; a named font gets DEFAULT_CHARSET; otherwise the fallback's charset stays.
    if (font.charset == forms::FontCharset::Oem) lf.lfCharSet = OEM_CHARSET;
    else if (!font.name.empty()) lf.lfCharSet = DEFAULT_CHARSET;
    return ::CreateFontIndirectW(&lf);
}

// ---- WinWidget ----

forms::MessageBoxes& WinWidget::ErrorBoxes() const { return form_.boxes(); }

// The identifier doubles as the HMENU argument, as child windows require. Registering the control
// before ApplyFont lets WidgetFrom find it from then on.
void WinWidget::CreateChild(const wchar_t* windowClass, DWORD style, DWORD exStyle, const forms::ControlSpec& spec,
                            std::u16string_view text, LPVOID param) {
    const HWND parent = form_.ParentWindow(spec.parent);
    const UINT id = form_.NextControlId();
    hwnd_.reset(::CreateWindowExW(exStyle, windowClass, ToWide(text).c_str(), style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                  spec.bounds.left, spec.bounds.top, spec.bounds.width, spec.bounds.height, parent,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), OwnModule(), param));
    // A failed creation throws, and the control is not registered.
    if (!hwnd_) throw std::runtime_error("cannot create the control " + Utf16ToUtf8(self_.Name()));
    form_.Register(*this);
    ApplyFont();
}

// Creates an own font only when the spec departs from the default fields. Otherwise the window
// uses the form's shared font, which this widget doesn't own.
void WinWidget::ApplyFont() {
    if (!hwnd_) return;
    const bool own = !fontSpec_.name.empty() || fontSpec_.height != 0 || fontSpec_.pointSize != 0 || fontSpec_.bold ||
                     fontSpec_.charset != forms::FontCharset::Default;
    UniqueHfont created;
    if (own) created.reset(CreateFormsFont(fontSpec_, form_.DefaultFont()));
    // When no font was created, `created` is empty, so the move below also releases any own font
    // from an earlier spec.
    const HFONT use = created ? created.get() : form_.DefaultFont();
    ::SendMessageW(hwnd_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(use), TRUE);
    font_ = std::move(created);  // the old font goes once the window uses the new one
}

// Maps the screen rectangle into the parent's client coordinates, treating the RECT as two POINTs.
forms::Bounds WinWidget::BoundsImpl() const {
    RECT r{};
    ::GetWindowRect(hwnd(), &r);
    ::MapWindowPoints(nullptr, ::GetParent(hwnd()), reinterpret_cast<POINT*>(&r), 2);
    return ToBounds(r);
}

// A negative width or height is clamped to 0 before it reaches SetWindowPos.
void WinWidget::Place(const forms::Bounds& b) {
    ::SetWindowPos(hwnd(), nullptr, b.left, b.top, std::max(b.width, 0), std::max(b.height, 0), SWP_NOZORDER | SWP_NOACTIVATE);
}

// The form is told after the move so it can react to the control's new place.
void WinWidget::SetBoundsImpl(const forms::Bounds& b) {
    Place(b);
    form_.ControlMoved(*this);
}

bool WinWidget::VisibleImpl() const { return (::GetWindowLongW(hwnd(), GWL_STYLE) & WS_VISIBLE) != 0; }

// SW_SHOWNA shows the control without activating it.
void WinWidget::SetVisibleImpl(bool visible) {
    ::ShowWindow(hwnd(), visible ? SW_SHOWNA : SW_HIDE);
    form_.ControlMoved(*this);
}

bool WinWidget::EnabledImpl() const { return ::IsWindowEnabled(hwnd()) != FALSE; }
void WinWidget::SetEnabledImpl(bool enabled) { ::EnableWindow(hwnd(), enabled ? TRUE : FALSE); }

// The flag is stored before the window check, so RightToLeftImpl reports it even when no window
// exists. Every bit of rtlStyle_ is cleared and then added back only when rtl_ is set, and a
// repaint follows.
void WinWidget::SetRightToLeftImpl(bool rightToLeft) {
    rtl_ = rightToLeft;
    if (!hwnd_) return;
    const DWORD mask = rtlStyle_;
    const auto ex = static_cast<DWORD>(::GetWindowLongW(hwnd(), GWL_EXSTYLE));
    ::SetWindowLongW(hwnd(), GWL_EXSTYLE, static_cast<LONG>((ex & ~mask) | ReadingStyle()));
    ::InvalidateRect(hwnd(), nullptr, TRUE);
}

void WinWidget::SetFontImpl(const forms::Font& font) {
    fontSpec_ = font;
    ApplyFont();
}

// Also true when focus is in a child window of the control's window.
bool WinWidget::FocusedImpl() const {
    const HWND focus = ::GetFocus();
    return focus != nullptr && (focus == hwnd() || ::IsChild(hwnd(), focus) != FALSE);
}

bool WinWidget::CanFocusImpl() const { return forms::FormCore::CanFocus(*this); }

void WinWidget::SetFocusImpl() { form_.FocusByKeyboard(*this); }

// ---- WinForm ----

WinForm::WinForm(forms::Backend& backend, const forms::FormOptions& options)
    : FormCore(backend, options),
      rightToLeft_(options.rightToLeft),
      sizeable_(options.sizeable),
      borderIcons_(options.borderIcons) {
    // The control classes and the default font must exist before any control is made on this form.
    InitControls();
    font_.reset(MessageFont());
    // Turns the requested client size into the outer window size. AdjustWindowRectEx grows the
    // rectangle into negative left and top values, so the width is taken as right - left.
    RECT r{0, 0, options.clientSize.width, options.clientSize.height};
    ::AdjustWindowRectEx(&r, WindowStyle(), FALSE, WindowExStyle());
    hwnd_.reset(::CreateWindowExW(WindowExStyle(), ClassName(), ToWide(options.caption).c_str(), WindowStyle(),
                                  options.position.x, options.position.y, r.right - r.left, r.bottom - r.top, nullptr,
                                  nullptr, OwnModule(), CreateParam()));
    if (!hwnd_) throw std::runtime_error("cannot create the window of " + Utf16ToUtf8(Name()));
}

WinForm::~WinForm() {
    Destroy();
    // From here on the window's messages go to the default procedure, and no notification
    // of a closing control reaches a control that is gone.
    Unbind(hwnd());
    byWindow_.clear();
    timers_.clear();
    // While the window still exists (the timers are the window's).
    DestroyComponents();
}

// The minimize and maximize boxes are added only together with the system menu. A sizeable form
// gets a thick frame, any other form a thin border.
DWORD WinForm::WindowStyle() const {
    DWORD style = WS_CAPTION | WS_CLIPCHILDREN;
    if (borderIcons_.systemMenu) {
        style |= WS_SYSMENU;
        if (borderIcons_.minimize) style |= WS_MINIMIZEBOX;
        if (borderIcons_.maximize) style |= WS_MAXIMIZEBOX;
    }
    style |= sizeable_ ? WS_THICKFRAME : WS_BORDER;
    return style;
}

DWORD WinForm::WindowExStyle() const {
    DWORD ex = WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;
    // A form that can't be resized gets the dialog frame.
    if (!sizeable_) ex |= WS_EX_DLGMODALFRAME;
    if (rightToLeft_) ex |= WS_EX_RTLREADING;
    return ex;
}

// A null parent means the form's own window. A parent that isn't a Win32 control with a window
// throws std::invalid_argument.
HWND WinForm::ParentWindow(const forms::Control* parent) const {
    if (parent == nullptr) return hwnd();
    const auto* w = dynamic_cast<const WinWidget*>(WidgetOf(parent));
    if (w == nullptr || w->hwnd() == nullptr) throw std::invalid_argument("the parent is not a control of " + Utf16ToUtf8(Name()));
    return w->hwnd();
}

void WinForm::Register(WinWidget& widget) {
    // A widget without a window is not registered. Registering the same window again replaces the
    // earlier entry.
    if (widget.hwnd() != nullptr) byWindow_[widget.hwnd()] = &widget;
}

void WinForm::Unregister(HWND window) { byWindow_.erase(window); }

// Walks up the parents until it reaches the form's window, so the inner window of a control still
// maps to that control. The form window itself and unrelated windows give null.
WinWidget* WinForm::WidgetFrom(HWND window) const {
    for (HWND w = window; w != nullptr && w != hwnd(); w = ::GetParent(w)) {
        const auto found = byWindow_.find(w);
        if (found != byWindow_.end()) return found->second;
    }
    return nullptr;
}

// The classes this backend makes, by ComponentKind.
std::unique_ptr<forms::Component> WinForm::Make(forms::ComponentKind kind, const forms::ControlSpec& spec) {
    using Classes = forms::ComponentClasses<WinEdit, WinMemo, WinComboBox, WinValueGrid, WinButton, WinCheckBox, WinToolBar,
                                        WinToolButton, WinSpinButton, WinLabel, WinPanel, WinStatusBar, WinTimer, WinFileDialog>;
    // MakeComponent picks the class listed for `kind` from Classes.
    return forms::MakeComponent<Classes>(kind, *this, spec);
}

UINT_PTR WinForm::AddTimerId(WinTimer& timer) {
    // Identifiers start at 1 and only grow, so each timer of the form gets its own, none is 0, and
    // none is reused.
    const UINT_PTR id = nextTimerId_++;
    timers_[id] = &timer;
    return id;
}

forms::Size WinForm::ClientAreaOf(const forms::Control* container) const {
    RECT r{};
    ::GetClientRect(ParentWindow(container), &r);
    return {r.right - r.left, r.bottom - r.top};
}

std::u16string WinForm::Caption() const { return WindowText(hwnd()); }
void WinForm::SetCaption(std::u16string_view caption) { ::SetWindowTextW(hwnd(), ToWide(caption).c_str()); }

forms::Bounds WinForm::GetBounds() const {
    RECT r{};
    ::GetWindowRect(hwnd(), &r);
    return ToBounds(r);
}

void WinForm::SetBounds(const forms::Bounds& b) {
    ::SetWindowPos(hwnd(), nullptr, b.left, b.top, b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

forms::Size WinForm::ClientSize() const {
    RECT r{};
    ::GetClientRect(hwnd(), &r);
    // A client rectangle always starts at 0,0, so right and bottom are the size.
    return {r.right, r.bottom};
}

// Uses the window's current styles rather than WindowStyle(), so later style changes count. The
// position is kept.
void WinForm::SetClientSize(forms::Size size) {
    RECT r{0, 0, size.width, size.height};
    ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLongW(hwnd(), GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongW(hwnd(), GWL_EXSTYLE)));
    ::SetWindowPos(hwnd(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

void WinForm::SetRightToLeft(bool rightToLeft) {
    rightToLeft_ = rightToLeft;
    // SWP_FRAMECHANGED makes the window apply the changed extended style to its frame.
    const auto ex = static_cast<DWORD>(::GetWindowLongW(hwnd(), GWL_EXSTYLE));
    ::SetWindowLongW(hwnd(), GWL_EXSTYLE, static_cast<LONG>(rightToLeft ? ex | WS_EX_RTLREADING : ex & ~DWORD{WS_EX_RTLREADING}));
    ::SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void WinForm::SetBorderIcons(const forms::BorderIcons& icons) {
    borderIcons_ = icons;
    // Only the visibility, minimized, maximized and disabled bits survive; every other style bit
    // is rebuilt from WindowStyle().
    const auto keep = static_cast<DWORD>(::GetWindowLongW(hwnd(), GWL_STYLE)) & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_DISABLED);
    ::SetWindowLongW(hwnd(), GWL_STYLE, static_cast<LONG>(WindowStyle() | keep));
    ::SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool WinForm::Topmost() const { return (::GetWindowLongW(hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// Here the z-order is the point, so SWP_NOZORDER is left out.
void WinForm::SetTopmost(bool topmost) {
    ::SetWindowPos(hwnd(), topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// A hidden form reports the state it will take when it is shown.
forms::WindowState WinForm::GetWindowState() const {
    if (!Showing()) return pendingState_;
    if (::IsIconic(hwnd()) != FALSE) return forms::WindowState::Minimized;
    if (::IsZoomed(hwnd()) != FALSE) return forms::WindowState::Maximized;
    return forms::WindowState::Normal;
}

void WinForm::SetWindowState(forms::WindowState state) {
    if (!Showing()) {
        pendingState_ = state;  // a hidden form takes the state when it is shown
        return;
    }
    ::ShowWindow(hwnd(), state == forms::WindowState::Minimized ? SW_MINIMIZE
                         : state == forms::WindowState::Maximized ? SW_MAXIMIZE : SW_RESTORE);
}

forms::WindowPlacement WinForm::GetPlacement() const {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    ::GetWindowPlacement(hwnd(), &wp);
    forms::WindowPlacement out;
    // The normal position is copied as left, top, right, bottom, not as a width and height.
    out.flags = static_cast<int>(wp.flags);
    out.showCmd = static_cast<int>(wp.showCmd);
    out.minPosition = {wp.ptMinPosition.x, wp.ptMinPosition.y};
    out.maxPosition = {wp.ptMaxPosition.x, wp.ptMaxPosition.y};
    out.normalPosition = {wp.rcNormalPosition.left, wp.rcNormalPosition.top, wp.rcNormalPosition.right,
                          wp.rcNormalPosition.bottom};
    return out;
}

void WinForm::SetPlacement(const forms::WindowPlacement& p) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    wp.flags = static_cast<UINT>(p.flags);
    // A hidden form stays hidden; its place and state apply when it is shown.
    wp.showCmd = Showing() ? static_cast<UINT>(p.showCmd) : SW_HIDE;
    wp.ptMinPosition = {p.minPosition.x, p.minPosition.y};
    wp.ptMaxPosition = {p.maxPosition.x, p.maxPosition.y};
    wp.rcNormalPosition = {p.normalPosition.left, p.normalPosition.top, p.normalPosition.right, p.normalPosition.bottom};
    ::SetWindowPlacement(hwnd(), &wp);
}

// ---- Focus ----

forms::Widget* WinForm::NativeFocus() const { return WidgetFrom(::GetFocus()); }

// A null widget, or one that isn't a WinWidget, puts the focus on the form's window.
void WinForm::SetNativeFocus(forms::Widget* widget) {
    const auto* w = dynamic_cast<WinWidget*>(widget);
    ::SetFocus(w != nullptr ? w->hwnd() : hwnd());
}

// ---- The modal run ----

void WinForm::EnterModal() {
    // Clears the quit note from any earlier run. The other windows are disabled before this form
    // is shown, and pendingState_ picks the show command.
    quit_ = false;
    others_ = std::make_unique<ThreadWindowsDisabled>(hwnd());
    ::ShowWindow(hwnd(), pendingState_ == forms::WindowState::Maximized   ? SW_SHOWMAXIMIZED
                         : pendingState_ == forms::WindowState::Minimized ? SW_SHOWMINIMIZED
                                                                          : SW_SHOW);
    ::SetForegroundWindow(hwnd());
}

void WinForm::LeaveModal() noexcept {
    // Read while the form is still visible, so the next showing restores the state the user left.
    pendingState_ = GetWindowState();
    // The other windows are enabled again before the form hides, so the activation can go back
    // to them.
    others_.reset();
    ::SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A WM_QUIT that ended the run goes on to the loop outside.
    if (quit_) ::PostQuitMessage(static_cast<int>(quitCode_));
}

// A GetMessage error sets the Cancel result and still returns true. WM_QUIT (0) sets Cancel,
// records the exit code for LeaveModal to post again, and returns false.
bool WinForm::NextEvent() {
    MSG msg{};
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == -1) {
        SetModalResult(forms::ModalResult::Cancel);
        return true;
    }
    if (got == 0) {
        quit_ = true;
        quitCode_ = msg.wParam;
        SetModalResult(forms::ModalResult::Cancel);
        return false;
    }
    if (!PreTranslate(msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // After each message of the run, the form core learns which control holds the focus now.
    if (InModalRun()) NoteFocus(WidgetFrom(::GetFocus()));
    return true;
}

void WinForm::HideWindow() { ::ShowWindow(hwnd(), SW_HIDE); }

// The keys of the form's windows go through the form core's rules first: the dialog keys, then
// the key handlers. The system keys (with Alt, and Alt itself: WM_SYSKEYDOWN / WM_SYSKEYUP)
// reach the handlers too and then go on to the window, whose default procedure keeps Alt+F4,
// Alt+Space and the menu key.
bool WinForm::PreTranslate(MSG& msg) {
    // Messages for windows outside this form are left to the normal translate-and-dispatch path.
    if (msg.hwnd == nullptr || (msg.hwnd != hwnd() && ::IsChild(hwnd(), msg.hwnd) == FALSE)) return false;
    const bool system = msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP;
    const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    // Only WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN and WM_SYSKEYUP are handled here.
    if (!down && !system && msg.message != WM_KEYUP) return false;
    WinWidget* widget = WidgetFrom(msg.hwnd);
    const auto vk = static_cast<UINT>(msg.wParam);
    const forms::ShiftState shift = KeyboardShiftState();
    auto key = static_cast<forms::KeyCode>(vk);
    if (down) {
        if (DialogKey(key, shift)) {
            // The key is used up, and so is its character if it is already queued.
            MSG next{};
            // Only Return, Escape and Tab have a character to drop. The queued WM_CHAR is removed
            // only when it is the next one for that window and matches, so other input stays.
            const WPARAM ch = vk == VK_RETURN ? L'\r' : vk == VK_ESCAPE ? 0x1B : vk == VK_TAB ? L'\t' : 0;
            if (ch != 0 && ::PeekMessageW(&next, msg.hwnd, WM_CHAR, WM_CHAR, PM_NOREMOVE) != FALSE && next.wParam == ch) {
                ::PeekMessageW(&next, msg.hwnd, WM_CHAR, WM_CHAR, PM_REMOVE);
            }
            return true;
        }
        // A false result means a handler used up the key. TranslateMessage still runs first, so
        // the character follows either way. OwnKey is offered only non-system keys that the
        // handlers let through.
        const bool onward = KeyDownHandlers(widget, key, shift);
        ::TranslateMessage(&msg);  // the character is on its way whatever the handlers did
        if (!onward) return true;
        if (!system && widget != nullptr && widget->OwnKey(key, shift)) return true;
    } else if (!KeyUpHandlers(widget, key, shift)) {
        return true;
    }
    // The message is dispatched here with `key` in wParam. Returning true keeps the caller from
    // translating and dispatching it a second time.
    msg.wParam = key;
    ::DispatchMessageW(&msg);
    return true;
}

bool WinForm::RouteControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // A WM_COMMAND with lParam 0 came from a menu or accelerator, not from a control.
    if (message == WM_COMMAND && lParam != 0) {
        if (WinWidget* w = WidgetFrom(reinterpret_cast<HWND>(lParam))) {
            // The high word is the notification code, the low word the control's identifier.
            w->Command(HIWORD(wParam), LOWORD(wParam));
            result = 0;
            return true;
        }
    }
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        WinWidget* w = WidgetFrom(header->hwndFrom);
        // The scan does not stop at the first match, so when several tool bars share one tool-tip
        // window the last one wins.
        if (w == nullptr) {
            // Tool tips of a tool bar notify with the tool bar's buttons' identifiers.
            for (forms::Widget* each : widgets()) {
                auto* candidate = dynamic_cast<WinToolBar*>(each);
                if (candidate != nullptr &&
                    reinterpret_cast<HWND>(::SendMessageW(candidate->hwnd(), TB_GETTOOLTIPS, 0, 0)) == header->hwndFrom) {
                    w = candidate;
                }
            }
        }
        if (w != nullptr) return w->Notify(*header, result);
    }
    return false;
}

// kFindControlMessage (forms_win.h): the control of that designer name, for a driver that sees
// only the form's window. The name comes as an atom, never as a pointer of the sender's.
LRESULT WinForm::AnswerControlQuery(WPARAM wParam, LPARAM lParam) const {
    // A valid atom is nonzero and fits in 16 bits; anything else gets 0, meaning not found.
    if (wParam == 0 || wParam > 0xFFFF) return 0;
    // 256 slots hold the 255-unit names that FindControlOfForm allows.
    std::array<wchar_t, 256> name{};
    const UINT length = ::GlobalGetAtomNameW(static_cast<ATOM>(wParam), name.data(), static_cast<int>(name.size()));
    if (length == 0) return 0;
    const auto* control = dynamic_cast<const forms::Control*>(FindComponent(FromWide(std::wstring(name.data(), length))));
    if (control == nullptr) return 0;
    // The command is answered plus 1, so 0 can still mean not found. Command 0 becomes 1 here, and
    // FindControlOfForm turns it back into 0.
    if (lParam == kFindToolButton) {
        const auto* button = dynamic_cast<const forms::ToolButton*>(control);
        return button != nullptr ? ToolButtonCommand(*button) + 1 : 0;
    }
    // For any other lParam, the answer is the control's native handle.
    return reinterpret_cast<LRESULT>(NativeHandle(*control));
}

std::optional<ControlQuery> FindControlOfForm(HWND form, std::u16string_view name, UINT timeoutMs) {
    static const UINT findControl = ::RegisterWindowMessageW(kFindControlMessage);
    // The name-length cap matches the 256-slot buffer on the answering side.
    if (findControl == 0 || name.empty() || name.size() > 255) return std::nullopt;
    // The atom is deleted when this function returns, after both queries have been answered.
    const UniqueAny<ATOM, &::GlobalDeleteAtom> atom(::GlobalAddAtomW(ToWide(name).c_str()));
    if (!atom) return std::nullopt;
    const auto ask = [&](LPARAM what) {
        DWORD_PTR result = 0;
        // A failed send, a timeout or a hung form all count as not found.
        if (::SendMessageTimeoutW(form, findControl, atom.get(), what, SMTO_ABORTIFHUNG, timeoutMs, &result) == 0) return DWORD_PTR{0};
        return result;
    };
    // The tool-button query is sent only when the window query found a control.
    const auto window = reinterpret_cast<HWND>(ask(kFindWindow));
    if (window == nullptr) return std::nullopt;
    const DWORD_PTR button = ask(kFindToolButton);
    // The button index is -1 when the control is not a tool button.
    return ControlQuery{window, button != 0 ? static_cast<int>(button) - 1 : -1};
}

LRESULT WinForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    static const UINT findControl = ::RegisterWindowMessageW(kFindControlMessage);
    // The check on findControl keeps a failed registration, which returns 0, from treating WM_NULL
    // as a query.
    if (message == findControl && findControl != 0) return AnswerControlQuery(wParam, lParam);
    LRESULT result = 0;
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
            if (RouteControlMessage(message, wParam, lParam, result)) return result;
            break;
        // FormResized is told whether the form was minimized.
        case WM_SIZE: FormResized(wParam == SIZE_MINIMIZED); return 0;
        case WM_ACTIVATE:
            // On deactivation, the focused control is noted for later.
            if (LOWORD(wParam) == WA_INACTIVE) {
                NoteFocus(WidgetFrom(::GetFocus()));
                return 0;
            }
            // A reactivation during a modal run, outside the showing steps, goes to the form core.
            // Otherwise it falls through to the default procedure.
            if (InModalRun() && !ShowingSteps()) {
                Reactivated();
                return 0;
            }
            break;
        // WM_CLOSE goes to Close() instead of the default procedure, which would destroy the
        // window.
        case WM_CLOSE: Close(); return 0;
        case WM_TIMER: {
            // An identifier without a timer is ignored, for example after timers_ was cleared in
            // the destructor.
            const auto found = timers_.find(static_cast<UINT_PTR>(wParam));
            if (found != timers_.end()) found->second->Elapsed();
            return 0;
        }
        default: break;
    }
    return ::DefWindowProcW(hwnd(), message, wParam, lParam);
}

}  // namespace lumo::win32
