#include "host/dispatch.h"

#include <vector>

namespace lumo::host {

Variant Dispatch::Call(std::u16string_view name, std::initializer_list<Variant> args) {
    std::vector<Arg> list;
    list.reserve(args.size());
    for (const auto& a : args) list.push_back(In(a));
    return CallMember(name, std::span<Arg>(list));
}

DispatchPtr RequireObject(const Variant& v, std::u16string_view what) {
    auto d = v.AsDispatch();
    if (!d) throw AutomationError(hr::kFail, std::u16string(what) + u" returned no object");
    return d;
}

}  // namespace lumo::host
