#pragma once
// A font definitions holder whose definition file does not exist, for tests of the conversions:
// they read only the style context, which Style sets as one value.

#include <filesystem>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "fonts/TfrmFonts.h"

namespace lumo::test {

class ConversionHolder : public ::testing::Test {
protected:
    TfrmFonts fonts{std::filesystem::temp_directory_path() / "lumo-no-such-folder"};

    void Style(fntType type, bool backward = false, std::u16string font = u"") {
        fonts.Restore(StyleContext{type, backward, std::move(font)});
    }
};

}  // namespace lumo::test
