#include "win32/message_boxes_win.h"

#include <windows.h>

#include "win32/text.h"

namespace lumo::win32 {

namespace {

UINT ButtonStyle(forms::MsgButtons buttons) {
    switch (buttons) {
        case forms::MsgButtons::Ok: return MB_OK;
        case forms::MsgButtons::OkCancel: return MB_OKCANCEL;
        case forms::MsgButtons::YesNo: return MB_YESNO;
        case forms::MsgButtons::YesNoCancel:
        case forms::MsgButtons::YesNoCancelAll: return MB_YESNOCANCEL;
    }
    return MB_OK;
}

UINT IconStyle(forms::MsgIcon icon) {
    switch (icon) {
        case forms::MsgIcon::None: return 0;
        case forms::MsgIcon::Information: return MB_ICONINFORMATION;
        case forms::MsgIcon::Warning: return MB_ICONWARNING;
        case forms::MsgIcon::Error: return MB_ICONERROR;
        case forms::MsgIcon::Question: return MB_ICONQUESTION;
    }
    return 0;
}

forms::MsgResult Result(int answer) {
    switch (answer) {
        case IDYES: return forms::MsgResult::Yes;
        case IDNO: return forms::MsgResult::No;
        case IDCANCEL: return forms::MsgResult::Cancel;
        default: return forms::MsgResult::Ok;
    }
}

}  // namespace

forms::MsgResult Win32MessageBoxes::Show(const forms::MessageRequest& request) {
    const std::wstring text = ToWide(request.text);
    const std::wstring caption = ToWide(request.caption.empty() ? forms::kAppTitle : std::u16string_view(request.caption));
    HWND owner = ::GetActiveWindow();
    const UINT modality = owner != nullptr ? MB_APPLMODAL : MB_TASKMODAL;
    const int answer = ::MessageBoxW(owner, text.c_str(), caption.c_str(), ButtonStyle(request.buttons) | IconStyle(request.icon) | modality | MB_SETFOREGROUND);
    // 0: the box could not be shown; as if it was dismissed.
    if (answer == 0) return request.buttons == forms::MsgButtons::Ok ? forms::MsgResult::Ok : forms::MsgResult::Cancel;
    return Result(answer);
}

}  // namespace lumo::win32
