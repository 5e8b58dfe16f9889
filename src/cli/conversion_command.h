#pragma once
// `lumo decode` and `lumo encode`: stored strings to edited text and back, line by line, in the
// style context the arguments give.

#include <iosfwd>
#include <span>
#include <string>

namespace lumo::cli {

// The arguments after "decode" (`decode` true) or "encode".
int RunConversion(bool decode, std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace lumo::cli
