#include "simhost/module_target.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "codec/utf8.h"
#include "headless/backend.h"
#include "headless/headless_form.h"
#include "headless/scripted_message_boxes.h"
#include "headless/simulated_keyboard.h"
#include "server/module.h"
#include "simhost/drawing.h"
#include "simhost/scenario.h"
#include "storage/file_store.h"

namespace lumo::simhost {
namespace {

class FixedHost final : public server::HostLocator {
public:
    explicit FixedHost(host::DispatchPtr app) : app_(std::move(app)) {}
    host::DispatchPtr FindRunningHost() override { return app_; }

private:
    host::DispatchPtr app_;
};

// The disk, with the writes of the font definition file counted for the scenario's result.
// A file "held open by another program" is played here, as Linux has no locks that keep a
// file from being read or replaced: as Windows shows such a file, it can be neither.
class CountedFontFiles final : public storage::FileStore {
public:
    storage::FileContents Read(const std::filesystem::path& file) const override {
        if (!held.empty() && file == held) return {storage::FileContents::State::Unreadable, {}};
        return storage::DiskFiles().Read(file);
    }
    void Replace(const std::filesystem::path& file, std::string_view bytes) override {
        if (!held.empty() && file == held) {
            throw storage::FileWriteError(file, "the new contents cannot replace the file (another program holds it open)");
        }
        storage::DiskFiles().Replace(file, bytes);
        ++writes;
    }
    int writes = 0;
    std::filesystem::path held;
};

// Puts the data folder's font definition file in the scenario's state, for real where the
// disk can show it (a folder; read-only, which the disk store refuses to replace).
void PutFontFileState(FontFileState state, const std::filesystem::path& file, CountedFontFiles& files) {
    namespace fs = std::filesystem;
    switch (state) {
        case FontFileState::Normal: break;
        case FontFileState::ReadOnly:
            fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
            break;
        case FontFileState::HeldOpen: files.held = file; break;
        case FontFileState::Folder: fs::create_directories(file); break;
    }
}

class ModuleTarget final : public CommandTarget {
public:
    explicit ModuleTarget(const TargetSetup& setup)
        : locator_(setup.runningHost),
          module_(server::ModuleServices{&locator_, &boxes_, [folder = setup.dataFolder] { return folder; }, &keyboard_, &forms_, &fontFiles_,
                                         nullptr, [this] { return addInFolder_ ? addInFolder_->path() : std::filesystem::path(); }}) {
        for (const auto a : setup.messageBoxAnswers) boxes_.Answer(a);
        // The keys the user presses reach the keyboard's key state, as on a real machine.
        forms_.SetKeyListener([this](forms::KeyCode key, bool down) {
            if (down) keyboard_.PressKey(key);
            else keyboard_.ReleaseKey(key);
        });
        // One for one, so that the actions left in the queue are the scenario's actions no
        // window took.
        for (const auto& action : setup.editorActions) user_->Add(action);
        PutFontFileState(setup.hebFontsState, setup.dataFolder / "HebFonts.txt", fontFiles_);
        if (setup.exampleHebFonts) {
            addInFolder_.emplace();
            std::ofstream(addInFolder_->path() / "HebFonts.txt", std::ios::binary) << *setup.exampleHebFonts;
        }
    }

    CallResult Call(std::u16string_view method, std::span<const host::Variant> args) override {
        // What IDispatch would refuse before the object runs: an unknown name, a wrong
        // number of arguments, an argument that does not convert to the parameter's type.
        server::CommandResult result;
        try {
            if (EqualsIgnoringCase(method, u"Newtext")) {
                if (args.size() != 1) return {host::hr::kBadParamCount, {}, {}};
                result = module_.Newtext(args[0].AsString());
            } else if (EqualsIgnoringCase(method, u"Edit") || EqualsIgnoringCase(method, u"Mtext") ||
                       EqualsIgnoringCase(method, u"Replace")) {
                if (!args.empty()) return {host::hr::kBadParamCount, {}, {}};
                const auto upper = UpperAscii(method);
                result = upper == u"EDIT" ? module_.Edit() : upper == u"MTEXT" ? module_.Mtext() : module_.Replace();
            } else {
                return {host::hr::kUnknownName, {}, {}};
            }
        } catch (const host::AutomationError& e) {
            return {e.code(), {}, {}};
        } catch (const headless::ScriptError& e) {
            // The scripted user could not go on (a window with no action left for it, a control
            // that is not there ...): the scenario is at fault. The rest of its actions would
            // only meet the wrong windows, so they are dropped.
            scriptErrors_.push_back(std::string("editor: ") + e.what());
            user_->Clear();
            CountHolder();
            return {host::hr::kFail, u"Simulated user: " + Utf8ToUtf16(e.what()).value_or(u"script error"), {}};
        }
        CountHolder();
        if (result.ok()) return {result.code, {}, {}};
        return {result.code, result.description, std::u16string(server::kOurProgId)};
    }

    std::vector<ShownMessage> MessagesShown() const override {
        std::vector<ShownMessage> shown;
        const auto& requests = boxes_.shown();
        const auto& answers = boxes_.answersGiven();
        for (std::size_t i = 0; i < requests.size() && i < answers.size(); ++i) shown.push_back({requests[i], answers[i]});
        return shown;
    }

    std::optional<int> HolderCreations() const override { return holderCreations_; }
    std::optional<int> FontFileWrites() const override { return fontFiles_.writes; }

    std::vector<std::string> ScriptErrors() const override {
        std::vector<std::string> errors = scriptErrors_;
        if (const auto left = user_->pending(); left > 0) {
            errors.push_back(std::to_string(left) + " editor action(s) left that no editor window took");
        }
        return errors;
    }

    std::optional<LeftBehind> WhatIsLeft() const override {
        LeftBehind left;
        for (const headless::HeadlessForm* form : forms_.forms()) {
            ++left.windows;
            if (form->Visible()) ++left.shownWindows;
        }
        left.hooks = static_cast<int>(keyboard_.hookCount());
        left.englishLayout = platform::LanguageOf(keyboard_.activeLayout()) == platform::kLangEnglish;
        left.runningTimers = forms_.clock().RunningTimers();
        return left;
    }

private:
    // Each new holder is a creation; the module never replaces one it keeps.
    void CountHolder() {
        if (module_.frmFonts && module_.frmFonts.get() != lastHolder_) {
            lastHolder_ = module_.frmFonts.get();
            ++holderCreations_;
        }
    }

    FixedHost locator_;
    headless::ScriptedMessageBoxes boxes_;
    headless::Backend forms_{&boxes_};
    headless::SimulatedKeyboard keyboard_;
    headless::User* user_ = &forms_.user();
    std::vector<std::string> scriptErrors_;
    const void* lastHolder_ = nullptr;
    int holderCreations_ = 0;
    CountedFontFiles fontFiles_;
    // The folder the add-in is loaded from, made for a scenario that puts an example font
    // definition file there; without one the add-in has no folder to take an example from.
    std::optional<TempFolder> addInFolder_;
    server::Module module_;  // last: goes first, while the services it uses still exist
};

}  // namespace

std::unique_ptr<CommandTarget> MakeModuleTarget(const TargetSetup& setup) { return std::make_unique<ModuleTarget>(setup); }

}  // namespace lumo::simhost
