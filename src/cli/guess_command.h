#pragma once
// `lumo guess`: which stored form a style's strings are in, ranked with a confidence.

#include <iosfwd>
#include <span>
#include <string>

namespace lumo::cli {

// The arguments after "guess"; stored strings one per line on `in`, as `lumo decode` reads them.
int RunGuess(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace lumo::cli
