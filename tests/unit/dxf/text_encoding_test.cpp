#include <gtest/gtest.h>

#include <string>

#include "codec/utf8.h"
#include "dxf/text_encoding.h"

namespace lumo::dxf {
namespace {

std::u16string U(std::string_view utf8) { return *Utf8ToUtf16(utf8); }

TEST(TextEncoding, TheVersionAndCodePageSayHowStringsAreStored) {
    struct Case {
        std::string_view version, codePage;
        TextEncoding::Kind kind;
        std::string_view name;
    };
    const Case cases[] = {
        {"AC1009", "ANSI_1252", TextEncoding::Kind::Windows1252, "ANSI_1252"},
        {"AC1015", "ansi_1255", TextEncoding::Kind::Windows1255, "ansi_1255"},
        {"AC1018", "", TextEncoding::Kind::Windows1255, "ANSI_1255"},  // a file that names none
        {"AC1021", "ANSI_1252", TextEncoding::Kind::Utf8, "UTF-8"},
        {"AC1032", "ANSI_1255", TextEncoding::Kind::Utf8, "UTF-8"},
        {"", "ISO8859-1", TextEncoding::Kind::Latin1, "ISO8859-1"},
        {"AC1015", "ANSI_1251", TextEncoding::Kind::Unknown, "ANSI_1251"},
    };
    for (const Case& c : cases) {
        const TextEncoding e = TextEncoding::For(c.version, c.codePage);
        EXPECT_EQ(e.kind(), c.kind) << c.version << " " << c.codePage;
        EXPECT_EQ(e.name(), c.name);
    }
}

TEST(TextEncoding, EscapesAreReadAsTheCadProgramReadsThem) {
    const TextEncoding cp1252 = TextEncoding::For("AC1009", "ANSI_1252");
    struct Case {
        std::string stored;
        bool multiline;
        std::u16string text;
        bool exact;
    };
    const Case cases[] = {
        {"\\U+05D0\\U+05d1 1", false, U("אב 1"), true},
        {"a\\U+05G0", false, u"a\\U+05G0", true},
        {"\\U+05D", false, u"\\U+05D", true},
        {"\\\\U+05D0", true, u"\\\\U+05D0", true},       // an escaped backslash in a multiline text
        {"\\\\U+05D0", false, U("\\א"), true},            // a single-line text has no such escape
        {"x\\M+1A4A2y", false, u"x\\M+1A4A2y", false},   // a double-byte character lumo does not read
        {"\x80\x8A\xE0", false, u"\u20AC\u0160\u00E0", true},
    };
    for (const Case& c : cases) {
        const TextEncoding::Decoded d = cp1252.Decode(c.stored, c.multiline);
        EXPECT_EQ(d.text, c.text) << c.stored;
        EXPECT_EQ(d.exact, c.exact) << c.stored;
    }
}

TEST(TextEncoding, EveryByteOfACodePageReadsAndWritesAsItself) {
    for (const auto* page : {"ANSI_1252", "ANSI_1255", "ISO8859-1"}) {
        const TextEncoding e = TextEncoding::For("AC1015", page);
        for (int b = 1; b < 256; ++b) {
            const std::string byte(1, static_cast<char>(b));
            const auto d = e.Decode(byte, false);
            ASSERT_TRUE(d.exact);
            ASSERT_EQ(d.text.size(), 1u);
            EXPECT_EQ(e.Encode(d.text), byte) << page << " " << b;
        }
    }
}

TEST(TextEncoding, WhatACodePageCannotHoldIsWrittenAsAnEscape) {
    EXPECT_EQ(TextEncoding::For("AC1015", "ANSI_1255").Encode(U("אב €x")), "\xE0\xE1 \x80x");
    EXPECT_EQ(TextEncoding::For("AC1009", "ANSI_1252").Encode(U("אב é")), "\\U+05D0\\U+05D1 \xE9");
    EXPECT_EQ(TextEncoding::For("AC1015", "ANSI_1255").Encode(U("Ø")), "\\U+00D8");
    EXPECT_EQ(TextEncoding::For("AC1032", "").Encode(U("אב Ø")), "אב Ø");
}

TEST(TextEncoding, BytesItCannotReadAreShownButMarked) {
    const auto utf8 = TextEncoding::For("AC1032", "").Decode("ab\xE0", false);
    EXPECT_FALSE(utf8.exact);
    EXPECT_EQ(utf8.text, u"ab\u00E0");
    const auto unknown = TextEncoding::For("AC1015", "ANSI_1251").Decode("ab\xE0", false);
    EXPECT_FALSE(unknown.exact);
    EXPECT_TRUE(TextEncoding::For("AC1015", "ANSI_1251").Decode("abc", false).exact);
}

}  // namespace
}  // namespace lumo::dxf
