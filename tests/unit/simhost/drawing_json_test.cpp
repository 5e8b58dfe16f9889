/*
 * Checks the JSON form of a drawing. DrawingFromJson reads styles, system variables and entities
 * into a Drawing, DrawingToJson writes it back, and reading then writing a saved form must give
 * the same JSON. A string may come as text, as Windows-1255 bytes in hex, or as UTF-16 code units,
 * and the writer picks one of these forms for each string. Bad input throws FormatError, and its
 * message starts with the path of the value at fault.
 */
#include <gtest/gtest.h>

#include "codec/cp1255.h"
#include "simhost/simhost_test_support.h"

namespace lumo::simhost {
namespace {

TEST(DrawingJson, RoundTripKeepsEverythingAndWritesHebrewBothWays) {
    // Stored Hebrew of a DOS font: code page 862 letters in Windows-1255 bytes (0x80 and up).
    const Json source = Json::parse(R"({
      "styles": [{"name": "Standard", "fontFile": "txt.shx"}, {"name": "HEB", "fontFile": "hebrew1.shx", "generationFlag": 2}],
      "activeStyle": "HEB",
      "variables": {"useri1": 3, "USERS1": "2A", "TEXTSIZE": 3.5},
      "entities": [
        {"type": "text", "name": "dos", "bytes": "80 81 82 20 31", "height": 2.5, "insertion": [1, 2]},
        {"type": "text", "name": "win", "text": "שלום", "bytes": "f9ecE5ED"},
        {"type": "mtext", "handle": "100", "text": "a\\Pb", "attachment": 3, "width": 30},
        {"type": "block", "block": "DOOR", "attributes": [{"tag": "NO", "text": "7", "style": "Standard"}]},
        {"type": "line", "start": [0, 0, 1], "end": [1, 1, 1]},
        {"type": "circle", "center": [2, 2], "radius": 0.5}
      ]})");
    const Drawing d = DrawingFromJson(source);
    ASSERT_EQ(d.entities.size(), 6u);
    // The hex "bytes" 80 81 82 20 31 become five code units, the same as widening the raw bytes,
    // so the stored form keeps the DOS letters unchanged.
    EXPECT_EQ(d.entities[0].textString, Widen(std::string("\x80\x81\x82 1")));
    EXPECT_EQ(d.entities[0].styleName, u"HEB");  // the active style when none is named
    // This entity gives both "text" and "bytes". Reading succeeds only when the two agree, as the
    // "a" against "62" case in ProblemsNameTheirPlace shows.
    EXPECT_EQ(d.entities[1].textString, u"שלום");
    // The variable is looked up in upper case ("useri1" becomes USERI1), and its value 3 is held
    // as a 16-bit integer.
    EXPECT_EQ(d.variables.at(u"USERI1"), host::Variant(std::int16_t{3}));
    // Handles: those given stay; the rest follow the largest, in file order.
    EXPECT_EQ(d.entities[2].handle, 0x100u);
    // Worked example: the largest given handle is 0x100, so entity 0 gets 0x101, entity 1 gets
    // 0x102, the block gets 0x103 and its attribute gets 0x104. Attributes are numbered right
    // after their block.
    EXPECT_EQ(d.entities[0].handle, 0x101u);
    EXPECT_EQ(d.entities[3].attributes[0].handle, 0x104u);

    const Json saved = DrawingToJson(d);
    EXPECT_EQ(saved["entities"][0]["bytes"], "80 81 82 20 31");
    // Entity 0 is written both ways. "text" shows its bytes as Windows-1255 characters, with 0x81
    // kept as U+0081, and "bytes" keeps the exact stored form.
    EXPECT_EQ(saved["entities"][0]["text"], "€\u0081‚ 1");
    // Hex is written back in lower case as spaced pairs, whatever case and spacing it was read
    // with.
    EXPECT_EQ(saved["entities"][1]["bytes"], "f9 ec e5 ed");
    EXPECT_FALSE(saved["entities"][2].contains("bytes"));  // plain ASCII needs no second form
    // A second read and write must change nothing, including which forms are written.
    EXPECT_EQ(DrawingToJson(DrawingFromJson(saved)), saved);
    // The saved form carries every handle, so reading it back gives the same next free handle.
    EXPECT_EQ(DrawingFromJson(saved).nextHandle, d.nextHandle);
}

TEST(DrawingJson, CodeUnitsCarryWhatUtf8CannotAndKeepLongStringsShort) {
    // Units are space-separated hex code units of 1 to 4 digits. A-B is an inclusive run, and U*N
    // repeats U a decimal N times.
    const Json source = Json::parse(R"({"entities": [
        {"type": "text", "units": "0061 D800 0000-0003 003f*3 dbff dc00"},
        {"type": "mtext", "units": "0000-ffff"},
        {"type": "text", "units": "0061*5000"},
        {"type": "text", "text": "ab", "units": "61 62"}]})");
    const Drawing d = DrawingFromJson(source);
    // Traced: 0000-0003 gives 0, 1, 2, 3 and 003f*3 gives three '?'. D800 stands alone, while DBFF
    // DC00 form a pair.
    EXPECT_EQ(d.entities[0].textString, (std::u16string{u'a', char16_t(0xD800), 0, 1, 2, 3, u'?', u'?', u'?', char16_t(0xDBFF), char16_t(0xDC00)}));
    ASSERT_EQ(d.entities[1].textString.size(), 0x10000u);
    // The run covers every code unit in order, surrogates included, so each index holds its own
    // value.
    EXPECT_EQ(d.entities[1].textString[0xD800], char16_t(0xD800));
    EXPECT_EQ(d.entities[2].textString, std::u16string(5000, u'a'));

    const Json saved = DrawingToJson(d);
    // An unpaired surrogate: the units, whatever the length; a long string they say briefly:
    // the units too; otherwise the text.
    EXPECT_EQ(saved["entities"][0]["units"], "0061 d800 0000-0003 003f*3 dbff dc00");
    EXPECT_FALSE(saved["entities"][0].contains("text"));
    EXPECT_EQ(saved["entities"][1]["units"], "0000-ffff");
    EXPECT_EQ(saved["entities"][2]["units"], "0061*5000");
    // The units 61 62 agree with "ab". The text needs no units, so only "text" is written.
    EXPECT_EQ(saved["entities"][3]["text"], "ab");
    EXPECT_FALSE(saved["entities"][3].contains("units"));
    EXPECT_EQ(DrawingToJson(DrawingFromJson(saved)), saved);
}

TEST(DrawingJson, ProblemsNameTheirPlace) {
    // Each case pairs bad input with the start of the message it must raise. The path names the
    // value at fault, with array indices; "2A" and "2a" clash, so handles are compared without
    // regard to case.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"entities": [{"type": "text", "txt": "a"}]})", "drawing.entities[0]: unknown key \"txt\""},
        {R"({"entities": [{"type": "text", "text": "a", "bytes": "62"}]})", "drawing.entities[0]: \"text\" and \"bytes\" give different strings"},
        {R"({"entities": [{"type": "text", "bytes": "6"}]})", "drawing.entities[0].bytes: hex digits come in pairs"},
        {R"({"entities": [{"type": "text", "style": "ROMAN"}]})", "drawing.entities[0].style: the drawing has no text style \"ROMAN\""},
        {R"({"entities": [{"type": "arc"}]})", "drawing.entities[0].type: unknown entity type \"arc\""},
        {R"({"entities": [{"type": "line", "handle": "2A"}, {"type": "line", "handle": "2a"}]})", "drawing.entities[1].handle: the handle is used twice"},
        {R"({"entities": [{"type": "line", "name": "x"}, {"type": "circle", "name": "x"}]})", "drawing.entities[1].name: the name \"x\" is used twice"},
        {R"({"entities": [{"type": "block", "attributes": [{"tag": "A", "hight": 2}]}]})", "drawing.entities[0].attributes[0]: unknown key \"hight\""},
        {R"({"variables": {"USERI1": [1]}})", "drawing.variables.USERI1: a system variable holds a number or a string"},
        {R"({"layers": []})", "drawing: unknown key \"layers\""},
        {R"({"entities": [{"type": "text", "units": "10000"}]})", "drawing.entities[0].units: a code unit is 1 to 4 hex digits"},
        {R"({"entities": [{"type": "text", "units": "0062-0061"}]})", "drawing.entities[0].units: a run of code units goes from the lower to the higher"},
        {R"({"entities": [{"type": "text", "units": "0061*0"}]})", "drawing.entities[0].units: UNIT*COUNT takes a decimal count"},
        {R"({"entities": [{"type": "text", "text": "a", "units": "0062"}]})", "drawing.entities[0]: \"units\" and \"text\" or \"bytes\" give different strings"},
    };
    for (const auto& [json, message] : cases) {
        try {
            DrawingFromJson(Json::parse(json));
            ADD_FAILURE() << "accepted " << json;
        } catch (const FormatError& e) {
            // Only the prefix is compared, so a message may go on past the expected words.
            EXPECT_EQ(std::string(e.what()).substr(0, std::string(message).size()), message) << e.what();
        }
    }
}

}  // namespace
}  // namespace lumo::simhost
