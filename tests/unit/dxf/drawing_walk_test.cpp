#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "dxf/drawing_walk.h"

namespace lumo::dxf {
namespace {

// Joins lines with LF and ends the last one.
std::string Lines(std::initializer_list<std::string_view> lines, std::string_view end = "\n") {
    std::string s;
    for (const auto line : lines) (s += line) += end;
    return s;
}

// Everything the walker hands over, put back together, and the texts it found.
struct Collector final : DrawingHandler {
    std::string encoding;
    std::string bytes;
    std::vector<std::string> texts;  // kind, handle, style, where, stored string
    std::vector<std::string> styles;

    void Encoding(const TextEncoding& e) override { encoding = e.version() + " " + e.name(); }
    void Pass(const Group& g) override { (bytes += g.codeLine) += g.valueLine; }
    void Style(const Record& r, const StyleRecord& s) override {
        bytes += r.bytes();
        styles.push_back(std::string(s.name) + " " + std::string(s.fontFile) + " " + std::to_string(s.generation));
    }
    void Text(const Record& r, const TextEntity& t) override {
        bytes += r.bytes();
        texts.push_back(std::string(t.kind) + " " + std::string(t.handle) + " " + std::string(t.style) + " " + t.where + " [" +
                        t.StoredString(r) + "]");
    }
    void Rest(std::string_view b) override { bytes += b; }
};

Collector Walk(const std::string& file) {
    std::istringstream in(file);
    Collector c;
    WalkDrawing(in, c);
    return c;
}

const std::string kDrawing = Lines({
    "  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1015", "  9", "$DWGCODEPAGE", "  3", "ANSI_1255",
    "  0", "ENDSEC",
    "  0", "SECTION", "  2", "TABLES", "  0", "TABLE", "  2", "STYLE",
    "  0", "STYLE", "  2", "HEB", " 70", "     0", " 71", "     2", "  3", "hebrew.shx", "  4", "",
    "  0", "ENDTAB", "  0", "ENDSEC",
    "  0", "SECTION", "  2", "BLOCKS",
    "  0", "BLOCK", "  5", "20", "  2", "TITLE", "  3", "TITLE",
    "  0", "ATTDEF", "  5", "21", "  1", "dflt", "  2", "TAG", "  3", "prompt", "  7", "HEB",
    "  0", "ENDBLK", "  5", "22",
    "  0", "BLOCK", "  2", "*Paper_Space",
    "  0", "TEXT", "  5", "23", "  1", "on paper",
    "  0", "ENDBLK",
    "  0", "ENDSEC",
    "  0", "SECTION", "  2", "ENTITIES",
    // The string comes before the style, as the CAD program writes a text.
    "  0", "TEXT", "  5", "2A", "  8", "0", "  1", "iukx ", "  7", "HEB",
    "  0", "MTEXT", "  5", "2B", "  3", "first ", "  3", "second ", "  1", "last", "  7", "HEB",
    "  0", "TEXT", "  5", "2C", " 67", "     1", "  1", "paper",
    "  0", "LINE", "  5", "2D", "  1", "not a text",
    "  0", "ENDSEC",
    "  0", "EOF"});

TEST(DrawingWalk, FindsStylesAndTextsEverywhereAndHandsOverEveryByte) {
    const Collector bom = Walk("\xEF\xBB\xBF" + kDrawing);
    EXPECT_EQ(bom.bytes, "\xEF\xBB\xBF" + kDrawing);
    EXPECT_EQ(bom.texts.size(), 5u);
    const Collector c = Walk(kDrawing + "trailing\r\n\x1a");
    EXPECT_EQ(c.encoding, "AC1015 ANSI_1255");
    EXPECT_EQ(c.styles, (std::vector<std::string>{"HEB hebrew.shx 2"}));
    EXPECT_EQ(c.texts, (std::vector<std::string>{
                           "ATTDEF 21 HEB block TITLE [dflt]",
                           "TEXT 23 STANDARD paper [on paper]",
                           "TEXT 2A HEB model [iukx ]",
                           "MTEXT 2B HEB model [first second last]",
                           "TEXT 2C STANDARD paper [paper]",
                       }));
    EXPECT_EQ(c.bytes, kDrawing + "trailing\r\n\x1a");
}

TEST(DrawingWalk, ReadsTheSameThroughAWindowOfAnySizeAndKeepsLineEnds) {
    std::string crlf;
    for (const char c : kDrawing) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    const std::string longLine(5000, 'x');
    crlf.insert(crlf.find("iukx "), longLine);
    crlf.pop_back();  // the last line without its line end
    crlf.pop_back();
    for (const std::size_t window : {64u, 100u, 4096u, 1u << 20}) {
        std::istringstream in(crlf);
        Collector c;
        GroupReader reader(in, window);
        Group g;
        std::string copy;
        while (reader.Next(g)) (copy += g.codeLine) += g.valueLine;
        EXPECT_EQ(copy, crlf) << window;
        std::istringstream again(crlf);
        WalkDrawing(again, c);
        EXPECT_EQ(c.bytes, crlf) << window;
        std::string expected = "TEXT 2A HEB model [";
        (expected += longLine) += "iukx ]";
        EXPECT_EQ(c.texts[2], expected);
    }
}

TEST(DrawingWalk, MalformedFilesAreErrorsNamingTheLine) {
    struct Case {
        std::string file;
        std::size_t line;
        std::string message;
    };
    const std::string binary("AutoCAD Binary DXF\r\n\x1a\0\0\0", 25);
    const Case cases[] = {
        {Lines({"0", "SECTION", "2", "ENTITIES", "0"}), 5, "no value line"},
        {Lines({"0", "SECTION", "2", "ENTITIES", "X1", "value"}), 5, "the group code 'X1' is not a number"},
        {Lines({"0", "SECTION", "2", "ENTITIES", "", "value"}), 5, "the group code '' is not a number"},
        {Lines({"0", "SECTION", "2", "ENTITIES", "0", "TEXT", "1", "cut"}), 8, "inside its ENTITIES section (opened at line 1)"},
        {Lines({"0", "SECTION", "2", "ENTITIES", "0", "ENDSEC"}), 6, "without its end-of-file marker"},
        {Lines({"0", "SECTION", "2", "TABLES", "0", "SECTION", "2", "BLOCKS"}), 5, "a section begins inside the TABLES section"},
        {Lines({"0", "ENDSEC", "0", "EOF"}), 1, "ENDSEC outside any section"},
        {Lines({"0", "SECTION", "8", "ENTITIES"}), 3, "followed by its name"},
        {Lines({"0", "SECTION", "2", "ENTITIES", "0", "EOF"}), 5, "end-of-file marker comes inside the ENTITIES section"},
        {binary, 0, "binary DXF file"},
    };
    for (const Case& c : cases) {
        try {
            Walk(c.file);
            ADD_FAILURE() << "read: " << c.file;
        } catch (const DxfError& e) {
            EXPECT_EQ(e.line(), c.line) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            if (c.line > 0) {
                EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << e.what();
            }
        }
    }
}

}  // namespace
}  // namespace lumo::dxf
