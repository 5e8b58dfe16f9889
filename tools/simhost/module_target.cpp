#include "simhost/module_target.h"

#include <deque>
#include <utility>

#include "codec/utf8.h"
#include "forms/key_names.h"
#include "headless/backend.h"
#include "headless/scripted_message_boxes.h"
#include "headless/simulated_keyboard.h"
#include "server/module.h"
#include "simhost/drawing.h"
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

// Types `text` where the focus is when the action comes to be played: the focused control is
// found then, and a typing into it goes to the head of the user's queue.
void TypeWhereTheFocusIs(headless::User& user, std::u16string text) {
    user.Then([&user, text = std::move(text)](forms::Form& form) {
        const forms::Control* focused = form.ActiveControl();
        if (focused == nullptr || focused->Name().empty()) {
            throw headless::ScriptError(Utf16ToUtf8(form.Name()) + ": Type \"" + Utf16ToUtf8(text) +
                                        "\": no control has the focus; say where with \"into\"");
        }
        std::deque<headless::Action> rest;
        while (!user.empty()) rest.push_back(user.Pop());
        user.Type(focused->Name(), text);
        for (auto& a : rest) user.Add(std::move(a));
    });
}

// The scenario's editor actions as the headless user's actions, one for one, so that the
// actions left in the queue are the scenario's actions no window took.
void Script(headless::User& user, const std::vector<EditorAction>& actions) {
    using Kind = EditorAction::Kind;
    for (const auto& a : actions) {
        switch (a.kind) {
            case Kind::Type:
                if (a.control.empty()) TypeWhereTheFocusIs(user, a.text);
                else user.Type(a.control, a.text);
                break;
            case Kind::Press: {
                // The parser has checked the name.
                const forms::KeyCode key = forms::KeyByName(a.key).value_or(0);
                user.Press(a.control, key, forms::ShiftState{.shift = a.shift, .alt = a.alt, .ctrl = a.ctrl});
                break;
            }
            case Kind::Click: user.Click(a.control); break;
            case Kind::ClickUp: user.ClickUp(a.control); break;
            case Kind::ClickDown: user.ClickDown(a.control); break;
            case Kind::CloseBox: user.CloseBox(); break;
            case Kind::Wait: user.Wait(a.milliseconds); break;
            // Nothing to see here; the action still needs an open window, as on the screen.
            case Kind::Screenshot: user.Then([](forms::Form&) {}); break;
        }
    }
}

// The disk, with the writes of the font definition file counted for the scenario's result.
class CountedFontFiles final : public storage::FileStore {
public:
    storage::FileContents Read(const std::filesystem::path& file) const override { return storage::DiskFiles().Read(file); }
    void Replace(const std::filesystem::path& file, std::string_view bytes) override {
        storage::DiskFiles().Replace(file, bytes);
        ++writes;
    }
    int writes = 0;
};

class ModuleTarget final : public CommandTarget {
public:
    explicit ModuleTarget(const TargetSetup& setup)
        : locator_(setup.runningHost),
          module_(server::ModuleServices{&locator_, &boxes_, [folder = setup.dataFolder] { return folder; }, &keyboard_, &forms_, &fontFiles_}) {
        for (const auto a : setup.messageBoxAnswers) boxes_.Answer(a);
        // The keys the user presses reach the keyboard's key state, as on a real machine.
        forms_.SetKeyListener([this](forms::KeyCode key, bool down) {
            if (down) keyboard_.PressKey(key);
            else keyboard_.ReleaseKey(key);
        });
        Script(*user_, setup.editorActions);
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
    server::Module module_;  // last: goes first, while the services it uses still exist
};

}  // namespace

std::unique_ptr<CommandTarget> MakeModuleTarget(const TargetSetup& setup) { return std::make_unique<ModuleTarget>(setup); }

}  // namespace lumo::simhost
