#pragma once
// `lumo dxf scan` and `lumo dxf convert`: what a drawing's texts hold, and their migration out
// of the legacy Hebrew forms, for one DXF file or a batch of them.

#include <ostream>
#include <span>
#include <string>

namespace lumo::cli {

// `args` are the arguments after "dxf". Returns the exit status.
int RunDxf(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace lumo::cli
