#include "simhost/module_target.h"

#include "headless/scripted_message_boxes.h"
#include "server/module.h"
#include "simhost/drawing.h"

namespace lumo::simhost {
namespace {

class FixedHost final : public server::HostLocator {
public:
    explicit FixedHost(host::DispatchPtr app) : app_(std::move(app)) {}
    host::DispatchPtr FindRunningHost() override { return app_; }

private:
    host::DispatchPtr app_;
};

// Scripted answers that also remember which answer each box got.
class RecordingMessageBoxes final : public forms::MessageBoxes {
public:
    explicit RecordingMessageBoxes(const std::vector<forms::MsgResult>& answers) {
        for (const auto a : answers) scripted_.Answer(a);
    }
    forms::MsgResult Show(const forms::MessageRequest& request) override {
        const auto answer = scripted_.Show(request);
        shown_.push_back(ShownMessage{request, answer});
        return answer;
    }
    const std::vector<ShownMessage>& shown() const { return shown_; }

private:
    headless::ScriptedMessageBoxes scripted_;
    std::vector<ShownMessage> shown_;
};

class ModuleTarget final : public CommandTarget {
public:
    explicit ModuleTarget(const TargetSetup& setup)
        : locator_(setup.runningHost),
          boxes_(setup.messageBoxAnswers),
          module_(server::ModuleServices{&locator_, &boxes_, [folder = setup.dataFolder] { return folder; }}) {}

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
        }
        // Each new holder is a creation; the module never replaces one it keeps.
        if (module_.frmFonts && module_.frmFonts.get() != lastHolder_) {
            lastHolder_ = module_.frmFonts.get();
            ++holderCreations_;
        }
        if (result.ok()) return {result.code, {}, {}};
        return {result.code, result.description, std::u16string(server::kOurProgId)};
    }

    std::vector<ShownMessage> MessagesShown() const override { return boxes_.shown(); }
    std::optional<int> HolderCreations() const override { return holderCreations_; }

private:
    FixedHost locator_;
    RecordingMessageBoxes boxes_;
    const void* lastHolder_ = nullptr;
    int holderCreations_ = 0;
    server::Module module_;  // last: goes first, while the services it uses still exist
};

}  // namespace

std::unique_ptr<CommandTarget> MakeModuleTarget(const TargetSetup& setup) { return std::make_unique<ModuleTarget>(setup); }

}  // namespace lumo::simhost
