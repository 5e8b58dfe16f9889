#include <gtest/gtest.h>

#include <string>

#include "cli/text_io.h"

namespace lumo::cli {
namespace {

TEST(Utf8ToUtf16, DecodesEveryEncodingLength) {
    struct Case { std::string utf8; std::u16string utf16; };
    const Case cases[] = {
        {"", u""},
        {"ab 12", u"ab 12"},
        {"\xC2\x80", u"\u0080"},
        {"\xD7\x90\xD7\x91", u"\u05D0\u05D1"},
        {"\xE2\x82\xAA", u"\u20AA"},
        {"\xEF\xBF\xBF", u"\uFFFF"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const auto& c : cases) {
        const auto got = Utf8ToUtf16(c.utf8);
        ASSERT_TRUE(got.has_value()) << c.utf8;
        EXPECT_EQ(*got, c.utf16) << c.utf8;
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
    }
}

TEST(Utf8ToUtf16, RejectsMalformedSequences) {
    const std::string bad[] = {
        "\x80",                 // stray continuation byte
        "a\xD7",                // truncated at the end
        "\xD7" "a",             // lead byte without its continuation
        "\xE2\x82",             // truncated three-byte form
        "\xC0\xAF",             // overlong '/'
        "\xC1\xBF",             // overlong
        "\xE0\x80\xAF",         // overlong three-byte form
        "\xF0\x80\x80\xAF",     // overlong four-byte form
        "\xED\xA0\x80",         // encoded high surrogate
        "\xED\xBF\xBF",         // encoded low surrogate
        "\xF4\x90\x80\x80",     // past U+10FFFF
        "\xF5\x80\x80\x80",
        "\xFF",
        "\xD7\x90\xD7\x91\xFE", // good text, then a bad byte
    };
    for (const auto& s : bad) EXPECT_FALSE(Utf8ToUtf16(s).has_value()) << testing::PrintToString(s);
}

TEST(Utf16ToUtf8, WritesUnpairedSurrogatesAsReplacementCharacter) {
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xD800), u'a'}), "\xEF\xBF\xBD" "a");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', char16_t(0xDC00)}), "a\xEF\xBF\xBD");
    // A low surrogate before a high one is two unpaired surrogates.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDC00), char16_t(0xD800)}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf16ToUtf8, EveryCodeUnitInOrderReadsBackWithOnlyItsUnpairedSurrogatesReplaced) {
    // 0000..FFFF in order holds one pair (DBFF DC00, U+10FC00); every other surrogate is unpaired.
    std::u16string all, expected;
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        all.push_back(static_cast<char16_t>(u));
        const bool paired = u == 0xDBFF || u == 0xDC00;
        expected.push_back(u >= 0xD800 && u <= 0xDFFF && !paired ? u'\uFFFD' : static_cast<char16_t>(u));
    }
    const std::string utf8 = Utf16ToUtf8(all);
    EXPECT_EQ(Utf8ToUtf16(utf8), expected);
    EXPECT_EQ(utf8.size(), 0x80u + 2 * 0x780u + 3 * (0x10000u - 0x800u - 2) + 4u);
}

TEST(Hex, ReadsEitherCaseAndWritesUpperCase) {
    struct Case { std::string hex; std::string bytes; };
    const Case cases[] = {
        {"", ""},
        {"00", std::string(1, '\0')},
        {"e0E1", "\xE0\xE1"},
        {"7fFf20", "\x7F\xFF "},
    };
    for (const auto& c : cases) {
        const auto got = HexToBytes(c.hex);
        ASSERT_TRUE(got.ok()) << c.hex << ": " << got.problem;
        EXPECT_EQ(got.bytes, c.bytes) << c.hex;
    }
    EXPECT_EQ(BytesToHex("\xE0\xE1 1"), "E0E12031");
    EXPECT_EQ(BytesToHex(std::string("\x00\xAB\xff", 3)), "00ABFF");
}

TEST(Hex, RejectsOddLengthsAndNonDigits) {
    const std::string bad[] = {"E", "E0E", "G0", "E0 E1", "0x", "E0\xD7\x90", "E0-", " E0"};
    for (const auto& s : bad) {
        const auto got = HexToBytes(s);
        EXPECT_FALSE(got.ok()) << s;
        EXPECT_NE(got.problem.find("invalid hex"), std::string::npos) << got.problem;
    }
}

TEST(StoredHex, KeptCharactersAsEscapesBetweenBytes) {
    struct Case { std::string hex; std::u16string text; std::string written; };
    const Case cases[] = {
        {"", u"", ""},
        {"E0e1", u"\u05D0\u05D1", "E0E1"},
        {"\\u{d8}3230", u"\u00D820", "\\u{00D8}3230"},
        {"E0\\u{1D400}20", u"\u05D0\U0001D400 ", "E0\\u{1D400}20"},
        {"\\u{D800}\\u{dc00}", u"\U00010000", "\\u{10000}"},  // two surrogates read apart make a pair
        {"\\u{DC00}41", std::u16string(1, u'\xDC00') + u"A", "\\u{DC00}41"},
        {"\\u{41}", u"A", "41"},  // a character with a byte is written as the byte
    };
    for (const auto& c : cases) {
        const auto got = HexToStored(c.hex);
        ASSERT_TRUE(got.ok()) << c.hex << ": " << got.problem;
        EXPECT_EQ(got.text, c.text) << c.hex;
        EXPECT_EQ(StoredToHex(c.text), c.written) << c.hex;
    }
}

TEST(StoredHex, RejectsBadEscapesAndOddBytes) {
    const std::string bad[] = {"\\u{}", "\\u{110000}", "\\u{1234567}", "\\u{12", "\\u{G}", "\\u12", "E\\u{41}0",
                               "E0\\u{41}E", "E0X1"};
    for (const auto& s : bad) {
        const auto got = HexToStored(s);
        EXPECT_FALSE(got.ok()) << s;
        EXPECT_NE(got.problem.find("invalid hex"), std::string::npos) << got.problem;
    }
    EXPECT_EQ(HexToStored("E0X1").problem, "invalid hex: character 3 is not a hex digit");
}

}  // namespace
}  // namespace lumo::cli
