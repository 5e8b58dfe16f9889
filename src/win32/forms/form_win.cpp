#include "win32/forms/form_win.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "codec/utf8.h"
#include "win32/forms/controls_win.h"
#include "win32/forms/forms_win.h"
#include "win32/forms/value_grid_win.h"
#include "win32/own_module.h"
#include "win32/text.h"
#include "win32/unique_any.h"

namespace lumo::win32 {

namespace {

constexpr const wchar_t* kFormClass = kFormWindowClass;

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* form = reinterpret_cast<WinForm*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr || form->hwnd() != window) return ::DefWindowProcW(window, message, wParam, lParam);
    try {
        return form->HandleMessage(message, wParam, lParam);
    } catch (...) {
        // No error crosses the window procedure; the handlers report their own through Fire.
        forms::ReportHandlerError(form->boxes(), std::current_exception());
        return 0;
    }
}

void RegisterFormClass() {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (::GetClassInfoExW(OwnModule(), kFormClass, &existing) != FALSE) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = FormProc;
    wc.hInstance = OwnModule();
    wc.hCursor = SystemCursor(kArrowCursor);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kFormClass;
    if (::RegisterClassExW(&wc) == 0) throw std::runtime_error("cannot register the form window class");
}

void InitControls() {
    INITCOMMONCONTROLSEX icc{};
    icc.dwSize = sizeof icc;
    icc.dwICC = ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES;
    ::InitCommonControlsEx(&icc);
}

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

forms::ShiftState CurrentShift() {
    forms::ShiftState s;
    s.shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    s.ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    s.alt = (::GetKeyState(VK_MENU) & 0x8000) != 0;
    return s;
}

// Disables the thread's other enabled top-level windows for a modal run, and enables them again.
class ThreadWindowsDisabled {
public:
    explicit ThreadWindowsDisabled(HWND except) : except_(except) {
        ::EnumThreadWindows(::GetCurrentThreadId(), &Collect, reinterpret_cast<LPARAM>(this));
        for (HWND w : disabled_) ::EnableWindow(w, FALSE);
    }
    ~ThreadWindowsDisabled() {
        for (HWND w : disabled_) {
            if (::IsWindow(w) != FALSE) ::EnableWindow(w, TRUE);
        }
    }
    ThreadWindowsDisabled(const ThreadWindowsDisabled&) = delete;
    ThreadWindowsDisabled& operator=(const ThreadWindowsDisabled&) = delete;

private:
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

}  // namespace

// ---- Fonts ----

HFONT CreateFormsFont(const forms::Font& font, HFONT fallback) {
    LOGFONTW lf{};
    if (fallback != nullptr) ::GetObjectW(fallback, sizeof lf, &lf);
    if (!font.name.empty()) {
        const std::wstring name = ToWide(font.name.substr(0, LF_FACESIZE - 1));
        std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), L'\0');
        std::copy(name.begin(), name.end(), lf.lfFaceName);
    }
    if (font.height != 0) {
        lf.lfHeight = font.height;
    } else if (font.pointSize != 0) {
        WindowDc screen(nullptr);
        lf.lfHeight = -::MulDiv(font.pointSize, ::GetDeviceCaps(screen.get(), LOGPIXELSY), 72);
    }
    lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    if (font.charset == forms::FontCharset::Oem) lf.lfCharSet = OEM_CHARSET;
    else if (!font.name.empty()) lf.lfCharSet = DEFAULT_CHARSET;
    return ::CreateFontIndirectW(&lf);
}

// ---- WinWidget ----

void WinWidget::CreateChild(const wchar_t* windowClass, DWORD style, DWORD exStyle, const forms::ControlSpec& spec,
                            std::u16string_view text) {
    const HWND parent = form_.ParentWindow(spec.parent);
    const UINT id = form_.NextControlId();
    hwnd_.reset(::CreateWindowExW(exStyle, windowClass, ToWide(text).c_str(), style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                  spec.bounds.left, spec.bounds.top, spec.bounds.width, spec.bounds.height, parent,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), OwnModule(), nullptr));
    if (!hwnd_) throw std::runtime_error("cannot create the control " + Utf16ToUtf8(self_.Name()));
    form_.Register(*this);
    ApplyFont();
}

void WinWidget::ApplyFont() {
    if (!hwnd_) return;
    const bool own = !fontSpec_.name.empty() || fontSpec_.height != 0 || fontSpec_.pointSize != 0 || fontSpec_.bold ||
                     fontSpec_.charset != forms::FontCharset::Default;
    UniqueHfont created;
    if (own) created.reset(CreateFormsFont(fontSpec_, form_.DefaultFont()));
    const HFONT use = created ? created.get() : form_.DefaultFont();
    ::SendMessageW(hwnd_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(use), TRUE);
    font_ = std::move(created);  // the old font goes once the window uses the new one
}

forms::Bounds WinWidget::BoundsImpl() const {
    RECT r{};
    ::GetWindowRect(hwnd(), &r);
    ::MapWindowPoints(nullptr, ::GetParent(hwnd()), reinterpret_cast<POINT*>(&r), 2);
    return ToBounds(r);
}

void WinWidget::SetBoundsImpl(const forms::Bounds& b) {
    ::SetWindowPos(hwnd(), nullptr, b.left, b.top, b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE);
    if (self_.GetAlign() != forms::Align::None) form_.LayOut(::GetParent(hwnd()));
}

bool WinWidget::VisibleImpl() const { return (::GetWindowLongW(hwnd(), GWL_STYLE) & WS_VISIBLE) != 0; }

void WinWidget::SetVisibleImpl(bool visible) {
    ::ShowWindow(hwnd(), visible ? SW_SHOWNA : SW_HIDE);
    if (self_.GetAlign() != forms::Align::None) form_.LayOut(::GetParent(hwnd()));
}

bool WinWidget::EnabledImpl() const { return ::IsWindowEnabled(hwnd()) != FALSE; }
void WinWidget::SetEnabledImpl(bool enabled) { ::EnableWindow(hwnd(), enabled ? TRUE : FALSE); }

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

bool WinWidget::FocusedImpl() const {
    const HWND focus = ::GetFocus();
    return focus != nullptr && (focus == hwnd() || ::IsChild(hwnd(), focus) != FALSE);
}

bool WinWidget::CanFocusImpl() const {
    if (!TakesFocus() || !hwnd_) return false;
    for (const forms::Control* c = &self_; c != nullptr; c = c->Parent()) {
        if (!c->Visible() || !c->Enabled()) return false;
    }
    return true;
}

void WinWidget::SetFocusImpl() {
    if (!CanFocusImpl() || !form_.Showing()) throw std::logic_error("Cannot focus a disabled or invisible window");
    ::SetFocus(hwnd());
    FocusedByKeyboard();
    form_.NoteFocus();
}

// ---- WinForm ----

WinForm::WinForm(forms::Backend& backend, const forms::FormOptions& options)
    : backend_(backend),
      name_(options.name),
      keyPreview_(options.keyPreview),
      rightToLeft_(options.rightToLeft),
      sizeable_(options.sizeable),
      borderIcons_(options.borderIcons),
      startPosition_(options.startPosition) {
    InitControls();
    RegisterFormClass();
    font_.reset(MessageFont());
    RECT r{0, 0, options.clientSize.width, options.clientSize.height};
    ::AdjustWindowRectEx(&r, WindowStyle(), FALSE, WindowExStyle());
    hwnd_.reset(::CreateWindowExW(WindowExStyle(), kFormClass, ToWide(options.caption).c_str(), WindowStyle(),
                                  options.position.x, options.position.y, r.right - r.left, r.bottom - r.top, nullptr,
                                  nullptr, OwnModule(), this));
    if (!hwnd_) throw std::runtime_error("cannot create the window of " + Utf16ToUtf8(name_));
}

WinForm::~WinForm() {
    Fire(OnDestroy);
    // From here on the window's messages go to the default procedure, and no notification
    // of a closing control reaches a control that is gone.
    ::SetWindowLongPtrW(hwnd(), GWLP_USERDATA, 0);
    byWindow_.clear();
    order_.clear();
    timers_.clear();
    active_ = nullptr;
    entered_ = nullptr;
    // The components in reverse creation order: children before their parents.
    while (!components_.empty()) components_.pop_back();
}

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
    if (!sizeable_) ex |= WS_EX_DLGMODALFRAME;
    if (rightToLeft_) ex |= WS_EX_RTLREADING;
    return ex;
}

HWND WinForm::ParentWindow(const forms::Control* parent) const {
    if (parent == nullptr) return hwnd();
    for (const WinWidget* w : order_) {
        if (&w->self() == parent) {
            if (w->hwnd() == nullptr) break;
            return w->hwnd();
        }
    }
    throw std::invalid_argument("the parent is not a control of " + Utf16ToUtf8(name_));
}

void WinForm::Register(WinWidget& widget) {
    if (widget.hwnd() != nullptr) byWindow_[widget.hwnd()] = &widget;
}

void WinForm::Unregister(HWND window) { byWindow_.erase(window); }

WinWidget* WinForm::WidgetFrom(HWND window) const {
    for (HWND w = window; w != nullptr && w != hwnd(); w = ::GetParent(w)) {
        const auto found = byWindow_.find(w);
        if (found != byWindow_.end()) return found->second;
    }
    return nullptr;
}

void WinForm::CheckName(std::u16string_view name) const {
    if (!name.empty() && FindComponent(name) != nullptr) {
        throw std::invalid_argument("a component named " + Utf16ToUtf8(name) + " exists in " + Utf16ToUtf8(name_));
    }
}

template <class T, class... Args>
T& WinForm::AddControl(const forms::ControlSpec& spec, Args&&... args) {
    CheckName(spec.name);
    if (spec.parent != nullptr) static_cast<void>(ParentWindow(spec.parent));
    auto control = std::make_unique<T>(*this, spec, std::forward<Args>(args)...);
    T& ref = *control;
    order_.push_back(&ref);
    components_.push_back(std::move(control));
    if (spec.align != forms::Align::None) LayOut(ParentWindow(spec.parent));
    return ref;
}

forms::Edit& WinForm::AddEdit(const forms::ControlSpec& spec) { return AddControl<WinEdit>(spec); }
forms::Button& WinForm::AddButton(const forms::ControlSpec& spec) { return AddControl<WinButton>(spec); }
forms::CheckBox& WinForm::AddCheckBox(const forms::ControlSpec& spec) { return AddControl<WinCheckBox>(spec); }
forms::ToolBar& WinForm::AddToolBar(const forms::ControlSpec& spec) { return AddControl<WinToolBar>(spec); }
forms::ToolButton& WinForm::AddToolButton(const forms::ControlSpec& spec) {
    if (dynamic_cast<WinToolBar*>(spec.parent) == nullptr) throw std::invalid_argument("a tool button's parent is a tool bar");
    return AddControl<WinToolButton>(spec);
}
forms::SpinButton& WinForm::AddSpinButton(const forms::ControlSpec& spec) { return AddControl<WinSpinButton>(spec); }
forms::Label& WinForm::AddLabel(const forms::ControlSpec& spec) { return AddControl<WinLabel>(spec); }
forms::Panel& WinForm::AddPanel(const forms::ControlSpec& spec) { return AddControl<WinPanel>(spec); }
forms::StatusBar& WinForm::AddStatusBar(const forms::ControlSpec& spec) { return AddControl<WinStatusBar>(spec); }

forms::Memo& WinForm::AddMemo(const forms::ControlSpec& spec) { return AddControl<WinMemo>(spec); }
forms::ComboBox& WinForm::AddComboBox(const forms::ControlSpec& spec) { return AddControl<WinComboBox>(spec); }
forms::ValueGrid& WinForm::AddValueGrid(const forms::ControlSpec& spec) { return AddControl<WinValueGrid>(spec); }

forms::Timer& WinForm::AddTimer(std::u16string_view name) {
    CheckName(name);
    const UINT_PTR id = nextTimerId_++;
    auto timer = std::make_unique<WinTimer>(*this, name, id);
    WinTimer& ref = *timer;
    components_.push_back(std::move(timer));
    timers_[id] = &ref;
    return ref;
}

forms::FileDialog& WinForm::AddOpenDialog(std::u16string_view name) {
    CheckName(name);
    components_.push_back(std::make_unique<WinFileDialog>(*this, name, forms::FileDialogKind::Open));
    return static_cast<forms::FileDialog&>(*components_.back());
}

forms::FileDialog& WinForm::AddSaveDialog(std::u16string_view name) {
    CheckName(name);
    components_.push_back(std::make_unique<WinFileDialog>(*this, name, forms::FileDialogKind::Save));
    return static_cast<forms::FileDialog&>(*components_.back());
}

forms::Component* WinForm::FindComponent(std::u16string_view name) const {
    for (const auto& c : components_) {
        if (c->Name() == name) return c.get();
    }
    return nullptr;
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
    return {r.right, r.bottom};
}

void WinForm::SetClientSize(forms::Size size) {
    RECT r{0, 0, size.width, size.height};
    ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLongW(hwnd(), GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongW(hwnd(), GWL_EXSTYLE)));
    ::SetWindowPos(hwnd(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

void WinForm::SetRightToLeft(bool rightToLeft) {
    rightToLeft_ = rightToLeft;
    const auto ex = static_cast<DWORD>(::GetWindowLongW(hwnd(), GWL_EXSTYLE));
    ::SetWindowLongW(hwnd(), GWL_EXSTYLE, static_cast<LONG>(rightToLeft ? ex | WS_EX_RTLREADING : ex & ~DWORD{WS_EX_RTLREADING}));
    ::SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void WinForm::SetBorderIcons(const forms::BorderIcons& icons) {
    borderIcons_ = icons;
    const auto keep = static_cast<DWORD>(::GetWindowLongW(hwnd(), GWL_STYLE)) & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_DISABLED);
    ::SetWindowLongW(hwnd(), GWL_STYLE, static_cast<LONG>(WindowStyle() | keep));
    ::SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool WinForm::Topmost() const { return (::GetWindowLongW(hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

void WinForm::SetTopmost(bool topmost) {
    ::SetWindowPos(hwnd(), topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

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

void WinForm::Loaded() { Fire(OnCreate); }

forms::Control* WinForm::ActiveControl() const {
    if (Showing()) {
        if (WinWidget* w = WidgetFrom(::GetFocus())) return &w->self();
    }
    return active_ != nullptr ? &active_->self() : nullptr;
}

void WinForm::SetActiveControl(forms::Control* control) {
    if (control == nullptr) {
        active_ = nullptr;
        return;
    }
    for (WinWidget* w : order_) {
        if (&w->self() == control) {
            if (Showing()) {
                w->SetFocusImpl();
            } else {
                active_ = w;
            }
            return;
        }
    }
    throw std::invalid_argument("the control is not one of " + Utf16ToUtf8(name_));
}

void WinForm::NoteFocus() {
    WinWidget* now = WidgetFrom(::GetFocus());
    if (now == nullptr || now == entered_) return;
    entered_ = now;
    active_ = now;
    Fire(now->self().OnEnter);
}

void WinForm::FocusFirst() {
    WinWidget* target = nullptr;
    if (active_ != nullptr && active_->CanFocusImpl()) target = active_;
    for (auto it = order_.begin(); target == nullptr && it != order_.end(); ++it) {
        if ((*it)->CanFocusImpl()) target = *it;
    }
    if (target == nullptr) {
        ::SetFocus(hwnd());
        return;
    }
    ::SetFocus(target->hwnd());
    target->FocusedByKeyboard();
    NoteFocus();
}

void WinForm::MoveFocus(WinWidget* from, bool forward) {
    const auto count = static_cast<std::ptrdiff_t>(order_.size());
    if (count == 0) return;
    std::ptrdiff_t at = -1;
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        if (order_[static_cast<size_t>(i)] == from) at = i;
    }
    for (std::ptrdiff_t step = 1; step <= count; ++step) {
        std::ptrdiff_t i = forward ? at + step : at - step;
        i = ((i % count) + count) % count;
        WinWidget* w = order_[static_cast<size_t>(i)];
        if (w->CanFocusImpl()) {
            ::SetFocus(w->hwnd());
            w->FocusedByKeyboard();
            NoteFocus();
            return;
        }
    }
}

void WinForm::Close() {
    if (modal_) {
        modalResult_ = forms::ModalResult::Cancel;
        return;
    }
    if (Fire(OnClose)) ::ShowWindow(hwnd(), SW_HIDE);
}

bool WinForm::ClickIfUsable(forms::Button* button) {
    if (button == nullptr || !button->Visible() || !button->Enabled()) return false;
    button->Click();
    return true;
}

bool WinForm::DialogKey(WinWidget* widget, UINT vk) {
    const forms::ShiftState shift = CurrentShift();
    if (shift.ctrl || shift.alt) return false;
    if (widget != nullptr && widget->WantsKey(vk)) return false;
    switch (vk) {
        case VK_TAB: MoveFocus(widget, !shift.shift); return true;
        case VK_RETURN: {
            if (widget != nullptr && ClickIfUsable(widget->AsButton())) return true;
            for (WinWidget* w : order_) {
                forms::Button* b = w->AsButton();
                if (b != nullptr && b->Default() && ClickIfUsable(b)) return true;
            }
            return false;
        }
        case VK_ESCAPE: {
            for (WinWidget* w : order_) {
                forms::Button* b = w->AsButton();
                if (b != nullptr && b->Cancel() && ClickIfUsable(b)) return true;
            }
            return false;
        }
        default: return false;
    }
}

bool WinForm::PreTranslate(MSG& msg) {
    if (msg.hwnd == nullptr || (msg.hwnd != hwnd() && ::IsChild(hwnd(), msg.hwnd) == FALSE)) return false;
    if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) return false;
    WinWidget* widget = WidgetFrom(msg.hwnd);
    const auto vk = static_cast<UINT>(msg.wParam);
    const forms::ShiftState shift = CurrentShift();
    auto key = static_cast<forms::KeyCode>(vk);
    if (msg.message == WM_KEYDOWN) {
        if (DialogKey(widget, vk)) {
            // The key is used up, and so is its character if it is already queued.
            MSG next{};
            const WPARAM ch = vk == VK_RETURN ? L'\r' : vk == VK_ESCAPE ? 0x1B : vk == VK_TAB ? L'\t' : 0;
            if (ch != 0 && ::PeekMessageW(&next, msg.hwnd, WM_CHAR, WM_CHAR, PM_NOREMOVE) != FALSE && next.wParam == ch) {
                ::PeekMessageW(&next, msg.hwnd, WM_CHAR, WM_CHAR, PM_REMOVE);
            }
            return true;
        }
        if (keyPreview_ || widget == nullptr) Fire(OnKeyDown, key, shift);
        if (key != 0 && widget != nullptr && modalResult_ == forms::ModalResult::None) Fire(widget->self().OnKeyDown, key, shift);
        ::TranslateMessage(&msg);  // the character is on its way whatever the handlers did
        if (key == 0 || modalResult_ != forms::ModalResult::None) return true;
        if (widget != nullptr && widget->OwnKey(key, shift)) return true;
        msg.wParam = key;
        ::DispatchMessageW(&msg);
        return true;
    }
    if (keyPreview_ || widget == nullptr) Fire(OnKeyUp, key, shift);
    if (key != 0 && widget != nullptr && modalResult_ == forms::ModalResult::None) Fire(widget->self().OnKeyUp, key, shift);
    if (key == 0) return true;
    msg.wParam = key;
    ::DispatchMessageW(&msg);
    return true;
}

forms::ModalResult WinForm::ShowModal() {
    if (Showing()) throw std::logic_error("Cannot make a visible window modal");
    modalResult_ = forms::ModalResult::None;
    if (!shownOnce_) {
        shownOnce_ = true;
        if (startPosition_ != forms::FormPosition::Designed) {
            if (const auto monitor = backend_.screen().Primary()) {
                const auto& area = monitor->workArea;
                const forms::Bounds b = GetBounds();
                ::SetWindowPos(hwnd(), nullptr, area.left + (area.Width() - b.width) / 2, area.top + (area.Height() - b.height) / 2,
                               0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
    }
    modal_ = true;
    entered_ = nullptr;
    struct Hide {
        WinForm& form;
        ~Hide() {
            form.pendingState_ = form.GetWindowState();
            form.modal_ = false;
            form.showing_ = false;
            ::SetWindowPos(form.hwnd(), nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    } hide{*this};
    // Declared after `hide`, so the other windows are enabled again before the form hides and
    // the activation can go back to them.
    ThreadWindowsDisabled others(hwnd());

    showing_ = true;
    ::ShowWindow(hwnd(), pendingState_ == forms::WindowState::Maximized   ? SW_SHOWMAXIMIZED
                         : pendingState_ == forms::WindowState::Minimized ? SW_SHOWMINIMIZED
                                                                          : SW_SHOW);
    ::SetForegroundWindow(hwnd());
    Fire(OnShow);
    if (modalResult_ == forms::ModalResult::None) FocusFirst();
    showing_ = false;
    if (modalResult_ == forms::ModalResult::None) Fire(OnActivate);

    bool quit = false;
    WPARAM quitCode = 0;
    for (;;) {
        if (modalResult_ != forms::ModalResult::None) {
            if (Fire(OnClose)) break;
            modalResult_ = forms::ModalResult::None;  // the window stays open after a failed close
            continue;
        }
        MSG msg{};
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1) {
            modalResult_ = forms::ModalResult::Cancel;
            continue;
        }
        if (got == 0) {
            // WM_QUIT: the run ends and the quit goes on to the loop outside.
            quit = true;
            quitCode = msg.wParam;
            modalResult_ = forms::ModalResult::Cancel;
            break;
        }
        if (!PreTranslate(msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (modal_) NoteFocus();
    }
    const forms::ModalResult result = modalResult_;
    if (quit) ::PostQuitMessage(static_cast<int>(quitCode));
    return result;
}

void WinForm::LayOut(HWND parent) {
    RECT space{};
    ::GetClientRect(parent, &space);
    static constexpr forms::Align kOrder[] = {forms::Align::Top, forms::Align::Bottom, forms::Align::Left,
                                              forms::Align::Right, forms::Align::Client};
    for (const forms::Align align : kOrder) {
        for (WinWidget* w : order_) {
            if (w->self().GetAlign() != align || w->hwnd() == nullptr || ::GetParent(w->hwnd()) != parent) continue;
            if (!w->VisibleImpl()) continue;
            RECT r{};
            ::GetWindowRect(w->hwnd(), &r);
            const int width = r.right - r.left;
            const int height = r.bottom - r.top;
            RECT place = space;
            switch (align) {
                case forms::Align::Top: place.bottom = space.top + height; space.top = place.bottom; break;
                case forms::Align::Bottom: place.top = space.bottom - height; space.bottom = place.top; break;
                case forms::Align::Left: place.right = space.left + width; space.left = place.right; break;
                case forms::Align::Right: place.left = space.right - width; space.right = place.left; break;
                default: break;
            }
            ::SetWindowPos(w->hwnd(), nullptr, place.left, place.top, std::max(0, static_cast<int>(place.right - place.left)),
                           std::max(0, static_cast<int>(place.bottom - place.top)), SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

bool WinForm::RouteControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_COMMAND && lParam != 0) {
        if (WinWidget* w = WidgetFrom(reinterpret_cast<HWND>(lParam))) {
            w->Command(HIWORD(wParam), LOWORD(wParam));
            result = 0;
            return true;
        }
    }
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        WinWidget* w = WidgetFrom(header->hwndFrom);
        if (w == nullptr) {
            // Tool tips of a tool bar notify with the tool bar's buttons' identifiers.
            for (WinWidget* candidate : order_) {
                if (dynamic_cast<WinToolBar*>(candidate) != nullptr &&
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
    if (wParam == 0 || wParam > 0xFFFF) return 0;
    std::array<wchar_t, 256> name{};
    const UINT length = ::GlobalGetAtomNameW(static_cast<ATOM>(wParam), name.data(), static_cast<int>(name.size()));
    if (length == 0) return 0;
    const auto* control = dynamic_cast<const forms::Control*>(FindComponent(FromWide(std::wstring(name.data(), length))));
    if (control == nullptr) return 0;
    if (lParam == kFindToolButton) {
        const auto* button = dynamic_cast<const forms::ToolButton*>(control);
        return button != nullptr ? ToolButtonCommand(*button) + 1 : 0;
    }
    return reinterpret_cast<LRESULT>(NativeHandle(*control));
}

std::optional<ControlQuery> FindControlOfForm(HWND form, std::u16string_view name, UINT timeoutMs) {
    static const UINT findControl = ::RegisterWindowMessageW(kFindControlMessage);
    if (findControl == 0 || name.empty() || name.size() > 255) return std::nullopt;
    const UniqueAny<ATOM, &::GlobalDeleteAtom> atom(::GlobalAddAtomW(ToWide(name).c_str()));
    if (!atom) return std::nullopt;
    const auto ask = [&](LPARAM what) {
        DWORD_PTR result = 0;
        if (::SendMessageTimeoutW(form, findControl, atom.get(), what, SMTO_ABORTIFHUNG, timeoutMs, &result) == 0) return DWORD_PTR{0};
        return result;
    };
    const auto window = reinterpret_cast<HWND>(ask(kFindWindow));
    if (window == nullptr) return std::nullopt;
    const DWORD_PTR button = ask(kFindToolButton);
    return ControlQuery{window, button != 0 ? static_cast<int>(button) - 1 : -1};
}

LRESULT WinForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    static const UINT findControl = ::RegisterWindowMessageW(kFindControlMessage);
    if (message == findControl && findControl != 0) return AnswerControlQuery(wParam, lParam);
    LRESULT result = 0;
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
            if (RouteControlMessage(message, wParam, lParam, result)) return result;
            break;
        case WM_SIZE:
            LayOut(hwnd());
            for (WinWidget* w : order_) {
                if (w->hwnd() != nullptr && ::GetParent(w->hwnd()) == hwnd()) w->ParentResized();
            }
            if (wParam != SIZE_MINIMIZED) Fire(OnResize);
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                if (WinWidget* w = WidgetFrom(::GetFocus())) active_ = w;
                return 0;
            }
            if (!showing_ && modal_) {
                if (active_ != nullptr && active_->CanFocusImpl()) ::SetFocus(active_->hwnd());
                Fire(OnActivate);
                return 0;
            }
            break;
        case WM_APP:  // a panel's size changed
            LayOut(reinterpret_cast<HWND>(lParam));
            return 0;
        case WM_CLOSE: Close(); return 0;
        case WM_TIMER: {
            const auto found = timers_.find(static_cast<UINT_PTR>(wParam));
            if (found != timers_.end()) found->second->Elapsed();
            return 0;
        }
        default: break;
    }
    return ::DefWindowProcW(hwnd(), message, wParam, lParam);
}

}  // namespace lumo::win32
