#include "simhost/win/editor_user.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

#include "codec/utf8.h"
#include "forms/key_names.h"
#include "simhost/win/message_box_user.h"
#include "simhost/win/real_input.h"
#include "win32/forms/window_picture_win.h"
#include "win32/toolkit/text.h"

namespace lumo::simhost::win {

namespace {

using namespace std::chrono_literals;
using user_actions::UserAction;
using Kind = UserAction::Kind;
using user_actions::Describe;

constexpr wchar_t kMarkClass[] = L"SimhostUiThreadMark";
constexpr UINT kMarkMessage = WM_APP + 1;
constexpr UINT kPaintMessage = WM_APP + 2;  // wParam: a window of the UI thread to paint now
constexpr UINT_PTR kMarkTimer = 1;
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
    auto* self = reinterpret_cast<UiThreadMark*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == kMarkMessage) {
        // Marks are taken in the order they were posted; the timer comes after the input.
        if (self != nullptr) self->taken_ = static_cast<std::uint64_t>(lParam);
        ::SetTimer(window, kMarkTimer, 0, nullptr);
        return 0;
    }
    if (message == WM_TIMER && wParam == kMarkTimer) {
        ::KillTimer(window, kMarkTimer);
        if (self != nullptr) self->handled_.store(self->taken_);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// ---- EditorUser ----

EditorUser::EditorUser(DWORD uiThread, std::vector<UserAction> actions, std::filesystem::path pictures)
    : uiThread_(uiThread), pictures_(std::move(pictures)), actions_(actions.begin(), actions.end()) {}

std::vector<std::string> EditorUser::ScriptErrors() const {
    const std::lock_guard guard(lock_);
    std::vector<std::string> errors = errors_;
    if (!actions_.empty()) {
        errors.push_back(std::to_string(actions_.size()) + " editor action(s) left when the script ended, the first: " +
                         Describe(actions_.front()));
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
    if (editor == nullptr) return;
    // A file dialog of the editor disables it; it is answered in its place, and cancelled when
    // the editor is being closed for a fault.
    const HWND dialog = FileDialogOf(editor);
    if (dialog == nullptr) answeredDialog_ = nullptr;
    if (editor == closing_) {
        if (dialog != nullptr) ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    // Under a message box (which disables it) the editor, or its file dialog, waits for the
    // box's answer, and then until the keyboard focus is back in it: a box that has been
    // answered may have enabled its owner again while it still holds the focus, and a key
    // posted then would go to the box.
    const HWND front = dialog != nullptr ? dialog : editor;
    if (::IsWindowEnabled(front) == FALSE) return;
    if (const HWND focus = FocusOf(uiThread_); focus != nullptr && focus != front && ::IsChild(front, focus) == FALSE) return;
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
        if (dialog != nullptr) {
            AnswerFileDialog(editor, dialog);
            return;
        }
        if (typing_) {
            const UserAction action = *typing_;
            try {
                TypeNext(editor);
            } catch (const ScriptFault& fault) {
                throw ScriptFault(Describe(action) + ": " + fault.what());
            }
            return;
        }
        // The UI thread may still be in the handler of the last action, about to show another
        // box (a prompt, then the result): the next action waits until it takes messages again
        // and looks once more.
        if (!Settle(editor)) return;
        if (::IsWindowEnabled(editor) == FALSE) return;
        if (const HWND focus = FocusOf(uiThread_); focus != nullptr && focus != editor && ::IsChild(editor, focus) == FALSE) return;
        std::optional<UserAction> next;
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
            throw ScriptFault(Describe(*next) + ": " + fault.what());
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
        errors_.push_back(Describe(*typing_) + ": the window closed with " + std::to_string(typing_->text.size() - typed_) +
                          " character(s) still to type");
    }
    typing_.reset();
}

void EditorUser::Fail(HWND /*editor*/, const std::string& why) { throw ScriptFault(why); }

void EditorUser::CloseEditor(HWND editor) {
    closing_ = editor;
    // A file dialog's own modal loop holds the editor's until the dialog goes.
    if (const HWND dialog = FileDialogOf(editor)) ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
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

win32::ControlQuery EditorUser::Find(HWND editor, const UserAction& action) {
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

HWND EditorUser::FocusFor(HWND editor, const UserAction& action) {
    if (!action.control.empty()) {
        const win32::ControlQuery query = Find(editor, action);
        if (query.toolButton >= 0 || IsSpinButton(query.window)) Fail(editor, "the control takes no keys");
        for (int tabs = 0;; ++tabs) {
            const HWND focus = FocusOf(uiThread_);
            if (focus != nullptr && (focus == query.window || ::IsChild(query.window, focus) != FALSE)) break;
            if (tabs == kMostTabs) Fail(editor, "the Tab key does not reach the control");
            Stroke(editor, forms::vk::Tab, {});
            if (!Settle(editor)) Fail(editor, "the window closed while the user tabbed to the control");
        }
    }
    const HWND focus = FocusOf(uiThread_);
    if (focus == nullptr) Fail(editor, "nothing in the window has the keyboard focus");
    return focus;
}

void EditorUser::InFront(HWND editor) {
    if (!BringToFront(editor)) Fail(editor, "the window cannot be brought to the front, where the keyboard and mouse go");
}

void EditorUser::Stroke(HWND editor, forms::KeyCode key, forms::ShiftState shift) {
    InFront(editor);
    if (!SendKeyStroke(key, shift)) Fail(editor, "the system took no keyboard input");
}

void EditorUser::ClickAt(HWND editor, HWND window, POINT at) {
    InFront(editor);
    if (!SendClick(window, at)) Fail(editor, "the mouse cannot reach the control: another window covers it");
}

void EditorUser::Select(HWND editor, const UserAction& action) {
    const win32::ControlQuery query = Find(editor, action);
    if (query.toolButton >= 0 || ClassOf(query.window) != L"Edit") Fail(editor, "the control is no edit line or memo");
    // A click puts the focus there, as the mouse does, without selecting the whole text as Tab
    // would; the selection itself is set as the mouse would leave it.
    const HWND focus = FocusOf(uiThread_);
    if (focus != query.window) {
        RECT r{};
        ::GetClientRect(query.window, &r);
        ClickAt(editor, query.window, {r.right / 2, r.bottom / 2});
        if (!Settle(editor) || FocusOf(uiThread_) != query.window) Fail(editor, "the click did not put the focus in the control");
    }
    const auto length = static_cast<int>(Send(query.window, WM_GETTEXTLENGTH, 0, 0));
    if (action.first + action.second > length) Fail(editor, "the text is shorter than the selection");
    Send(query.window, EM_SETSEL, static_cast<WPARAM>(action.first), static_cast<LPARAM>(action.first + action.second));
}

void EditorUser::SelectCell(HWND editor, const UserAction& action) {
    const win32::ControlQuery query = Find(editor, action);
    if (query.toolButton >= 0 || ClassOf(query.window) != win32::kValueGridWindowClass) Fail(editor, "the control is no name/value grid");
    // The grid scrolls the row into view, as a person would before clicking it, and says where
    // the cell is; the click goes to its centre. The current cell's editor covers that cell.
    const auto cell = win32::GridCellRect(query.window, action.first, action.second, kQueryTimeoutMs);
    if (!cell) Fail(editor, "the grid has no such cell");
    if (::IsRectEmpty(&*cell) != FALSE) Fail(editor, "the grid has no room to show the cell");
    const POINT centre{(cell->left + cell->right) / 2, (cell->top + cell->bottom) / 2};
    if (::ChildWindowFromPointEx(query.window, centre, CWP_SKIPINVISIBLE) != query.window) Fail(editor, user_actions::kCurrentCellClicked);
    ClickAt(editor, query.window, centre);
}

void EditorUser::PutOnClipboard(HWND editor, const std::u16string& text) {
    // Another program may hold the clipboard for a moment.
    bool open = false;
    for (int attempt = 0; attempt < 100 && !open; ++attempt) {
        open = ::OpenClipboard(nullptr) != FALSE;
        if (!open) std::this_thread::sleep_for(10ms);
    }
    if (!open) Fail(editor, "the clipboard cannot be opened");
    struct Close {
        ~Close() { ::CloseClipboard(); }
    } close;
    ::EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) Fail(editor, "no memory for the clipboard's text");
    if (void* data = ::GlobalLock(memory)) {
        std::memcpy(data, text.c_str(), bytes);
        ::GlobalUnlock(memory);
    }
    // The clipboard owns the memory once it has taken it.
    if (::SetClipboardData(CF_UNICODETEXT, memory) == nullptr) {
        ::GlobalFree(memory);
        Fail(editor, "the clipboard did not take the text");
    }
}

void EditorUser::Take(HWND editor, const UserAction& action) {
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
        case Kind::Press:
            FocusFor(editor, action);
            Stroke(editor, action.key, action.shift);
            break;
        case Kind::Click: {
            const win32::ControlQuery query = Find(editor, action);
            if (query.toolButton >= 0) {
                // Into a member: after a timed-out send the UI thread may still write there.
                buttonRect_ = RECT{};
                if (Send(query.window, TB_GETRECT, static_cast<WPARAM>(query.toolButton), reinterpret_cast<LPARAM>(&buttonRect_)) == 0) {
                    Fail(editor, "the tool bar does not say where the button is");
                }
                const RECT r = buttonRect_;
                ClickAt(editor, query.window, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
            } else {
                if (IsSpinButton(query.window)) Fail(editor, "click a spin button's arrows with ClickUp or ClickDown");
                RECT r{};
                ::GetClientRect(query.window, &r);
                ClickAt(editor, query.window, {r.right / 2, r.bottom / 2});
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
            ClickAt(editor, query.window, at);
            break;
        }
        case Kind::Select: Select(editor, action); break;
        case Kind::SelectCell: SelectCell(editor, action); break;
        case Kind::Clipboard: PutOnClipboard(editor, action.text); return;
        case Kind::CloseBox:
            // Posted: on the virtual display no window manager draws a close box to click.
            if ((::GetWindowLongPtrW(editor, GWL_STYLE) & WS_SYSMENU) == 0) Fail(editor, "the window has no close box");
            ::PostMessageW(editor, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case Kind::Wait:
            if (action.first < 0) Fail(editor, "a wait cannot be negative");
            waitUntil_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(action.first);
            return;
        case Kind::Screenshot: Picture(editor, action.text); return;
        case Kind::ChooseFile:
        case Kind::CancelFile: Fail(editor, "no file dialog is open");
        case Kind::ChooseItem:
        case Kind::Resize:
        case Kind::Reactivate:
        case Kind::Answer: Fail(editor, "not yet playable under Wine: the user here has no hand for it");
    }
    Settle(editor);
}

// ---- File dialogs ----

namespace {

// The file name box of the system's file dialogs: a combo box (cmb13) in the Explorer-style
// dialog, an edit line (edt1) in the old one.
constexpr int kFileNameCombo = 0x47C;
constexpr int kFileNameEdit = 0x480;

// The edit line the file name is typed into.
HWND FileNameBox(HWND dialog) {
    if (const HWND edit = ::GetDlgItem(dialog, kFileNameEdit); edit != nullptr && ClassOf(edit) == L"Edit") return edit;
    const HWND combo = ::GetDlgItem(dialog, kFileNameCombo);
    if (combo == nullptr) return nullptr;
    HWND found = nullptr;
    ::EnumChildWindows(
        combo,
        [](HWND child, LPARAM out) -> BOOL {
            if (ClassOf(child) != L"Edit") return TRUE;
            *reinterpret_cast<HWND*>(out) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

HWND EditorUser::FileDialogOf(HWND editor) const {
    struct Search {
        HWND editor;
        HWND found = nullptr;
    } search{editor};
    ::EnumThreadWindows(
        uiThread_,
        [](HWND window, LPARAM param) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(param);
            if (::IsWindowVisible(window) == FALSE || ::GetWindow(window, GW_OWNER) != s.editor || ClassOf(window) != L"#32770") {
                return TRUE;
            }
            if (::GetDlgItem(window, kFileNameCombo) == nullptr && ::GetDlgItem(window, kFileNameEdit) == nullptr) return TRUE;
            s.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void EditorUser::AnswerFileDialog(HWND editor, HWND dialog) {
    if (dialog == answeredDialog_) {
        Fail(editor, answeredWith_ + ": the file dialog is still open after the answer (the system refused the path)");
    }
    std::optional<UserAction> answer;
    {
        const std::lock_guard guard(lock_);
        if (!actions_.empty() && (actions_.front().kind == Kind::ChooseFile || actions_.front().kind == Kind::CancelFile)) {
            answer = std::move(actions_.front());
            actions_.pop_front();
        }
    }
    answeredDialog_ = dialog;
    if (!answer) {
        // As in the headless run: a dialog that opens with no answer next is cancelled.
        answeredWith_ = "a file dialog with no answer next, cancelled";
        if (!BringToFront(dialog) || !SendKeyStroke(forms::vk::Escape, {})) Fail(editor, "the file dialog cannot be cancelled");
        Settle(editor);
        return;
    }
    ++taken_;
    answeredWith_ = Describe(*answer);
    try {
        if (!BringToFront(dialog)) Fail(editor, "the file dialog cannot be brought to the front");
        if (answer->kind == Kind::ChooseFile) {
            ChoosePath(editor, dialog, answer->text);
        } else if (!SendKeyStroke(forms::vk::Escape, {})) {
            Fail(editor, "the system took no keyboard input");
        }
    } catch (const ScriptFault& fault) {
        throw ScriptFault(answeredWith_ + ": " + fault.what());
    }
    Settle(editor);
}

void EditorUser::ChoosePath(HWND editor, HWND dialog, const std::u16string& path) {
    if (path.empty()) Fail(editor, "there is no path to type");
    for (const char16_t ch : path) {
        if (ch < 0x20) Fail(editor, "a path has no control characters");
    }
    const HWND box = FileNameBox(dialog);
    if (box == nullptr) Fail(editor, "the file dialog has no file name box");
    if (FocusOf(uiThread_) != box) {
        RECT r{};
        ::GetClientRect(box, &r);
        if (!SendClick(box, {r.right / 2, r.bottom / 2}) || !Settle(editor) || FocusOf(uiThread_) != box) {
            Fail(editor, "the click did not put the focus in the file name box");
        }
    }
    // The name shown at first is replaced: selected from its start to its end, then typed over.
    const auto key = [&](forms::KeyCode vk, forms::ShiftState shift) {
        if (!SendKeyStroke(vk, shift)) Fail(editor, "the system took no keyboard input");
    };
    key(forms::vk::Home, {});
    key(forms::vk::End, {.shift = true});
    for (const char16_t ch : path) {
        if (!SendCharacter(ch)) Fail(editor, "the system took no keyboard input");
    }
    if (!Settle(editor)) Fail(editor, "the window closed while the user typed the path");
    if (const std::u16string shown = TextOf(box); shown != path) {
        Fail(editor, "the file name box shows \"" + Utf16ToUtf8(shown) + "\" after the path was typed");
    }
    key(forms::vk::Return, {});
}

void EditorUser::TypeNext(HWND editor) {
    const char16_t ch = typing_->text[typed_++];
    if (typed_ == typing_->text.size()) typing_.reset();
    if (FocusOf(uiThread_) == nullptr) Fail(editor, "nothing in the window has the keyboard focus");
    InFront(editor);
    if (!SendCharacter(ch)) Fail(editor, "the system took no keyboard input");
    Settle(editor);
}

void EditorUser::PictureWithBox(HWND box, const std::u16string& name) {
    const HWND owner = ::GetWindow(box, GW_OWNER);
    Picture(owner != nullptr ? owner : box, name);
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
