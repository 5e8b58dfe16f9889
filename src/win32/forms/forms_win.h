#pragma once
// The Win32 backend of the window framework: forms are top-level windows of their own class,
// controls are the platform's native controls (EDIT, BUTTON, STATIC, COMBOBOX, the common
// controls' tool bar, up-down control and status bar).
//
// Modal runs: ShowModal disables the thread's other top-level windows (the host's main window
// while a command runs), shows the form and runs its own message loop until the modal result
// is set. The loop runs the keys of the form's windows (WM_KEYDOWN / WM_KEYUP and the system
// keys' WM_SYSKEYDOWN / WM_SYSKEYUP) through the form core's rules first: the dialog keys, then
// the form's and the control's key handlers (see forms/form.h for the order); a WM_QUIT that
// arrives during the run ends it and is posted again afterwards.
//
// Test drivers and the scenario runner reach real windows through NativeHandle: a "user" thread
// can post WM_CHAR / WM_KEYDOWN to an edit line, mouse messages to a button and so on. The
// form's message loop only runs on the thread that called ShowModal.
//
// A driver that holds only the form's window (the scenario runner, which sees lumo.dll's forms
// from outside, in the same process) finds a control by its designer name with
// FindControlOfForm (below).

#include <windows.h>

#include <memory>
#include <optional>
#include <string_view>

#include "forms/backend.h"
#include "forms/control.h"
#include "forms/form.h"
#include "forms/tool_bar.h"

namespace lumo::win32 {

class Win32FormsBackend final : public forms::Backend {
public:
    // With the platform's message boxes, or with the ones given (which outlive the backend).
    Win32FormsBackend();
    explicit Win32FormsBackend(forms::MessageBoxes& boxes);
    ~Win32FormsBackend() override;
    Win32FormsBackend(const Win32FormsBackend&) = delete;
    Win32FormsBackend& operator=(const Win32FormsBackend&) = delete;

    std::unique_ptr<forms::Form> CreateForm(const forms::FormOptions& options) override;
    forms::MessageBoxes& messageBoxes() override { return *boxes_; }
    forms::Clipboard& clipboard() override;
    const forms::Screen& screen() override;
    void BeginBusyCursor() override;
    void Beep() override;
    void EndBusyCursor() override;

private:
    std::unique_ptr<forms::MessageBoxes> ownBoxes_;
    forms::MessageBoxes* boxes_;
    std::unique_ptr<forms::Clipboard> clipboard_;
    std::unique_ptr<forms::Screen> screen_;
    int busy_ = 0;
    HCURSOR savedCursor_ = nullptr;
};

// The window of a form or control made by this backend; null for anything else. A tool
// button has no window of its own: its handle is its tool bar's.
HWND NativeHandle(const forms::Form& form) noexcept;
HWND NativeHandle(const forms::Control& control) noexcept;
// The command identifier of a tool button in its tool bar (TB_GETRECT, TB_ISBUTTONCHECKED);
// -1 for anything else.
int ToolButtonCommand(const forms::ToolButton& button) noexcept;

// The registered window message a form answers with one of its controls, by designer name:
// wParam a global atom holding the name, lParam kFindWindow (the control's window comes back,
// a tool button's tool bar) or kFindToolButton (a tool button's command identifier + 1); 0 when
// the form has no such control. The form reads nothing of the sender's but the atom, so the
// message is harmless whoever sends it.
inline constexpr wchar_t kFindControlMessage[] = L"Lumo.FindControl";
// The window class of every form.
inline constexpr wchar_t kFormWindowClass[] = L"LumoForm";
inline constexpr LPARAM kFindWindow = 0;
inline constexpr LPARAM kFindToolButton = 1;

struct ControlQuery {
    HWND window = nullptr;  // the control's window (a tool button's: its tool bar)
    int toolButton = -1;    // a tool button's command identifier (TB_GETRECT gives its place), else -1
};

// Asks the form window `form` (of any thread of this process) for its control `name`; nullopt
// when it has none, or does not answer within `timeoutMs`.
std::optional<ControlQuery> FindControlOfForm(HWND form, std::u16string_view name, UINT timeoutMs);

// The window class of the name/value grid (forms::ValueGrid).
inline constexpr wchar_t kValueGridWindowClass[] = L"LumoValueGrid";
// The grid's own message a driver asks where a cell is shown with: wParam the column, lParam the
// row (data rows from 1). The grid first scrolls the row into view, as a person would before
// clicking it, then answers the cell's rectangle in its client area, cut to what is shown:
// packed in the 64 bits of the result (GridCellRect unpacks it), kGridCellHidden when there is
// no room to show any of it, 0 when the grid has no such cell. Nothing of the sender's is read.
inline constexpr UINT kGridCellRectMessage = WM_USER + 1;
inline constexpr LRESULT kGridCellHidden = -1;

// Asks the grid window `grid` (of any thread of this process) where cell (col, row) is shown,
// as kGridCellRectMessage says: an empty rectangle when there is no room for it; nullopt when
// the grid has no such cell, `grid` is no grid, or it does not answer within `timeoutMs`.
std::optional<RECT> GridCellRect(HWND grid, int col, int row, UINT timeoutMs);

}  // namespace lumo::win32
