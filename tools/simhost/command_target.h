#pragma once
// What the scenario runner drives: the add-in's automation object "Lumo.Lumtext", called by
// method name as a host script calls it. Two targets implement it:
//   * ModuleTarget (module_target.h): lumo::server::Module in this process, with headless
//     message boxes, the native way to run scenarios;
//   * a target over COM that creates the real DLL's object and calls it through IDispatch
//     (Windows, under Wine), with the simulated host in the running object table.
// A target is made fresh for every scenario from a TargetSetup and lives until its results
// have been collected.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "forms/message_box.h"
#include "host/automation_error.h"
#include "host/variant.h"
#include "user_actions/user_action.h"

namespace lumo::simhost {

// What one method call gave back to the script: the HRESULT, and for a failure the error
// information (IErrorInfo's description and source; both empty when the call succeeded or
// the failure carried none).
struct CallResult {
    host::HResult code = host::hr::kOk;
    std::u16string description;
    std::u16string source;
};

// A message box the add-in showed, with the answer it got.
struct ShownMessage {
    forms::MessageRequest request;
    forms::MsgResult answer = forms::MsgResult::Ok;
};

// The per-user settings as the add-in keeps them: path (a window's form name) -> value name ->
// an integer or a string.
using SettingsValues = std::map<std::string, std::map<std::string, std::variant<std::int32_t, std::u16string>>>;

// What the add-in has left on the screen and the keyboard when a call has returned, where a
// target can see it. After every command all of it should be gone: no window of the add-in
// open (shown or hidden), its language hooks removed, the English layout active, no timer
// running.
struct LeftBehind {
    int windows = 0;         // the add-in's windows that exist, shown or not
    int shownWindows = 0;    // of those, the ones on the screen
    int hooks = 0;           // language hooks installed on the thread
    bool englishLayout = true;
    int runningTimers = 0;
};

// Everything a target needs before the first call of a scenario.
// A state the font definition file is put in for a run, as another program or the user leaves
// it: marked read-only, held open by another program without sharing (it can be neither read
// nor replaced), or a folder of its name in its place.
enum class FontFileState : std::uint8_t { Normal, ReadOnly, HeldOpen, Folder };

struct TargetSetup {
    // The application object the add-in finds as the running host; null: no host is running.
    host::DispatchPtr runningHost;
    // Answers for the message boxes, in order; when they run out, or an answer is for a button the box does not have, its first button.
    std::vector<forms::MsgResult> messageBoxAnswers;
    // The user's data folder (it holds HebFonts.txt when the scenario gives one); made fresh
    // for every scenario and removed after it.
    std::filesystem::path dataFolder;
    // What the user does in the editor windows, in order. They are taken by whichever editor
    // window is open: each window takes actions until it closes, and the next window goes on
    // with the rest.
    std::vector<user_actions::UserAction> editorActions;
    // The settings the add-in finds stored (the scenario's; nullopt: none), for a target whose
    // add-in keeps them somewhere of its own (see CommandTarget::Settings): it stores them there
    // before the first call, in place of whatever the user had stored.
    std::optional<SettingsValues> settings;
    // Pictures to take of the editor with a message box over it, before the box is answered:
    // for box i (counted as messageBoxAnswers) the name at index i, when there is one and it is
    // not empty. Only a target that shows real windows takes them.
    std::vector<std::u16string> messageBoxPictures{};
    // The state the target puts the data folder's HebFonts.txt in before the first call, for the
    // whole run, where its add-in finds the file (the target's own data folder or the user's).
    FontFileState hebFontsState = FontFileState::Normal;
    // The example font definition file that lies beside the add-in, as the package puts it
    // beside lumo.dll (its bytes; nullopt: none there). The target puts it where its add-in
    // looks for it for the run and takes it away after.
    std::optional<std::string> exampleHebFonts{};
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    // Calls a method of the object by name ("Newtext", "Edit", "Mtext", "Replace", matched
    // without regard to case) with the script's arguments, and returns what the script sees.
    virtual CallResult Call(std::u16string_view method, std::span<const host::Variant> args) = 0;

    // The message boxes shown so far, in order.
    virtual std::vector<ShownMessage> MessagesShown() const = 0;

    // How many times the font definitions holder has been created, for targets that can see
    // the module's state; nullopt where that cannot be observed (the DLL over COM).
    virtual std::optional<int> HolderCreations() const { return std::nullopt; }

    // How many times the add-in has written its font definition file (changefnt), where that
    // can be seen; nullopt where it cannot.
    virtual std::optional<int> FontFileWrites() const { return std::nullopt; }

    // Faults of the scenario that the target found while playing the user in the editor
    // windows (a window left open with no action to take, a control that does not exist, actions
    // no window took), asked for once after the script has run. A target never waits for an
    // action the scenario does not give.
    virtual std::vector<std::string> ScriptErrors() const { return {}; }

    // The settings stored now, for a target whose add-in keeps them somewhere of its own (the
    // real DLL: the current user's registry): TargetSetup::settings from the moment the target
    // is made, and what the add-in has written since. Nullopt where the add-in keeps them in
    // "Settings.ini" in the data folder: the runner puts the scenario's settings there before
    // the first call and reads the file after the run.
    virtual std::optional<SettingsValues> Settings() const { return std::nullopt; }

    // What the add-in has left behind now (see LeftBehind); nullopt where the target cannot see it.
    virtual std::optional<LeftBehind> WhatIsLeft() const { return std::nullopt; }
};

using TargetFactory = std::function<std::unique_ptr<CommandTarget>(const TargetSetup&)>;

}  // namespace lumo::simhost
