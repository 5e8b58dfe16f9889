#include "codec/visual_order.h"

// Placeholder until the algorithm lands.
namespace lumo {
std::vector<std::uint8_t> ResolveLevels(std::string_view text, ParagraphDirection) { return std::vector<std::uint8_t>(text.size(), 0); }
std::string VisualOrder(ParagraphDirection, std::string_view text) { return std::string(text); }
}  // namespace lumo
