#include "fonts/TfrmFonts.h"

namespace lumo {

TfrmFonts::TfrmFonts(std::filesystem::path dataFolder) : dataFolder_(std::move(dataFolder)) {
    Edit1 = dataFolder_ / "HebFonts.txt";
}

TfrmFonts::~TfrmFonts() = default;

}  // namespace lumo
