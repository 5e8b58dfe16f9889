#include "simhost/win/message_box_user.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "codec/utf8.h"
#include "simhost/win/editor_user.h"
#include "win32/forms/message_boxes_win.h"
#include "win32/toolkit/text.h"

namespace lumo::simhost::win {

namespace {

using namespace std::chrono_literals;

constexpr auto kLookEvery = 20ms;
constexpr auto kCloseWait = 5s;          // for a box to go after its button was pressed
constexpr UINT kMessageTimeoutMs = 2000;  // for a message to a window of the UI thread
using win32::kAllButtonId;               // the add-in's own box's All button
using win32::kMessageTextId;             // the message box's text control


// The system icon a message box shows, from the icon control's picture.
forms::MsgIcon IconOf(HWND box) {
    struct Search {
        HICON icon = nullptr;
    } search;
    ::EnumChildWindows(
        box,
        [](HWND child, LPARAM param) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(param);
            const auto style = static_cast<DWORD>(::GetWindowLongPtrW(child, GWL_STYLE));
            if (ClassOf(child) != L"Static" || (style & SS_TYPEMASK) != SS_ICON || !::IsWindowVisible(child)) return TRUE;
            DWORD_PTR icon = 0;
            if (::SendMessageTimeoutW(child, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs, &icon) != 0 && icon != 0) {
                s.icon = reinterpret_cast<HICON>(icon);
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.icon == nullptr) return forms::MsgIcon::None;
    // IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK, as wide resource names.
    const std::pair<WORD, forms::MsgIcon> system[] = {{32513, forms::MsgIcon::Error},
                                                      {32514, forms::MsgIcon::Question},
                                                      {32515, forms::MsgIcon::Warning},
                                                      {32516, forms::MsgIcon::Information}};
    for (const auto& [id, icon] : system) {
        if (::LoadIconW(nullptr, MAKEINTRESOURCEW(id)) == search.icon) return icon;
    }
    return forms::MsgIcon::None;  // a picture that is none of the system's icons
}

bool Has(const MessageBoxView& box, int id) { return std::find(box.buttons.begin(), box.buttons.end(), id) != box.buttons.end(); }

// One line on standard error; the user thread has no other voice.
void Say(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    const int length = ::GetClassNameW(window, name, 64);
    return std::wstring(name, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::u16string TextOf(HWND window) {
    // The window's thread writes into this buffer, possibly after a send that timed out here:
    // so it lives as long as the thread that asks, never on the stack or the heap of one call.
    thread_local std::array<wchar_t, 4096> buffer{};
    DWORD_PTR copied = 0;
    if (::SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), SMTO_ABORTIFHUNG,
                              kMessageTimeoutMs, &copied) == 0) {
        return {};
    }
    return win32::FromWide(std::wstring(buffer.data(), std::min<std::size_t>(copied, buffer.size() - 1)));
}

std::optional<MessageBoxView> ReadMessageBox(HWND window) {
    if (ClassOf(window) != L"#32770") return std::nullopt;
    const HWND textControl = ::GetDlgItem(window, kMessageTextId);
    if (textControl == nullptr) return std::nullopt;
    MessageBoxView view;
    view.request.text = TextOf(textControl);
    view.request.caption = TextOf(window);
    for (const int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO, IDTRYAGAIN, IDCONTINUE, kAllButtonId}) {
        const HWND button = ::GetDlgItem(window, id);
        if (button != nullptr && ::IsWindowVisible(button)) view.buttons.push_back(id);
    }
    const bool yes = Has(view, IDYES), no = Has(view, IDNO), cancel = Has(view, IDCANCEL);
    view.request.buttons = yes && no && cancel && Has(view, kAllButtonId) ? forms::MsgButtons::YesNoCancelAll
                           : yes && no && cancel                      ? forms::MsgButtons::YesNoCancel
                           : yes && no                                ? forms::MsgButtons::YesNo
                           : Has(view, IDOK) && cancel                ? forms::MsgButtons::OkCancel
                                                                      : forms::MsgButtons::Ok;
    view.request.icon = IconOf(window);
    return view;
}

int ButtonFor(const MessageBoxView& box, std::optional<forms::MsgResult> answer, forms::MsgResult& pressed) {
    if (answer && Has(box, static_cast<int>(*answer))) {
        pressed = *answer;
        return static_cast<int>(*answer);
    }
    const int first = Has(box, IDYES) ? IDYES : Has(box, IDOK) ? IDOK : box.buttons.empty() ? IDCANCEL : box.buttons.front();
    pressed = static_cast<forms::MsgResult>(first);
    return first;
}

MessageBoxUser::MessageBoxUser(DWORD uiThread, std::vector<forms::MsgResult> answers, EditorUser* editors,
                               std::vector<std::u16string> pictures)
    : uiThread_(uiThread),
      editors_(editors),
      answers_(answers.begin(), answers.end()),
      pictures_(pictures.begin(), pictures.end()),
      thread_([this] { Run(); }) {}

MessageBoxUser::~MessageBoxUser() {
    {
        const std::lock_guard guard(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::vector<ShownMessage> MessageBoxUser::Shown() const {
    const std::lock_guard guard(lock_);
    return shown_;
}

void MessageBoxUser::CallStarted(std::u16string method) {
    const std::lock_guard guard(lock_);
    call_ = std::move(method);
    callStart_ = std::chrono::steady_clock::now();
}

void MessageBoxUser::CallEnded() {
    const std::lock_guard guard(lock_);
    call_.reset();
}

void MessageBoxUser::Run() noexcept {
    for (;;) {
        {
            std::unique_lock guard(lock_);
            if (wake_.wait_for(guard, kLookEvery, [this] { return stop_; })) return;
        }
        try {
            CheckTime();
            Look();
            if (editors_ != nullptr) editors_->Look();
        } catch (...) {
            // Out of memory while reading a window: look again on the next round.
        }
    }
}

void MessageBoxUser::Look() {
    std::vector<HWND> windows;
    ::EnumThreadWindows(
        uiThread_,
        [](HWND window, LPARAM param) -> BOOL {
            // Visible: a dialog is shown only after its WM_INITDIALOG has filled it in.
            if (::IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    std::erase_if(answered_, [](HWND w) { return !::IsWindow(w) || !::IsWindowVisible(w); });
    for (const HWND window : windows) {
        if (std::find(answered_.begin(), answered_.end(), window) != answered_.end()) continue;
        if (const auto view = ReadMessageBox(window)) Answer(window, *view);
    }
}

void MessageBoxUser::Answer(HWND box, const MessageBoxView& view) {
    std::optional<forms::MsgResult> scripted;
    forms::MsgResult pressed = forms::MsgResult::Ok;
    int id = 0;
    std::u16string picture;
    {
        const std::lock_guard guard(lock_);
        if (!pictures_.empty()) {
            picture = std::move(pictures_.front());
            pictures_.pop_front();
        }
    }
    if (!picture.empty() && editors_ != nullptr) editors_->PictureWithBox(box, picture);
    {
        const std::lock_guard guard(lock_);
        if (!answers_.empty()) {
            scripted = answers_.front();
            answers_.pop_front();
        }
        id = ButtonFor(view, scripted, pressed);
        shown_.push_back(ShownMessage{view.request, pressed});
    }
    if (scripted && pressed != *scripted) {
        Say("simhost: the message box \"" + Utf16ToUtf8(view.request.text) + "\" has no button for the scenario's answer " +
            std::to_string(static_cast<int>(*scripted)) + "; pressed its first button");
    }
    answered_.push_back(box);
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(box, id)));
    // As a person waits for the box to go before looking for the next one.
    const auto until = std::chrono::steady_clock::now() + kCloseWait;
    while (::IsWindow(box) && ::IsWindowVisible(box) && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
}

void MessageBoxUser::CheckTime() {
    std::u16string method;
    {
        const std::lock_guard guard(lock_);
        if (!call_ || std::chrono::steady_clock::now() - callStart_ < kCallLimit) return;
        method = *call_;
    }
    std::string windows;
    ::EnumThreadWindows(
        uiThread_,
        [](HWND window, LPARAM param) -> BOOL {
            if (!::IsWindowVisible(window)) return TRUE;
            auto& out = *reinterpret_cast<std::string*>(param);
            const std::wstring cls = ClassOf(window);
            out += "\n  window of class \"" + Utf16ToUtf8(win32::FromWide(cls)) + "\", title \"" + Utf16ToUtf8(TextOf(window)) + "\"";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    Say("simhost: the call of " + Utf16ToUtf8(method) + " has not returned after " +
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kCallLimit).count()) +
        " s; the add-in waits for something the scenario does not do. Open windows:" + (windows.empty() ? std::string(" none") : windows));
    ::TerminateProcess(::GetCurrentProcess(), kHungExitCode);
}

}  // namespace lumo::simhost::win
