#include "simhost/win/interactive.h"

#include <windows.h>

#include "platform/data_folder.h"
#include "simhost/win/borrowed_data_folder.h"
#include "simhost/win/borrowed_settings_key.h"
#include "simhost/win/com_target.h"

namespace lumo::simhost::win {

namespace {

class InteractiveTarget final : public CommandTarget {
public:
    explicit InteractiveTarget(const TargetSetup& setup)
        : data_(setup.dataFolder, UserDataFolder()), settings_(setup.settings.value_or(SettingsValues{})), addIn_(setup.runningHost) {}

    InteractiveTarget(const InteractiveTarget&) = delete;
    InteractiveTarget& operator=(const InteractiveTarget&) = delete;

    CallResult Call(std::u16string_view method, std::span<const host::Variant> args) override {
        return CallByName(addIn_.object(), method, args);
    }

    std::vector<ShownMessage> MessagesShown() const override { return {}; }

    std::optional<SettingsValues> Settings() const override { return settings_.Read(); }

private:
    BorrowedDataFolder data_;
    BorrowedSettingsKey settings_;
    AddInSession addIn_;
};

}  // namespace

std::unique_ptr<CommandTarget> MakeInteractiveTarget(const TargetSetup& setup) { return std::make_unique<InteractiveTarget>(setup); }

}  // namespace lumo::simhost::win
