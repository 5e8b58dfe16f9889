#include "server/entity_interfaces.h"

#include <string>

namespace lumo::server {

host::IAcadEntity AsEntity(const host::HostObject& object) {
    // Only the name is looked up: an object without the member is no entity whatever else it
    // answers, and one with it says in its class name what kind it is.
    if (object && !object.object()->HasMember(u"EntityName")) {
        throw host::AutomationError(host::hr::kUnexpected, std::u16string(kNotAnEntity));
    }
    return host::IAcadEntity(object.object());
}

host::IAcadText AsSingleLineText(const host::IAcadEntity& entity) {
    const std::u16string className = entity.EntityName();
    if (className != acdb::kText) {
        throw host::AutomationError(host::hr::kUnexpected, std::u16string(kNotSingleLineText) + className);
    }
    return host::IAcadText(entity.object());
}

}  // namespace lumo::server
