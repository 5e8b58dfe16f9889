#pragma once
// What ends a modal run, numbered as the platform's dialog results (1 OK, 2 Cancel, ...).

#include <cstdint>

namespace lumo::forms {

enum class ModalResult : std::int32_t { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

}  // namespace lumo::forms
