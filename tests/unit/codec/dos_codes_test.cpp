#include <gtest/gtest.h>

#include <string>

#include "codec/dos_codes.h"

namespace lumo {
namespace {

TEST(DecodeDosCodes, DecodesOnlyThreeCharacterCodesOfLetters) {
    struct Case { std::string in, out; };
    const Case cases[] = {
        {"%%128%%154", "\x80\x9A"},
        {"%%1280", "\x80" "0"},
        {"%%127x", "%%127x"},
        {"%%155", "%%155"},
        {"%%d 12", "%%d 12"},
        {"%%%128", "%%%128"},      // '%12' is no number, and no "%%" starts at the third character
        {"%%$80", "\x80"},         // hexadecimal
        {"%%$9a", "\x9A"},
        {"%% 99", "%% 99"},        // a number, but no letter
        {"a%% 12", "a%% 12"},
        {"%%+99x", "%%+99x"},
        {"%%12", "%%12"},          // too short to be a letter
        {"ab%%", "ab%%"},
        {"%%", "%%"},
        {"x%%c%%130y", "x%%c\x82y"},
        {"%%%%128", "%%\x80"},
        {"%%13 ", "%%13 "},        // nothing may follow the digits
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeDosCodes(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace lumo
