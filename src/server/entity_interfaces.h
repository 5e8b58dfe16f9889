#pragma once
// Asking a host object for an entity's interface. Without the host's type library every
// interface is late-bound, and objects of several classes answer the same members (a multiline
// text or an attribute answers every member a single-line text does), so the answer is decided
// by what the object says it is: its class name, compared whole and with letter case.

#include <string_view>

#include "host/acad.h"

namespace lumo::server {

// The class names the commands route by.
namespace acdb {
inline constexpr std::u16string_view kText = u"AcDbText";
inline constexpr std::u16string_view kAttribute = u"AcDbAttribute";
inline constexpr std::u16string_view kBlockReference = u"AcDbBlockReference";
inline constexpr std::u16string_view kMText = u"AcDbMText";
}  // namespace acdb

// The descriptions of the failures below (E_UNEXPECTED). The second is followed by the class
// name the entity gave.
inline constexpr std::u16string_view kNotAnEntity = u"Object is not an entity";
inline constexpr std::u16string_view kNotSingleLineText = u"Entity is not a single-line text: ";

// The object as IAcadEntity: an entity is an object that can name its class (EntityName). Fails
// with kNotAnEntity otherwise; asking costs no host call. Null stays null.
host::IAcadEntity AsEntity(const host::HostObject& object);

// The entity as IAcadText when its class name is exactly "AcDbText" (one read of EntityName);
// fails with kNotSingleLineText and the class name otherwise.
host::IAcadText AsSingleLineText(const host::IAcadEntity& entity);

}  // namespace lumo::server
