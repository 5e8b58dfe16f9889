#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_files.h"
#include "storage/ini_file.h"

namespace lumo::storage {
namespace {

using namespace std::string_literals;
using lumo::test::FileNames;
using lumo::test::ReadBytes;
using lumo::test::TempFolder;
using lumo::test::WriteBytes;

std::vector<std::string> Keys(const IniDocument& doc, std::string_view section) { return doc.KeyNames(section); }

TEST(IniReader, ReadsLinesAsThePrivateProfileReadersDo) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> keys;      // of section "S"
        std::string valueOfA;               // value of key "a" in "S" ("<none>" when missing)
    };
    const Case cases[] = {
        {"blanks around key and value", "[S]\r\n \t a \t= \t x y \t\r\n", {"a"}, "x y"},
        {"blanks around the line and the name", "  [ s ]  \na=1\n", {"a"}, "1"},
        {"value split at the first =", "[S]\na==b=c\n", {"a"}, "=b=c"},
        {"matching quotes dropped", "[S]\na=\"x\"\n", {"a"}, "x"},
        {"single quotes too", "[S]\na= 'x y' \n", {"a"}, "x y"},
        {"unmatched quotes kept", "[S]\na=\"x'\n", {"a"}, "\"x'"},
        {"a lone quote kept", "[S]\na=\"\n", {"a"}, "\""},
        {"case-blind section and key", "[s]\nA=1\n", {"A"}, "1"},
        {"first duplicate key wins", "[S]\na=1\nA=2\nb=3\na=4\n", {"a", "b"}, "1"},
        {"first duplicate section wins", "[S]\na=1\n[T]\n[s]\na=2\nc=3\n", {"a"}, "1"},
        {"keys before any section belong to none", "a=0\n[S]\nb=1\n", {"b"}, "<none>"},
        {"comment lines are no keys", "[S]\n;a=1\n  ; b=2\n", {}, "<none>"},
        {"a line without = is no key", "[S]\na\nb=2\n", {"b"}, "<none>"},
        {"an empty key is not listed", "[S]\n=x\n = y\na=1\n", {"a"}, "1"},
        {"section name up to the last ]", "[S]x]\na=1\n[S] ; note\nb=2\n", {"b"}, "<none>"},
        {"[ without ] is an ordinary line", "[S]\n[a=1\n", {"[a"}, "<none>"},
        {"empty value", "[S]\na=\n", {"a"}, ""},
        {"LF line ends", "[S]\na=1\nb=2", {"a", "b"}, "1"},
        {"CR-only line ends", "[S]\ra=1\rb=2\r", {"a", "b"}, "1"},
        {"mixed line ends, no final line end", "[S]\r\na=1\rb=2\n\nc=3", {"a", "b", "c"}, "1"},
        {"UTF-8 byte-order mark skipped", "\xEF\xBB\xBF[S]\r\na=1\r\n", {"a"}, "1"},
        {"a mark later on is text", "[S]\n\xEF\xBB\xBF" "a=1\n", {"\xEF\xBB\xBF" "a"}, "<none>"},
        {"DOS end-of-file mark is a blank", "[S]\na=1\x1A\n\x1A", {"a"}, "1"},
        {"Windows-1255 bytes kept", "[S]\n\xE0\xE1=\xF9\xFA\n", {"\xE0\xE1"}, "<none>"},
        {"NUL bytes are ordinary bytes", "[S]\na\0b=1\n"s, {"a\0b"s}, "<none>"},
        {"missing section", "[T]\na=1\n", {}, "<none>"},
        {"empty text", "", {}, "<none>"},
    };
    for (const auto& c : cases) {
        const IniDocument doc(c.text);
        EXPECT_EQ(Keys(doc, "S"), c.keys) << c.what;
        EXPECT_EQ(doc.ReadString("S", "a", "<none>"), c.valueOfA) << c.what;
    }
}

TEST(IniReader, ReadsIntegersOrTheDefault) {
    struct Case { const char* value; std::int32_t expected; };
    const Case cases[] = {
        {"12", 12}, {"-1", -1}, {"+7", 7}, {" 5 ", 5}, {"$1F", 31}, {"0x10", 16}, {"0XfF", 255},
        {"-$10", -16}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"$FFFFFFFF", -1},
        // Not numbers, or too large: the default.
        {"2147483648", 99}, {"$100000000", 99}, {"", 99}, {"-", 99}, {"$", 99}, {"1x", 99},
        {"1 2", 99}, {"0x", 99}, {"12abc", 99}, {"1.5", 99},
    };
    for (const auto& c : cases) {
        const IniDocument doc(std::string("[S]\nn=") + c.value + "\n");
        EXPECT_EQ(doc.ReadInteger("S", "n", 99), c.expected) << c.value;
    }
    EXPECT_EQ(IniDocument("[S]\n").ReadInteger("S", "n", 99), 99);
}

TEST(IniWriter, ReplacesOnlyTheFirstSectionOfThatName) {
    const std::vector<IniEntry> rows{{"A", "1"}, {"B", "2"}};
    struct Case { const char* what; std::string before; std::string after; };
    const Case cases[] = {
        {"empty text", "", "[F]\r\nA=1\r\nB=2\r\n"},
        {"section missing: appended after a line end",
         "; c\n[X]\nk=v", "; c\n[X]\nk=v\r\n[F]\r\nA=1\r\nB=2\r\n"},
        {"section missing, text ends with CR", "[X]\rk=v\r", "[X]\rk=v\r[F]\r\nA=1\r\nB=2\r\n"},
        {"only a byte-order mark", "\xEF\xBB\xBF", "\xEF\xBB\xBF[F]\r\nA=1\r\nB=2\r\n"},
        {"in place, neighbours byte for byte",
         "\xEF\xBB\xBF; top\r\n[X]\nk=v\n[f]\rold=1\r; inside\nodd line\n\n; next\r\n[Y]\r\nq=w",
         "\xEF\xBB\xBF; top\r\n[X]\nk=v\n[F]\r\nA=1\r\nB=2\r\n\n; next\r\n[Y]\r\nq=w"},
        {"last section without final line end", "[X]\nk=v\n[F]\nold=1", "[X]\nk=v\n[F]\r\nA=1\r\nB=2\r\n"},
        {"empty section at the end", "[F]", "[F]\r\nA=1\r\nB=2\r\n"},
        {"later duplicate left alone", "[F]\nold=1\n[F]\nold=2\n", "[F]\r\nA=1\r\nB=2\r\n[F]\nold=2\n"},
    };
    for (const auto& c : cases) {
        const std::string out = IniDocument(c.before).WithSection("F", rows);
        EXPECT_EQ(out, c.after) << c.what;
        EXPECT_EQ(IniDocument(out).Entries("F").size(), 2u) << c.what;
    }
}

TEST(IniWriter, LineBreaksInKeysOrValuesCannotSplitALine) {
    const std::string out = IniDocument("[X]\nk=v\n").WithSection("F", {{"A\r\n[X]", "1\n[Y]"}});
    const IniDocument doc(out);
    EXPECT_EQ(doc.KeyNames("F"), std::vector<std::string>{"A  [X]"});
    EXPECT_EQ(doc.ReadString("F", "A  [X]", ""), "1 [Y]");
    EXPECT_EQ(doc.ReadString("X", "k", ""), "v");
}

TEST(IniWriter, ValuesReadBackAsGivenEvenWithBlanksOrQuotesAtTheEnds) {
    const std::vector<IniEntry> rows{{"a", " lead"}, {"b", "trail\t"}, {"c", "\"quoted\""}, {"d", "'x'"},
                                     {"e", "\"half"}, {"f", "\""}, {"g", "in \"the\" middle"}, {"h", ""}};
    const std::string out = IniDocument("").WithSection("F", rows);
    EXPECT_EQ(out, "[F]\r\na=\" lead\"\r\nb=\"trail\t\"\r\nc=\"\"quoted\"\"\r\nd=\"'x'\"\r\ne=\"half\r\nf=\"\r\n"
                   "g=in \"the\" middle\r\nh=\r\n");
    const IniDocument doc(out);
    for (const auto& r : rows) EXPECT_EQ(doc.Value("F", r.key), r.value) << r.key;
}

// Whether a value stood in quotes is read, and kept when its section is rewritten: the settings
// file tells the text "3" from the number 3 by them.
TEST(IniWriter, AQuotedValueStaysQuotedThroughARewrite) {
    const IniDocument doc("[S]\r\nbare=3\r\ndouble=\"3\"\r\nsingle='3'\r\n");
    EXPECT_FALSE(doc.Entry("S", "bare")->quoted);
    EXPECT_TRUE(doc.Entry("s", "DOUBLE")->quoted);
    EXPECT_EQ(doc.Entry("S", "single")->value, "3");
    EXPECT_EQ(doc.Entry("S", "missing"), std::nullopt);
    std::vector<IniEntry> entries = doc.Entries("S");
    entries.push_back({"marked", "4", true});
    EXPECT_EQ(doc.WithSection("S", entries), "[S]\r\nbare=3\r\ndouble=\"3\"\r\nsingle=\"3\"\r\nmarked=\"4\"\r\n");
}

class IniFileOnDisk : public ::testing::Test {
protected:
    TempFolder temp;
    std::filesystem::path file = temp.path() / "a.ini";
};

TEST_F(IniFileOnDisk, MissingFileReadsAsEmptyAndBindingCreatesNothing) {
    const IniFile ini(temp.path() / "no" / "such" / "a.ini");
    EXPECT_TRUE(ini.Read().Entries("F").empty());
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "no"));
}

TEST_F(IniFileOnDisk, RewriteReplacesTheExistingFileAndLeavesNoTemporaryFile) {
    WriteBytes(file, "[X]\nk=v\n[F]\nold=1\n");
    const IniFile ini(file);
    ini.WriteSection("F", {{"A", "1"}});
    EXPECT_EQ(ReadBytes(file), "[X]\nk=v\n[F]\r\nA=1\r\n");
    ini.WriteSection("F", {{"B", "2"}});  // over a file this process wrote itself
    EXPECT_EQ(ReadBytes(file), "[X]\nk=v\n[F]\r\nB=2\r\n");
    EXPECT_EQ(FileNames(temp.path()), std::vector<std::string>{"a.ini"});
}

TEST_F(IniFileOnDisk, RewriteKeepsWhatTheFileHoldsNowNotWhatItHeldWhenRead) {
    WriteBytes(file, "[F]\nA=1\n");
    const IniFile ini(file);
    const IniDocument early = ini.Read();
    WriteBytes(file, "[F]\nA=1\n[Added]\nx=y\n");
    ini.WriteSection("F", early.Entries("F"));
    EXPECT_EQ(ReadBytes(file), "[F]\r\nA=1\r\n[Added]\nx=y\n");
}

TEST_F(IniFileOnDisk, RewriteCreatesTheMissingFolders) {
    const auto deep = temp.path() / "one" / "two" / "a.ini";
    IniFile(deep).WriteSection("F", {{"A", "1"}});
    EXPECT_EQ(ReadBytes(deep), "[F]\r\nA=1\r\n");
}

TEST_F(IniFileOnDisk, FailuresNameTheFileAndLeaveWhatIsThere) {
    // A folder where the file should be: it cannot be read, so it must not be replaced.
    std::filesystem::create_directories(file / "inner");
    try {
        IniFile(file).WriteSection("F", {{"A", "1"}});
        FAIL() << "no error";
    } catch (const FileWriteError& e) {
        EXPECT_EQ(e.file(), file);
        EXPECT_NE(std::string(e.what()).find(file.filename().string()), std::string::npos) << e.what();
    }
    EXPECT_TRUE(std::filesystem::is_directory(file / "inner"));

    // A regular file where a folder should be: the folder cannot be created.
    WriteBytes(temp.path() / "plain", "x");
    EXPECT_THROW(IniFile(temp.path() / "plain" / "sub" / "a.ini").WriteSection("F", {}), FileWriteError);
    EXPECT_EQ(ReadBytes(temp.path() / "plain"), "x");
}

}  // namespace
}  // namespace lumo::storage
