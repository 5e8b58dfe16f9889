#pragma once
// The real DLL keeps its settings in the current user's registry, below
// HKEY_CURRENT_USER\Software\Keltor\Lumo, and cannot be pointed elsewhere. So for a scenario run
// simhost lends that key the scenario's settings, as BorrowedDataFolder lends the data folder:
// the key is emptied and the scenario's settings written there before the first call (none
// when the scenario gives none: a scenario never starts from the user's own settings), read
// back for the result after the run, and deleted when the run ends, with the keys above it that
// the loan made.
//
// The user's own settings are never touched: a key that holds values or subkeys refuses the
// loan (std::runtime_error), unless a marker value shows that they are what an earlier run left
// behind when it was ended by force; those are removed first.

#include <string>
#include <string_view>
#include <vector>

#include "simhost/command_target.h"
#include "storage/settings_store.h"

namespace lumo::simhost::win {

class BorrowedSettingsKey {
public:
    // `root`: the key below HKEY_CURRENT_USER (tests give one of their own). Throws
    // std::runtime_error (with the key named) when the loan is refused or the settings cannot
    // be written.
    explicit BorrowedSettingsKey(const SettingsValues& settings, std::u16string_view root = storage::kSettingsRoot);
    ~BorrowedSettingsKey();  // deletes the key unless kept; failures are reported on standard error
    BorrowedSettingsKey(const BorrowedSettingsKey&) = delete;
    BorrowedSettingsKey& operator=(const BorrowedSettingsKey&) = delete;

    // The settings below the key now, by path (a subkey's name below the root, "" for the root's
    // own values): REG_DWORD as integers, REG_SZ as strings, a value of any other kind as a
    // string naming its kind ("(registry type 3)"), which no store of ours writes. The marker
    // is left out.
    SettingsValues Read() const;

    // Leaves the key as the run leaves it, marker included, for a look at it afterwards
    // (reg query); the next loan clears it as one an ended run left.
    void KeepAfterRun() { keep_ = true; }

    static constexpr const wchar_t* kMarkerName = L"simhost scenario run";

private:
    void GiveBack() noexcept;

    std::wstring root_;
    std::vector<std::wstring> created_;  // keys above the root made for the loan, innermost first
    bool keep_ = false;
};

}  // namespace lumo::simhost::win
