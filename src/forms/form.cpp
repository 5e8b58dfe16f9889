#include "forms/form.h"

#include <stdexcept>
#include <string>

#include "codec/utf8.h"

namespace lumo::forms::detail {

void ThrowNoComponent(const Form& form, std::u16string_view name) {
    throw std::out_of_range("no component named " + Utf16ToUtf8(name) + " in " + Utf16ToUtf8(form.Name()));
}

void ThrowWrongKind(const Form& form, std::u16string_view name) {
    throw std::invalid_argument(Utf16ToUtf8(name) + " in " + Utf16ToUtf8(form.Name()) + " is not of the kind asked for");
}

}  // namespace lumo::forms::detail
