#include <gtest/gtest.h>

#include "fonts/font_list.h"

namespace lumo {
namespace {

// The name index must keep answering "first row of that name" as rows are filled and added.
TEST(FontMaps, FindGivesTheFirstRowOfANameAsRowsAreFilledAndAdded) {
    FontMaps maps;
    EXPECT_TRUE(maps.HoldsNoFonts());
    EXPECT_EQ(maps.Find(u""), 0u);  // the blank row

    maps.Add(u"Iron", u"Windows");  // takes the blank row's place
    ASSERT_EQ(maps.rows().size(), 1u);
    EXPECT_FALSE(maps.HoldsNoFonts());
    EXPECT_EQ(maps.Find(u""), FontMaps::npos);
    EXPECT_EQ(maps.Find(u"iRON"), 0u);

    maps.Add(u"IRON", u"TrueType");  // a later row of the same name never wins
    maps.Add(u"", u"DosHebrew");
    maps.Add(u"hebdos", u"DosEnglish");
    EXPECT_EQ(maps.Find(u"iron"), 0u);
    EXPECT_EQ(maps.Find(u""), 2u);
    EXPECT_EQ(maps.Find(u"HEBDOS"), 3u);
    EXPECT_EQ(maps.Find(u"hebdo"), FontMaps::npos);

    maps.SetType(0, u"DosEnglishR");
    EXPECT_EQ(maps.rows()[0].name, u"Iron");
    EXPECT_EQ(maps.rows()[0].type, u"DosEnglishR");
    EXPECT_EQ(maps.Find(u"IRON"), 0u);
}

TEST(FontMaps, ABlankRowThatWasGivenATypeIsAFontRow) {
    FontMaps maps;
    maps.SetType(maps.Find(u""), u"Windows");
    EXPECT_FALSE(maps.HoldsNoFonts());
    maps.Add(u"IRON", u"Windows");
    ASSERT_EQ(maps.rows().size(), 2u);
    EXPECT_EQ(maps.Find(u""), 0u);
    EXPECT_EQ(maps.Find(u"iron"), 1u);
}

}  // namespace
}  // namespace lumo
