#include "simhost/win/editor_user.h"

#include <commctrl.h>

#include <cstdio>
#include <stdexcept>
#include <thread>
#include <utility>

#include "codec/utf8.h"
#include "forms/key_names.h"
#include "simhost/win/message_box_user.h"
#include "win32/forms/window_picture_win.h"
#include "win32/text.h"

namespace lumo::simhost::win {

namespace {

using namespace std::chrono_literals;
using Kind = EditorAction::Kind;

constexpr wchar_t kMarkClass[] = L"SimhostUiThreadMark";
constexpr UINT kMarkMessage = WM_APP + 1;
constexpr UINT kPaintMessage = WM_APP + 2;  // wParam: a window of the UI thread to paint now
constexpr auto kSettleLimit = 10s;   // for the UI thread to handle one action
constexpr UINT kQueryTimeoutMs = 5000;
constexpr int kMostTabs = 64;        // to reach a control by Tab
constexpr auto kPaintTime = 150ms;   // for what was drawn to reach the screen
constexpr auto kCloseGrace = 200ms;  // for a window to go after the last action

// The script is at fault; caught in Look.
struct ScriptFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool IsSpinButton(HWND window) { return ClassOf(window) == UPDOWN_CLASSW; }

HWND FocusOf(DWORD thread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return ::GetGUIThreadInfo(thread, &info) != FALSE ? info.hwndFocus : nullptr;
}

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    if (::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kQueryTimeoutMs, &result) == 0) return 0;
    return static_cast<LRESULT>(result);
}

}  // namespace

// ---- UiThreadMark ----

UiThreadMark::UiThreadMark() {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (::GetClassInfoExW(instance, kMarkClass, &existing) == FALSE) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &Proc;
        wc.hInstance = instance;
        wc.lpszClassName = kMarkClass;
        if (::RegisterClassExW(&wc) == 0) throw std::runtime_error("cannot register the user's mark window class");
    }
    window_.reset(::CreateWindowExW(0, kMarkClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this));
    if (!window_) throw std::runtime_error("cannot make the user's mark window on the UI thread");
}

void UiThreadMark::PostPaint(HWND window) { ::PostMessageW(window_.get(), kPaintMessage, reinterpret_cast<WPARAM>(window), 0); }

std::uint64_t UiThreadMark::Post() {
    const std::uint64_t mark = ++posted_;
    ::PostMessageW(window_.get(), kMarkMessage, 0, static_cast<LPARAM>(mark));
    return mark;
}

LRESULT CALLBACK UiThreadMark::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    if (message == kPaintMessage) {
        // On the window's own thread: a paint that waits for nobody else.
        ::RedrawWindow(reinterpret_cast<HWND>(wParam), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        return 0;
    }
    if (message == kMarkMessage) {
        auto* self = reinterpret_cast<UiThreadMark*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr) {
            // Marks are handled in the order they were posted.
            self->handled_.store(static_cast<std::uint64_t>(lParam));
        }
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// ---- EditorUser ----

std::string DescribeAction(const EditorAction& action) {
    const std::string control = Utf16ToUtf8(action.control);
    const std::string in = control.empty() ? std::string() : " in " + control;
    const std::string modifiers = std::string(action.ctrl ? "Ctrl+" : "") + (action.alt ? "Alt+" : "") + (action.shift ? "Shift+" : "");
    switch (action.kind) {
        case Kind::Type: return "Type \"" + Utf16ToUtf8(action.text) + "\"" + (control.empty() ? std::string() : " into " + control);
        case Kind::Press: return "Press " + modifiers + action.key + in;
        case Kind::Click: return "Click " + control;
        case Kind::ClickUp: return "ClickUp " + control;
        case Kind::ClickDown: return "ClickDown " + control;
        case Kind::CloseBox: return "CloseBox";
        case Kind::Wait: return "Wait " + std::to_string(action.milliseconds) + " ms";
        case Kind::Screenshot: return "Screenshot \"" + Utf16ToUtf8(action.text) + "\"";
    }
    return "?";
}

EditorUser::EditorUser(DWORD uiThread, std::vector<EditorAction> actions, std::filesystem::path pictures)
    : uiThread_(uiThread), pictures_(std::move(pictures)), actions_(actions.begin(), actions.end()) {}

std::vector<std::string> EditorUser::ScriptErrors() const {
    const std::lock_guard guard(lock_);
    std::vector<std::string> errors = errors_;
    if (!actions_.empty()) {
        errors.push_back(std::to_string(actions_.size()) + " editor action(s) left when the script ended, the first: " +
                         DescribeAction(actions_.front()));
    }
    return errors;
}

HWND EditorUser::OpenEditor() const {
    struct Search {
        HWND found = nullptr;
    } search;
    ::EnumThreadWindows(
        uiThread_,
        [](HWND window, LPARAM param) -> BOOL {
            // Only the add-in's forms: not its message boxes, nor a tool tip or a drop-down list.
            if (::IsWindowVisible(window) == FALSE || ClassOf(window) != win32::kFormWindowClass) return TRUE;
            reinterpret_cast<Search*>(param)->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void EditorUser::Look() {
    if (std::chrono::steady_clock::now() < waitUntil_) return;
    if (current_ != nullptr && (::IsWindow(current_) == FALSE || ::IsWindowVisible(current_) == FALSE)) {
        current_ = nullptr;
        DropTyping();
    }
    if (closing_ != nullptr && (::IsWindow(closing_) == FALSE || ::IsWindowVisible(closing_) == FALSE)) closing_ = nullptr;
    const HWND editor = OpenEditor();
    // Under a message box (which disables it) the editor waits for the box's answer, and then
    // until the keyboard focus is back in it: a box that has been answered may have enabled its
    // owner again while it still holds the focus, and a key posted then would go to the box.
    if (editor == nullptr || editor == closing_ || ::IsWindowEnabled(editor) == FALSE) return;
    if (const HWND focus = FocusOf(uiThread_); focus != nullptr && focus != editor && ::IsChild(editor, focus) == FALSE) return;
    try {
        if (editor != current_) {
            DropTyping();
            current_ = editor;
            taken_ = 0;
            // The first action once the window's modal loop runs: its showing steps are done.
            if (!Settle(editor)) return;
        }
        if (failed_) {
            CloseEditor(editor);
            return;
        }
        if (typing_) {
            const EditorAction action = *typing_;
            try {
                TypeNext(editor);
            } catch (const ScriptFault& fault) {
                throw ScriptFault(DescribeAction(action) + ": " + fault.what());
            }
            return;
        }
        std::optional<EditorAction> next;
        {
            const std::lock_guard guard(lock_);
            if (!actions_.empty()) {
                next = std::move(actions_.front());
                actions_.pop_front();
            }
        }
        if (!next) {
            // A window the last action closes may take a moment more to go.
            if (!Settle(editor)) return;
            std::this_thread::sleep_for(kCloseGrace);
            if (::IsWindowVisible(editor) == FALSE) return;
            Fail(editor, taken_ == 0 ? "an editor window opened, and the scenario has no editor action left for it"
                                     : "the editor window is still open after the scenario's last editor action");
        }
        ++taken_;
        try {
            Take(editor, *next);
        } catch (const ScriptFault& fault) {
            throw ScriptFault(DescribeAction(*next) + ": " + fault.what());
        }
    } catch (const ScriptFault& fault) {
        std::size_t dropped = 0;
        {
            const std::lock_guard guard(lock_);
            dropped = actions_.size();
            actions_.clear();
            errors_.push_back(std::string("editor \"") + Utf16ToUtf8(TextOf(editor)) + "\": " + fault.what() +
                              (dropped != 0 ? "; the other " + std::to_string(dropped) + " editor action(s) dropped" : std::string()));
            // Said at once too: should the run be ended by force, the cause is on record.
            std::fprintf(stderr, "simhost: %s\n", errors_.back().c_str());
        }
        failed_ = true;
        CloseEditor(editor);
    }
}

void EditorUser::DropTyping() {
    // What was still to be typed when a keystroke closed the window is not typed; the scenario
    // asked for it, so that is its fault.
    if (typing_) {
        const std::lock_guard guard(lock_);
        errors_.push_back(DescribeAction(*typing_) + ": the window closed with " + std::to_string(typing_->text.size() - typed_) +
                          " character(s) still to type");
    }
    typing_.reset();
}

void EditorUser::Fail(HWND /*editor*/, const std::string& why) { throw ScriptFault(why); }

void EditorUser::CloseEditor(HWND editor) {
    closing_ = editor;
    ::PostMessageW(editor, WM_CLOSE, 0, 0);
}

bool EditorUser::Settle(HWND editor) {
    const std::uint64_t mark = mark_.Post();
    const auto until = std::chrono::steady_clock::now() + kSettleLimit;
    while (!mark_.Handled(mark)) {
        // A window that closes ends its modal loop before the mark comes up; the mark waits in
        // the queue for the next loop.
        if (::IsWindow(editor) == FALSE || ::IsWindowVisible(editor) == FALSE) return false;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

win32::ControlQuery EditorUser::Find(HWND editor, const EditorAction& action) {
    if (action.control.empty()) Fail(editor, "it names no control");
    const auto found = win32::FindControlOfForm(editor, action.control, kQueryTimeoutMs);
    if (!found) Fail(editor, "the window has no control of that name");
    const win32::ControlQuery query = *found;
    const bool usable = query.toolButton >= 0
                            ? Send(query.window, TB_ISBUTTONENABLED, static_cast<WPARAM>(query.toolButton), 0) != 0 &&
                                  Send(query.window, TB_ISBUTTONHIDDEN, static_cast<WPARAM>(query.toolButton), 0) == 0
                            : ::IsWindowEnabled(query.window) != FALSE && ::IsWindowVisible(query.window) != FALSE;
    if (!usable) Fail(editor, "the control is disabled or hidden");
    return query;
}

HWND EditorUser::FocusFor(HWND editor, const EditorAction& action) {
    if (!action.control.empty()) {
        const win32::ControlQuery query = Find(editor, action);
        if (query.toolButton >= 0 || IsSpinButton(query.window)) Fail(editor, "the control takes no keys");
        for (int tabs = 0;; ++tabs) {
            const HWND focus = FocusOf(uiThread_);
            if (focus != nullptr && (focus == query.window || ::IsChild(query.window, focus) != FALSE)) break;
            if (tabs == kMostTabs) Fail(editor, "the Tab key does not reach the control");
            PostStroke(focus != nullptr ? focus : editor, forms::vk::Tab, {}, u'\t');
            if (!Settle(editor)) Fail(editor, "the window closed while the user tabbed to the control");
        }
    }
    const HWND focus = FocusOf(uiThread_);
    if (focus == nullptr) Fail(editor, "nothing in the window has the keyboard focus");
    return focus;
}

void EditorUser::PostStroke(HWND target, forms::KeyCode key, forms::ShiftState shift, std::optional<char16_t> ch) {
    const UINT down = shift.alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    const UINT up = shift.alt ? WM_SYSKEYUP : WM_KEYUP;
    // The character comes from the user, in the keyboard's layout (Hebrew letters on the Latin
    // keys); the window's TranslateMessage would make another one in the system's layout. A
    // scan code marked "key up" (bit 31, the high bit of ToUnicode's scan code) translates to
    // nothing, in Wine as in Windows, and nothing else reads those bits of a key-down. A key
    // without a character of the user's gets no character from the system's layout either.
    ::PostMessageW(target, down, key, static_cast<LPARAM>(0x80000001u));
    if (ch) ::PostMessageW(target, WM_CHAR, *ch, 1);
    ::PostMessageW(target, up, key, static_cast<LPARAM>(0xC0000001u));
}

void EditorUser::ClickAt(HWND window, POINT at, bool hover) {
    const auto where = static_cast<LPARAM>(MAKELONG(at.x, at.y));
    // A tool bar presses the button the mouse is over.
    if (hover) ::PostMessageW(window, WM_MOUSEMOVE, 0, where);
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
    ::PostMessageW(window, WM_LBUTTONUP, 0, where);
}

void EditorUser::Take(HWND editor, const EditorAction& action) {
    switch (action.kind) {
        case Kind::Type: {
            if (action.text.empty()) Fail(editor, "there is nothing to type");
            for (const char16_t ch : action.text) {
                if (ch < 0x20) Fail(editor, "control characters are keys: use Press");
            }
            FocusFor(editor, action);
            // One character a round, so a message box a keystroke opens is answered before the
            // next key, which then goes where the focus is again.
            typing_ = action;
            typed_ = 0;
            TypeNext(editor);
            return;
        }
        case Kind::Press: {
            const auto key = forms::KeyByName(action.key);
            if (!key) Fail(editor, "there is no key named \"" + action.key + "\"");
            const HWND target = FocusFor(editor, action);
            const forms::ShiftState shift{.shift = action.shift, .alt = action.alt, .ctrl = action.ctrl};
            PostStroke(target, *key, shift, forms::CharForKey(*key, shift));
            Settle(editor);
            return;
        }
        case Kind::Click: {
            const win32::ControlQuery query = Find(editor, action);
            if (query.toolButton >= 0) {
                // Into a member: after a timed-out send the UI thread may still write there.
                buttonRect_ = RECT{};
                if (Send(query.window, TB_GETRECT, static_cast<WPARAM>(query.toolButton), reinterpret_cast<LPARAM>(&buttonRect_)) == 0) {
                    Fail(editor, "the tool bar does not say where the button is");
                }
                const RECT r = buttonRect_;
                ClickAt(query.window, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}, true);
            } else {
                if (IsSpinButton(query.window)) Fail(editor, "click a spin button's arrows with ClickUp or ClickDown");
                RECT r{};
                ::GetClientRect(query.window, &r);
                ClickAt(query.window, {r.right / 2, r.bottom / 2});
            }
            break;
        }
        case Kind::ClickUp:
        case Kind::ClickDown: {
            const win32::ControlQuery query = Find(editor, action);
            if (query.toolButton >= 0 || !IsSpinButton(query.window)) Fail(editor, "the control is no spin button");
            RECT r{};
            ::GetClientRect(query.window, &r);
            const bool up = action.kind == Kind::ClickUp;
            const bool horizontal = (::GetWindowLongPtrW(query.window, GWL_STYLE) & UDS_HORZ) != 0;
            // Up is the upper half, or the right half of a horizontal control.
            const POINT at = horizontal ? POINT{up ? r.right * 3 / 4 : r.right / 4, r.bottom / 2}
                                        : POINT{r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4};
            ClickAt(query.window, at);
            break;
        }
        case Kind::CloseBox:
            if ((::GetWindowLongPtrW(editor, GWL_STYLE) & WS_SYSMENU) == 0) Fail(editor, "the window has no close box");
            ::PostMessageW(editor, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case Kind::Wait:
            if (action.milliseconds < 0) Fail(editor, "a wait cannot be negative");
            waitUntil_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(action.milliseconds);
            return;
        case Kind::Screenshot: Picture(editor, action.text); return;
    }
    Settle(editor);
}

void EditorUser::TypeNext(HWND editor) {
    const char16_t ch = typing_->text[typed_++];
    if (typed_ == typing_->text.size()) typing_.reset();
    const HWND target = FocusOf(uiThread_);
    if (target == nullptr) Fail(editor, "nothing in the window has the keyboard focus");
    const forms::KeyStroke stroke = forms::KeyForChar(ch);
    PostStroke(target, stroke.key, stroke.shift, ch);
    Settle(editor);
}

void EditorUser::Picture(HWND editor, const std::u16string& name) {
    if (pictures_.empty()) return;
    if (name.empty() || name.find_first_of(u"/\\:*?\"<>|") != std::u16string::npos) {
        Fail(editor, "a picture's name is a plain file name");
    }
    // What is still to be painted is painted, and reaches the screen, before the picture.
    mark_.PostPaint(editor);
    if (!Settle(editor)) return;
    std::this_thread::sleep_for(kPaintTime);
    const std::filesystem::path file = pictures_ / (win32::ToWide(name) + L".bmp");
    if (!win32::SaveWindowPicture(editor, file)) {
        std::fprintf(stderr, "simhost: could not save the picture %s\n", file.string().c_str());
    }
}

}  // namespace lumo::simhost::win
