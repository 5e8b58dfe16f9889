#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "codec/utf8.h"
#include "dxf/convert.h"
#include "dxf/group_reader.h"
#include "dxf/scan.h"
#include "support/dxf_drawings.h"
#include "support/temp_files.h"

namespace lumo::dxf {
namespace {

using test::Drawing;

// A font definition file of its own: HEBKEYS is a Dos English font, HEBDOS a Dos Hebrew one.
class DrawingConversion : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteBytes(folder_.path() / "HebFonts.txt", "[Fonts]\nHEBKEYS=DosEnglish\nHEBDOS=DosHebrew\n");
        fonts_ = std::make_unique<TfrmFonts>(TfrmFonts::DefinitionFile{folder_.path() / "HebFonts.txt"});
    }

    ConvertSummary Convert(const std::string& in, std::string& out, ConvertOptions options = {}) {
        std::istringstream input(in);
        std::ostringstream output;
        const ConvertSummary s = ConvertDrawing(input, [&]() -> std::ostream& { output.str(""); return output; }, *fonts_, options);
        out = output.str();
        return s;
    }

    test::TempFolder folder_;
    std::unique_ptr<TfrmFonts> fonts_;
};

// The lines that differ, as "number: before -> after".
std::vector<std::string> ChangedLines(const std::string& a, const std::string& b) {
    std::vector<std::string> changed;
    std::istringstream x(a), y(b);
    std::string l, m;
    for (int n = 1; std::getline(x, l) && std::getline(y, m); ++n) {
        if (l != m) changed.push_back(std::to_string(n) + ": " + l + " -> " + m);
    }
    return changed;
}

TEST_F(DrawingConversion, OnlyTheConvertedStringsAndTheRetargetedFontsChange) {
    const std::string in = Drawing("AC1015", "ANSI_1255",
                                   {"  0", "TEXT", "  5", "2A", "  1", "iukx", "  7", "KEYS",  // "salon" on its Latin keys
                                    "  0", "TEXT", "  5", "2B", "  1", "Plain", "  7", "ROMAN",
                                    "  0", "TEXT", "  5", "2C", "  1", "ABC 12", "  7", "KEYS"});
    std::string out;
    const ConvertSummary s = Convert(in, out);
    EXPECT_EQ(s.styles, (std::vector<std::u16string>{u"KEYS", u"DOS"}));
    EXPECT_EQ(s.texts, 1u);
    EXPECT_TRUE(s.changed);
    // Line numbers as the file has them; the line ends stay CR LF (getline keeps the CR).
    EXPECT_EQ(ChangedLines(in, out), (std::vector<std::string>{
                                         "32: hebkeys.shx\r -> arial.ttf\r",
                                         "34: hebbig.shx\r -> \r",
                                         "44: hebdos\r -> arial.ttf\r",
                                         "68: iukx\r -> \xF1\xEC\xE5\xEF\r",
                                     }));
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), std::count(in.begin(), in.end(), '\n'));
    EXPECT_EQ(std::count(out.begin(), out.end(), '\r'), std::count(in.begin(), in.end(), '\r'));
}

TEST_F(DrawingConversion, LogicalTextInEachEncodingAndTheStylesKeepTheirFonts) {
    const std::pair<std::string_view, std::string> cases[] = {
        {"AC1015", "\xF1\xEC\xE5\xEF"},          // Windows-1255 bytes
        {"AC1032", "סלון"},                      // UTF-8
        {"AC1009", "\\U+05E1\\U+05DC\\U+05D5\\U+05DF"},  // escapes where the code page has no Hebrew
    };
    for (const auto& [version, expected] : cases) {
        const std::string in = Drawing(version, version == "AC1009" ? "ANSI_1252" : "ANSI_1255",
                                       {"  0", "TEXT", "  5", "2A", "  1", "iukx", "  7", "keys"}, "\n");
        std::string out;
        ConvertOptions options;
        options.target = ConvertTarget::Logical;
        Convert(in, out, options);
        EXPECT_EQ(ChangedLines(in, out), (std::vector<std::string>{"68: iukx -> " + expected})) << version;
    }
}

TEST_F(DrawingConversion, ALongMultilineTextIsWrittenInPiecesOfTheCadProgramsSize) {
    // 300 DOS Hebrew letters (bytes of Windows-1255 0x80..) in two groups, codes between them.
    std::string body = "{\\fArial;";
    for (int i = 0; i < 150; ++i) body += "\x80\x81";
    body += "}\\P%%c";
    const std::string first = body.substr(0, 250), last = body.substr(250);
    const std::string in = Drawing("AC1015", "ANSI_1255", {"  0", "MTEXT", "  5", "2A", "  3", first, "  1", last, "  7", "DOS"});
    std::string out;
    ConvertOptions options;
    options.target = ConvertTarget::Logical;
    EXPECT_EQ(Convert(in, out, options).texts, 1u);
    std::string decoded;
    std::istringstream scan(out);
    ScanDrawing(scan, *fonts_, [&](const ScannedText& t) { decoded = Utf16ToUtf8(t.stored); });
    std::string expected = "{\\fArial;";
    for (int i = 0; i < 150; ++i) expected += "בא";  // visual order read back to front
    EXPECT_EQ(decoded, expected + "}\\P%%c");
    // 9 + 300 + 6 characters: a piece of 250 in the 3 group the drawing had, 65 in its 1 group.
    const std::size_t three = out.find("  3\r\n{\\fArial;\xE1\xE0");
    ASSERT_NE(three, std::string::npos);
    const std::size_t one = three + 5 + 250;
    EXPECT_EQ(out.substr(one, 7), "\r\n  1\r\n");
    const std::size_t end = out.find("\r\n", one + 7);
    EXPECT_EQ(end - (one + 7), 65u);
    EXPECT_EQ(out.substr(end, 12), "\r\n  7\r\nDOS\r\n");
}

TEST_F(DrawingConversion, ADrawingWithNothingToConvertIsCopiedByteForByte) {
    for (const auto target : {ConvertTarget::TrueType, ConvertTarget::Logical}) {
        const std::string in = Drawing("AC1032", "", {"  0", "TEXT", "  5", "2A", "  1", "Plain עברית", "  7", "ROMAN"}, "\n") + "\n\n";
        std::string out;
        ConvertOptions options;
        options.target = target;
        options.styles = {u"ROMAN"};
        EXPECT_THROW(Convert(in, out, options), std::runtime_error);  // asked for, but of no known form
        options.styles.clear();
        std::string withStyle = in;
        withStyle.replace(withStyle.find("hebkeys.shx"), 11, "romans2.shx");
        withStyle.replace(withStyle.find("hebdos"), 6, "romanc");
        const ConvertSummary s = Convert(withStyle, out, options);
        EXPECT_EQ(out, withStyle);
        EXPECT_FALSE(s.changed);
        EXPECT_TRUE(s.styles.empty());
    }
}

TEST_F(DrawingConversion, ATextTheConversionsCannotCarryIsKeptAndItsStyleKeepsItsFont) {
    // Ø has no byte in Windows-1255, through which the conversions pass.
    const std::string in = Drawing("AC1032", "", {"  0", "TEXT", "  5", "2A", "  1", "iukx Ø", "  7", "KEYS",
                                                   "  0", "TEXT", "  5", "2B", "  1", "iukx", "  7", "KEYS"});
    std::string out;
    ConvertOptions options;
    options.styles = {u"keys", u"nowhere"};
    options.target = ConvertTarget::Logical;
    ConvertSummary s = Convert(in, out, options);
    EXPECT_EQ(s.texts, 1u);
    EXPECT_EQ(s.kept, 1u);
    EXPECT_EQ(s.notes, (std::vector<std::string>{"line 59: TEXT 2A kept as stored: it holds a character its style's form cannot have",
                                                 "style nowhere is not in the drawing"}));
    EXPECT_EQ(ChangedLines(in, out), (std::vector<std::string>{"72: iukx\r -> סלון\r"}));

    // In a new TrueType font the text left in its old form would show wrong: the style keeps
    // its font and every text.
    options.target = ConvertTarget::TrueType;
    s = Convert(in, out, options);
    EXPECT_EQ(out, in);
    EXPECT_EQ(s.texts, 0u);
    EXPECT_EQ(s.kept, 2u);
    EXPECT_TRUE(s.styles.empty());
    EXPECT_EQ(s.notes[0], "style KEYS keeps its font and every text as stored: line 59: TEXT 2A: it holds a character its "
                          "style's form cannot have");
}

TEST_F(DrawingConversion, ACharacterOfNoByteInAWindowsFormIsTheDraftersOwnAndCarried) {
    // A "ZOVRIN" font stores Windows-1255 in visual order: the diameter sign beside it is text the
    // drafter typed, converted with the rest.
    std::string in = Drawing("AC1032", "", {"  0", "TEXT", "  5", "2A", "  1", "20Ø ןולס", "  7", "KEYS"});
    in.replace(in.find("hebkeys.shx"), 11, "zovrin.shx");
    std::string out;
    ConvertOptions options;
    options.styles = {u"keys"};
    options.target = ConvertTarget::Logical;
    const ConvertSummary s = Convert(in, out, options);
    EXPECT_EQ(s.texts, 1u);
    EXPECT_EQ(s.kept, 0u);
    EXPECT_EQ(ChangedLines(in, out), (std::vector<std::string>{"64: 20Ø ןולס\r -> סלון20Ø \r"}));
}

TEST_F(DrawingConversion, ATrueTypeFormTheAddInReadsOtherwiseIsWrittenAndTold) {
    // "12 salon": the TrueType form moves the number, for the add-in's reading too.
    const std::string in = Drawing("AC1015", "ANSI_1255", {"  0", "TEXT", "  5", "2A", "  1", "iukx 12", "  7", "KEYS"}, "\n");
    std::string out;
    const ConvertSummary s = Convert(in, out);
    EXPECT_EQ(s.texts, 1u);
    EXPECT_EQ(s.kept, 0u);
    ASSERT_EQ(s.notes.size(), 1u);
    EXPECT_TRUE(s.notes[0].starts_with("line 63: TEXT 2A: the add-in reads its TrueType form as \"")) << s.notes[0];
}

TEST_F(DrawingConversion, AMalformedDrawingThrowsNamingTheLine) {
    std::string in = Drawing("AC1015", "ANSI_1255", {"  0", "TEXT", "  1", "iukx", "  7", "KEYS"}, "\n");
    in.resize(in.find("  0\nENDSEC\n  0\nEOF"));
    std::string out;
    try {
        Convert(in, out);
        FAIL();
    } catch (const DxfError& e) {
        EXPECT_EQ(std::string(e.what()), "line 68: the file ends inside its ENTITIES section (opened at line 59): it is cut short");
    }
}

}  // namespace
}  // namespace lumo::dxf
