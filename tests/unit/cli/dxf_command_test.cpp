#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/lumo_cli.h"
#include "support/dxf_drawings.h"
#include "support/temp_files.h"

namespace lumo::cli {
namespace {

namespace fs = std::filesystem;
using test::Drawing;

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

RunResult Lumo(std::vector<std::string> args) {
    std::istringstream in;
    std::ostringstream out, err;
    const int status = RunLumo(args, in, out, err);
    return {status, out.str(), err.str()};
}

std::string Utf8(const fs::path& p) {
    const auto s = p.u8string();
    return std::string(s.begin(), s.end());
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A folder with a font definition file and drawings: two with a Dos English text ("salon" on its
// Latin keys), one below in a folder of its own, one cut short, and a file that is no drawing.
class DxfBatch : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteBytes(root() / "HebFonts.txt", "[Fonts]\nHEBKEYS=DosEnglish\n");
        fs::create_directories(root() / "plans" / "old");
        test::WriteBytes(root() / "plans" / "a.dxf", kGood);
        test::WriteBytes(root() / "plans" / "B.DXF", kGood);
        test::WriteBytes(root() / "plans" / "old" / "c.dxf", kGood);
        test::WriteBytes(root() / "plans" / "cut.dxf", kGood.substr(0, kGood.size() / 2));
        test::WriteBytes(root() / "plans" / "notes.txt", "not a drawing");
    }
    const fs::path& root() const { return folder_.path(); }
    std::string fonts() const { return Utf8(root() / "HebFonts.txt"); }

    const std::string kGood = Drawing("AC1015", "ANSI_1255", {"  0", "TEXT", "  5", "2A", "  1", "iukx", "  7", "KEYS"});
    test::TempFolder folder_;
};

TEST_F(DxfBatch, AFolderConvertsInParallelGoesOnPastABadFileAndReports) {
    const fs::path out = root() / "out";
    const auto r = Lumo({"dxf", "convert", "--fonts", fonts(), "--to", "truetype", "--recursive", "-j", "3", "--out-dir", Utf8(out),
                         "--report", Utf8(root() / "report.csv"), Utf8(root() / "plans")});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(Contains(r.err, "cut.dxf: line ")) << r.err;
    EXPECT_TRUE(Contains(r.err, "nothing was written")) << r.err;
    for (const fs::path& name : {fs::path("a.dxf"), fs::path("B.DXF"), fs::path("old") / "c.dxf"}) {
        const std::string converted = test::ReadBytes(out / name);
        EXPECT_TRUE(Contains(converted, "arial.ttf")) << name;
        EXPECT_TRUE(Contains(converted, "\xF1\xEC\xE5\xEF")) << name;
    }
    EXPECT_FALSE(fs::exists(out / "cut.dxf"));
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 3);  // nothing left behind
    EXPECT_EQ(test::ReadBytes(root() / "plans" / "a.dxf"), kGood);
    // The files in the order they were named (a folder's in name order), whichever ended first.
    const fs::path plans = root() / "plans";
    EXPECT_EQ(r.out, Utf8(plans / "B.DXF") + " -> " + Utf8(out / "B.DXF") + ": 1 text converted in style KEYS\n" +
                         Utf8(plans / "a.dxf") + " -> " + Utf8(out / "a.dxf") + ": 1 text converted in style KEYS\n" +
                         Utf8(plans / "old" / "c.dxf") + " -> " + Utf8(out / "old" / "c.dxf") + ": 1 text converted in style KEYS\n");
    const std::string report = test::ReadBytes(root() / "report.csv");
    EXPECT_TRUE(report.starts_with("file,styles,texts converted,errors\r\n" + Utf8(plans / "B.DXF") + ",KEYS,1,\r\n")) << report;
    EXPECT_TRUE(Contains(report, Utf8(plans / "cut.dxf") + ",,0,line ")) << report;
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 5);
}

TEST_F(DxfBatch, InPlaceKeepsTheOldFileBesideAndLeavesAFileWithNothingToConvert) {
    const fs::path a = root() / "plans" / "a.dxf";
    const std::string plain = Drawing("AC1015", "ANSI_1255", {"  0", "TEXT", "  1", "Plain", "  7", "ROMAN"});
    test::WriteBytes(root() / "plain.dxf", plain);
    const auto r = Lumo({"dxf", "convert", "--fonts", fonts(), "--to=logical", "--in-place", Utf8(a), Utf8(root() / "plain.dxf")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadBytes(root() / "plans" / "a.dxf.bak"), kGood);
    EXPECT_TRUE(Contains(test::ReadBytes(a), "\r\n\xF1\xEC\xE5\xEF\r\n"));
    EXPECT_EQ(test::ReadBytes(root() / "plain.dxf"), plain);
    EXPECT_FALSE(fs::exists(root() / "plain.dxf.bak"));
    EXPECT_TRUE(Contains(r.out, "plain.dxf: nothing to convert, left as it is\n")) << r.out;
}

TEST_F(DxfBatch, ScanListsStylesAndTextsAsATableOrAsJson) {
    const std::string a = Utf8(root() / "plans" / "a.dxf");
    const auto table = Lumo({"dxf", "scan", "--fonts", fonts(), a});
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.out, a + ": AC1015, ANSI_1255; 1 text, 1 in Hebrew\n"
                             "\n"
                             "style  font         form        backward  texts  hebrew\n"
                             "KEYS   hebkeys.shx  DosEnglish  no        1      1\n"
                             "DOS    hebdos       unknown     no        0      0\n"
                             "ROMAN  romans.shx   unknown     no        0      0\n"
                             "\n"
                             "handle  entity  where  layer  style  stored  text\n"
                             "2A      TEXT    model         KEYS   iukx    סלון\n"
                             "\n");
    const auto json = Lumo({"dxf", "scan", "--json", "--fonts", fonts(), "--report", Utf8(root() / "r.csv"), a,
                            Utf8(root() / "plans" / "cut.dxf"), Utf8(root() / "missing.dxf")});
    EXPECT_EQ(json.status, 1);
    std::istringstream lines(json.out);
    std::string first, second, third;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    EXPECT_TRUE(Contains(first, "\"styles\":[{\"name\":\"KEYS\",\"font\":\"hebkeys.shx\",\"form\":\"DosEnglish\",\"backward\":false,"
                                "\"defined\":true,\"texts\":1,\"hebrew\":1}")) << first;
    EXPECT_TRUE(Contains(first, "\"entities\":[{\"handle\":\"2A\",\"entity\":\"TEXT\",\"where\":\"model\",\"layer\":\"\","
                                "\"style\":\"KEYS\",\"line\":63,\"stored\":\"iukx\",\"text\":\"סלון\",\"hebrew\":true,\"exact\":true}]}"))
        << first;
    EXPECT_TRUE(Contains(second, "cut.dxf\",\"error\":\"line ")) << second;
    EXPECT_TRUE(Contains(third, "missing.dxf\",\"error\":\"there is no such file\"}")) << third;
    EXPECT_TRUE(Contains(test::ReadBytes(root() / "r.csv"), "file,styles,hebrew texts,errors\r\n" + a + ",KEYS,1,\r\n"));

    // A font the definitions do not list: the form its texts read best in, guessed.
    test::WriteBytes(root() / "none.txt", "[Fonts]\n");
    const auto guessed = Lumo({"dxf", "scan", "--fonts", Utf8(root() / "none.txt"), a});
    EXPECT_TRUE(Contains(guessed.out, "KEYS   hebkeys.shx  unknown (guess DosEnglish")) << guessed.out;
    EXPECT_TRUE(Contains(guessed.out, "DOS    hebdos       unknown  ")) << guessed.out;  // no text to go by
}

TEST(DxfArguments, BadCommandLinesExitTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"dxf"}, "dxf needs a command"},
        {{"dxf", "draw"}, "unknown dxf command 'draw'"},
        {{"dxf", "scan"}, "needs a DXF file or a folder"},
        {{"dxf", "scan", "--to", "logical", "a.dxf"}, "unknown option '--to'"},
        {{"dxf", "convert", "a.dxf", "b.dxf"}, "needs --to truetype or --to logical"},
        {{"dxf", "convert", "--to", "unicode", "a.dxf", "b.dxf"}, "unknown form 'unicode'"},
        {{"dxf", "convert", "--to", "logical", "--font", "arial.ttf", "a.dxf", "b.dxf"}, "--font goes with --to truetype"},
        {{"dxf", "convert", "--to", "truetype", "--font", "hebrew.shx", "a.dxf", "b.dxf"}, "no TrueType font to the add-in"},
        {{"dxf", "convert", "--to", "truetype", "a.dxf"}, "needs IN.dxf and OUT.dxf"},
        {{"dxf", "convert", "--to", "truetype", "--in-place", "--out-dir", "x", "a.dxf"}, "not both"},
        {{"dxf", "convert", "--to", "truetype", "--in-place"}, "needs DXF files or folders"},
        {{"dxf", "scan", "-j", "0", "a.dxf"}, "-j needs a number"},
        {{"dxf", "scan", "--jobs", "many", "a.dxf"}, "-j needs a number"},
    };
    for (const auto& c : cases) {
        const auto r = Lumo(c.args);
        EXPECT_EQ(r.status, 2) << testing::PrintToString(c.args);
        EXPECT_TRUE(Contains(r.err, c.message)) << testing::PrintToString(c.args) << "\n" << r.err;
    }
}

TEST(DxfArguments, TheOutputNeverOverwritesTheInput) {
    test::TempFolder folder;
    const fs::path a = folder.path() / "a.dxf";
    const std::string drawing = Drawing("AC1015", "ANSI_1255", {});
    test::WriteBytes(a, drawing);
    const auto r = Lumo({"dxf", "convert", "--to", "logical", Utf8(a), Utf8(folder.path() / "." / "a.dxf")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.err, "use --in-place")) << r.err;
    EXPECT_EQ(test::ReadBytes(a), drawing);
}

}  // namespace
}  // namespace lumo::cli
