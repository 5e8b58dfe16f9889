#pragma once
// The headless window system: forms that live in memory, driven by a scripted user (user.h),
// with a manual clock for timers, scripted message boxes and file dialogs, a clipboard in
// memory, a configurable screen and a counted busy cursor.
//
//     headless::Backend backend;
//     Editor editor(backend);                 // builds its form through forms::Backend
//     backend.user().Type(u"Edit1", u"abc").Click(u"btnOk");
//     EXPECT_EQ(editor.form().ShowModal(), forms::ModalResult::Ok);
//
// Headless windows have a frame of kFrameWidth x kFrameHeight pixels around the client area.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/backend.h"
#include "forms/clipboard.h"
#include "forms/file_dialog.h"
#include "forms/screen.h"
#include "headless/clock.h"
#include "headless/scripted_message_boxes.h"
#include "headless/user.h"

namespace lumo::headless {

class HeadlessForm;

class MemoryClipboard final : public forms::Clipboard {
public:
    bool HasText() const override { return hasText_; }
    std::u16string Text() const override { return text_; }
    void SetText(std::u16string_view text) override {
        text_.assign(text);
        hasText_ = true;
    }
    void Empty() {
        text_.clear();
        hasText_ = false;
    }

private:
    std::u16string text_;
    bool hasText_ = false;
};

// One monitor of 1920 x 1080 with a task bar 40 pixels high at the bottom, at 96 pixels per
// inch, until a test says otherwise.
class HeadlessScreen final : public forms::Screen {
public:
    std::vector<forms::Monitor> Monitors() const override { return monitors_; }
    int PixelsPerInch() const override { return pixelsPerInch_; }
    void SetMonitors(std::vector<forms::Monitor> monitors) { monitors_ = std::move(monitors); }
    void SetPixelsPerInch(int ppi) { pixelsPerInch_ = ppi; }

private:
    std::vector<forms::Monitor> monitors_{{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}};
    int pixelsPerInch_ = 96;
};

// A file dialog as it was shown, and how it ended.
struct FileDialogRecord {
    forms::FileDialogKind kind = forms::FileDialogKind::Open;
    std::u16string name;
    std::u16string filter;
    std::u16string fileName;  // shown at first
    bool confirmed = false;
    std::u16string chosen;
};

class Backend final : public forms::Backend {
public:
    // Message boxes go to `boxes` when given (a test's or a scenario's), else to the
    // backend's own.
    explicit Backend(ScriptedMessageBoxes* boxes = nullptr);
    ~Backend() override;
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    std::unique_ptr<forms::Form> CreateForm(const forms::FormOptions& options) override;
    ScriptedMessageBoxes& messageBoxes() override { return *boxes_; }
    MemoryClipboard& clipboard() override { return clipboard_; }
    const HeadlessScreen& screen() override { return screen_; }
    HeadlessScreen& screenSettings() { return screen_; }
    void BeginBusyCursor() override;
    void EndBusyCursor() override;
    void Beep() override { ++beeps_; }

    User& user() { return user_; }
    ManualClock& clock() { return clock_; }
    const ManualClock& clock() const { return clock_; }
    // The hourglass: shown now (depth > 0), and how many times it has been put up.
    int busyDepth() const { return busyDepth_; }
    int busyShown() const { return busyShown_; }
    // How many times the default beep sounded.
    int beeps() const { return beeps_; }
    const std::vector<FileDialogRecord>& fileDialogs() const { return fileDialogs_; }
    // The windows that exist now (made and not yet destroyed), oldest first; shown or hidden.
    const std::vector<const HeadlessForm*>& forms() const { return forms_; }

    // Told of every key the scripted user presses and releases, the modifiers of a keystroke
    // included (down before the key, up after it), so that a simulated keyboard can keep its
    // key state.
    using KeyListener = std::function<void(forms::KeyCode key, bool down)>;
    void SetKeyListener(KeyListener listener) { keyListener_ = std::move(listener); }
    void NotifyKey(forms::KeyCode key, bool down) {
        if (keyListener_) keyListener_(key, down);
    }

    // At most this many user actions per modal run.
    int stepLimit() const { return stepLimit_; }
    void SetStepLimit(int limit) { stepLimit_ = limit; }
    static constexpr int kDefaultStepLimit = 10000;

    static constexpr int kFrameWidth = 16;
    static constexpr int kFrameHeight = 39;

    // For headless file dialogs: the scripted user's answer (ChooseFile / CancelFile as the
    // next action; cancelled otherwise). Sets the dialog's file name when confirmed.
    bool AnswerFileDialog(forms::FileDialog& dialog);

private:
    friend class HeadlessForm;  // enters itself in forms_ while it exists

    ScriptedMessageBoxes ownBoxes_;
    ScriptedMessageBoxes* boxes_;
    MemoryClipboard clipboard_;
    HeadlessScreen screen_;
    ManualClock clock_;
    User user_;
    std::vector<FileDialogRecord> fileDialogs_;
    std::vector<const HeadlessForm*> forms_;
    int busyDepth_ = 0;
    int busyShown_ = 0;
    int beeps_ = 0;
    int stepLimit_ = kDefaultStepLimit;
    KeyListener keyListener_;
};

}  // namespace lumo::headless
