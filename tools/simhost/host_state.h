#pragma once
// Inside the simulated host: the state every automation object shares, and the base class that
// gives each object name lookup without regard to case, argument checks, fault injection and
// the log. Not part of the simulated host's interface.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/dispatch.h"
#include "simhost/sim_host.h"

namespace lumo::simhost::detail {

struct SelectionSetData {
    std::uint64_t id = 0;
    std::u16string name;
    std::vector<std::uint64_t> items;
};

struct HostState {
    Drawing drawing;
    std::deque<UserAnswer> answers;
    std::vector<Fault> faults;
    std::vector<int> faultCounts;  // calls seen per fault
    int calls = 0;                 // calls that reached CheckFaults
    std::vector<LogEntry> log;
    std::vector<std::u16string> commandLine;
    std::vector<SentCommand> commands;
    std::size_t commandsRun = 0;   // commands[0, commandsRun) have been carried out
    std::u16string commandLineText;  // typed on the command line, waiting for Enter
    std::vector<std::size_t> pendingCommands;  // the commands that typed it
    int redraws = 0;
    std::map<std::uint64_t, int> updates;
    std::vector<std::string> scriptErrors;
    std::vector<SelectionSetData> selectionSets;
    std::uint64_t nextSelectionSetId = 1;

    // Records a fault of the script and fails the current call with E_FAIL.
    [[noreturn]] void ScriptError(std::string message);
    // The user's next answer at a prompt; a script error when none is left.
    UserAnswer NextAnswer(std::string_view member, std::u16string_view prompt);
    // Throws the injected error when a fault applies to this call.
    void CheckFaults(std::u16string_view label, std::u16string_view member);
    // The entity a pick or selection names: by scenario name, else by handle.
    Entity* FindNamed(const std::string& nameOrHandle);
    SelectionSetData* FindSelectionSet(std::uint64_t id);
};

[[noreturn]] void ThrowHostError(std::u16string message);
// The queued command strings carried out (SimHost::RunSentCommands).
void RunSentCommands(HostState& state);
// The object id the host gives an entity: a 64-bit number of its own, not the handle.
std::int64_t ObjectIdOf(std::uint64_t handle);

class SimObject : public host::Dispatch {
public:
    bool HasMember(std::u16string_view name) final;
    host::Variant Get(std::u16string_view name) final;
    void Put(std::u16string_view name, const host::Variant& value) final;
    host::Variant CallMember(std::u16string_view name, std::span<host::Arg> args) final;

    // How the log names this object: "Document", "Text 2A", "TextStyle HEB".
    virtual std::u16string Label() const = 0;

    enum class Access : std::uint8_t { Read, ReadWrite, Method };
    struct Member {
        std::u16string_view name;
        Access access;
    };

    explicit SimObject(std::shared_ptr<HostState> state) : state_(std::move(state)) {}

protected:

    virtual std::span<const Member> Members() const = 0;
    // Called with the member's own spelling, after the access kind has been checked.
    virtual host::Variant Read(std::u16string_view member) = 0;
    // Only reached for members the table marks as writable, or as methods.
    virtual void Write(std::u16string_view member, const host::Variant& value);
    virtual host::Variant Invoke(std::u16string_view member, std::span<host::Arg> args);

    HostState& state() const { return *state_; }
    const std::shared_ptr<HostState>& shared() const { return state_; }

    // Argument checks as the dispatch layer makes them.
    static void RequireArgs(std::span<host::Arg> args, std::size_t min, std::size_t max);
    static void RequireOut(const host::Arg& arg, std::size_t position);

private:
    const Member* Find(std::u16string_view name) const;

    std::shared_ptr<HostState> state_;
};

// Objects of the host, made on demand; each finds its data in the shared state on every call.
host::DispatchPtr MakeApplication(const std::shared_ptr<HostState>& state);
host::DispatchPtr MakeEntityObject(const std::shared_ptr<HostState>& state, const Entity& entity);

}  // namespace lumo::simhost::detail
