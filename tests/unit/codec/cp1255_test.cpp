#include <gtest/gtest.h>

#include "codec/cp1255.h"

namespace lumo {
namespace {

TEST(Cp1255, EveryByteWidensToOneUnitAndNarrowsBackToItself) {
    for (unsigned b = 0; b < 256; ++b) {
        const char16_t u = WidenByte(static_cast<unsigned char>(b));
        EXPECT_TRUE(HasByte(u)) << b;
        EXPECT_EQ(static_cast<unsigned char>(NarrowUnit(u)), b) << b;
    }
}

TEST(Cp1255, UndefinedBytesWidenAsWindowsDoes) {
    struct Case { unsigned byte; char16_t unit; };
    const Case cases[] = {
        {0x81, 0x0081}, {0x8A, 0x008A}, {0x8C, 0x008C}, {0x90, 0x0090}, {0x9A, 0x009A},
        {0x9C, 0x009C}, {0x9F, 0x009F}, {0xCA, 0x05BA}, {0xD9, 0xF88D}, {0xDF, 0xF893},
        {0xFB, 0xF894}, {0xFC, 0xF895}, {0xFF, 0xF896},
        // What the symbol maps rely on.
        {155, 0x203A}, {160, 0x00A0}, {161, 0x00A1},
    };
    for (const auto& c : cases) EXPECT_EQ(WidenByte(static_cast<unsigned char>(c.byte)), c.unit) << c.byte;
}

TEST(Cp1255, UnitsOutsideTheCodePageNarrowToQuestionMark) {
    EXPECT_EQ(Narrow(u"a\u0410b\u05D0\U0001F600"), std::string("a?b\xE0??"));
    EXPECT_EQ(Narrow(u""), "");
    EXPECT_EQ(Widen(""), u"");
}

}  // namespace
}  // namespace lumo
