#pragma once
// The simulated CAD host: an in-memory drawing behind automation objects that answer, by name
// and without regard to case, every member the add-in uses, as the CAD program does. A scripted
// user answers the host's prompts; every call is logged; calls can be made to fail.
//
// Errors the host raises from inside a member come back as DISP_E_EXCEPTION (0x80020009) with
// the host's description, which is how IDispatch::Invoke reports an exception of the server:
//   a prompt cancelled with Esc          "Cancelled"
//   HandleToObject of an unknown handle  "Invalid handle"
//   TextStyles.Item of an unknown name   "Key not found"
//   SelectionSets.Add of a used name     "Duplicate record name"
//   any member of an erased entity       "Object was erased"
//   GetVariable of an unknown variable   "Error getting system variable"
//   a bad argument value                 "Invalid argument <what>"
// Errors of the dispatch layer keep their own codes: an unknown member DISP_E_UNKNOWNNAME, a
// property called as a method (or the reverse, or a write to a read-only property)
// DISP_E_MEMBERNOTFOUND, a wrong number of arguments DISP_E_BADPARAMCOUNT, a value that does not
// convert DISP_E_TYPEMISMATCH.
//
// A fault of the script itself (a prompt with no answer left, an answer of the wrong kind, a
// name no entity has, something the simulation does not model) is recorded in scriptErrors()
// and fails the call with E_FAIL, so it can never pass unnoticed or wait for input.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/automation_error.h"
#include "host/dispatch.h"
#include "simhost/drawing.h"

namespace lumo::simhost {

inline constexpr host::HResult kHostError = host::hr::kException;  // DISP_E_EXCEPTION
inline constexpr std::u16string_view kCancelled = u"Cancelled";
// Enter at a prompt that takes no keywords: the host's own error code and text.
inline constexpr host::HResult kKeywordInput = host::hr::kUserInputIsKeyword;
inline constexpr std::u16string_view kKeywordInputText = u"User input is a keyword";
// A pick in empty space fails with this.
inline constexpr std::u16string_view kPickFailed = u"Method 'GetEntity' of object 'IAcadUtility' failed";
// ERRNO after a pick in empty space, and after Enter at a pick.
inline constexpr std::int16_t kErrnoPickFailed = 7;
inline constexpr std::int16_t kErrnoNullResponse = 52;

// What the user does at the next host prompt.
struct UserAnswer {
    enum class Kind : std::uint8_t {
        Pick,         // GetEntity / GetSubEntity: picks `entity`
        PickNothing,  // GetEntity / GetSubEntity: clicks empty space; the call fails, ERRNO 7
        Escape,       // any prompt: cancels it; the call fails with kHostError "Cancelled"
        Enter,        // any prompt: Enter with nothing typed; the call fails with kKeywordInput
                      // (at a pick ERRNO 52); SelectOnScreen: ends an empty selection
        Point,        // GetPoint: that point; GetDistance: the distance from the base point
        Distance,     // GetDistance: types that number
        Select,       // SelectOnScreen: selects `selection` (the filter then applies)
    };
    Kind kind = Kind::Escape;
    // Pick: an entity's scenario name, or its handle when no entity has that name. Naming an
    // attribute picks the attribute itself with GetSubEntity and its block reference with
    // GetEntity, as a pick on an attribute does in the CAD program.
    std::string entity;
    std::optional<host::Point> point;  // Pick / PickNothing: where (default: the entity's insertion point); Point
    double distance = 0;
    std::vector<std::string> selection;  // names or handles

    static UserAnswer Pick(std::string entity, std::optional<host::Point> at = std::nullopt);
    static UserAnswer PickNothing(std::optional<host::Point> at = std::nullopt);
    static UserAnswer Escape();
    static UserAnswer PressEnter();
    static UserAnswer AtPoint(const host::Point& p);
    static UserAnswer TypeDistance(double d);
    static UserAnswer Select(std::vector<std::string> names);
};

// Makes calls of a member fail. Reads, writes and method calls of the member all count.
struct Fault {
    std::u16string member;       // compared without regard to case; empty: any member (every call counts)
    std::u16string object;       // empty: any object; else a kind ("Document", "Text") or a log label ("Text 2A")
    int nth = 0;                 // 0: every call; n >= 1: only the n-th call of the member on such objects
    host::HResult code = host::hr::kFail;
    std::u16string message;
};

struct LogEntry {
    enum class Op : std::uint8_t { Get, Put, Call };
    Op op = Op::Get;
    std::u16string object;  // the object's label: "Application", "Document", "Text 2A", "TextStyle HEB", ...
    std::u16string member;  // as the caller spelled it
    bool failed = false;
    host::HResult code = host::hr::kOk;
    std::string line;       // the whole entry as one line of UTF-8 text (see docs/scenarios.md)
};

// A command string sent with SendCommand and what the host made of it.
struct SentCommand {
    std::u16string text;
    // "redraw", "exploded 2D into 2E, 2F", "princ", "nothing to explode", "unknown"; "pending"
    // while it waits on the command line for its ending blank (it is then carried out as part
    // of the text that completes it: "joined to the next")
    std::string effect;
};

namespace detail {
struct HostState;
}

class SimHost {
public:
    SimHost();
    explicit SimHost(Drawing drawing);
    ~SimHost();
    SimHost(const SimHost&) = delete;
    SimHost& operator=(const SimHost&) = delete;

    // The application object, as the running object table hands it out. Objects share the
    // host's state and stay usable after the SimHost is gone.
    host::DispatchPtr Application() const;

    Drawing& drawing();
    const Drawing& drawing() const;

    void Answer(UserAnswer answer);
    std::size_t PendingAnswers() const;
    void InjectFault(Fault fault);
    // The calls made so far that a fault could fail: every read, write and method call of a
    // member the object has (a name it does not know, or the wrong kind of access, fails before).
    int CallCount() const;

    const std::vector<LogEntry>& log() const;
    // The host's command line: every prompt of a pick, point, distance or selection, and every
    // message written with Prompt, in order.
    const std::vector<std::u16string>& commandLine() const;
    const std::vector<SentCommand>& commands() const;
    // Carries out the command strings sent since the last time, as the host does once the
    // script's call has returned (SendCommand only queues them). A string without its ending
    // blank or newline stays typed on the command line, in front of the next one.
    void RunSentCommands();
    int redraws() const;
    // Update calls per entity handle.
    const std::map<std::uint64_t, int>& updates() const;
    int UpdatesOf(std::uint64_t handle) const;
    const std::vector<std::string>& scriptErrors() const;

private:
    std::shared_ptr<detail::HostState> state_;
};

// A value as the log writes it: Empty, Missing, True, I2(5), 5, I8(5), 2.5, "text", <Text 2A>,
// Nothing, R8[1.0, 2.0, 0.0], I2[0], Variant["Text"], R8[4x4: 1.0, 0.0, ...].
std::string FormatVariant(const host::Variant& v);
// An HRESULT as the log and the results write it: "0x80020009".
std::string FormatHResult(host::HResult code);

}  // namespace lumo::simhost
