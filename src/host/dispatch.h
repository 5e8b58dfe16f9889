#pragma once
// A late-bound automation object: members reached by name, as IDispatch does after
// GetIDsOfNames. Names are matched without regard to case. A failed call throws
// AutomationError. The Windows adapters map this onto IDispatch both ways; the simulated host
// implements it directly.

#include <span>
#include <string_view>

#include "host/automation_error.h"
#include "host/variant.h"

namespace lumo::host {

// One argument of a call. An out argument is passed by reference: the callee may replace it.
// One the caller will not read (`ignored`) must still be passed, as the callee fills every out
// argument, but what comes back in it is left alone: it may have a shape the caller could not
// hold.
struct Arg {
    Variant value;
    bool out = false;
    bool ignored = false;
};
inline Arg In(Variant v) { return Arg{std::move(v), false, false}; }
inline Arg Out() { return Arg{Variant{}, true, false}; }
inline Arg OutIgnored() { return Arg{Variant{}, true, true}; }

class Dispatch {
public:
    virtual ~Dispatch() = default;

    // True when the object has a member of that name (GetIDsOfNames succeeds).
    virtual bool HasMember(std::u16string_view name) = 0;
    virtual Variant Get(std::u16string_view name) = 0;
    virtual void Put(std::u16string_view name, const Variant& value) = 0;
    // A method call; out arguments come back in `args`.
    virtual Variant CallMember(std::u16string_view name, std::span<Arg> args) = 0;

    // Convenience for calls without out arguments.
    Variant Call(std::u16string_view name, std::initializer_list<Variant> args = {});
};

// The object a value holds; throws AutomationError when it holds none.
DispatchPtr RequireObject(const Variant& v, std::u16string_view what);

}  // namespace lumo::host
