#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "codec/cp1255.h"
#include "fonts/TfrmFonts.h"
#include "storage/file_store.h"
#include "support/hostile_files.h"
#include "support/temp_files.h"

namespace lumo {
namespace {

using namespace std::string_literals;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

const std::filesystem::path kFixture = std::filesystem::path(LUMO_FIXTURES_DIR) / "fonts" / "HebFonts.txt";

// The font list as "name=type" lines, row 1 first.
std::vector<std::string> Rows(const TfrmFonts& fonts) {
    std::vector<std::string> out;
    for (const auto& r : fonts.fontmaps.rows()) out.push_back(Narrow(r.name) + "=" + Narrow(r.type));
    return out;
}

std::vector<std::string> Narrowed(const std::vector<std::u16string>& v) {
    std::vector<std::string> out;
    for (const auto& s : v) out.push_back(Narrow(s));
    return out;
}

class FontDefinitions : public ::testing::Test {
protected:
    TempFolder temp;
    std::filesystem::path file = temp.path() / "HebFonts.txt";

    std::unique_ptr<TfrmFonts> Load(const std::string& bytes) {
        WriteBytes(file, bytes);
        return std::make_unique<TfrmFonts>(temp.path());
    }
};

TEST_F(FontDefinitions, LoadsFontsSortedWithTheFirstOfDuplicatesAndTheSymbolRecords) {
    const auto fonts = Load(ReadBytes(kFixture));
    EXPECT_EQ(fonts->Edit1, file);
    EXPECT_EQ(fonts->fontfile.path(), file);
    // "hebdos" and "HEBDOS" differ in case alone: the first one in the file stays.
    EXPECT_EQ(Narrowed(fonts->fontlist), (std::vector<std::string>{"ARIALHEB", "heb-r", "hebdos", "Iron", "odd"}));
    EXPECT_EQ(Rows(*fonts), (std::vector<std::string>{"ARIALHEB=Windows", "heb-r=dosenglishr", "hebdos=DosHebrew",
                                                      "Iron=DosEnglish", "odd=something"}));

    ASSERT_EQ(fonts->fontsyms.size(), 2u);
    EXPECT_EQ(fonts->fontsyms[0].name, u"hebsymb");
    ASSERT_NE(fonts->fontsyms[0].symb, nullptr);
    // -1 and 70000 keep their low 16 bits; "$1F" is hexadecimal; "junk" and missing keys give 0.
    EXPECT_EQ(fonts->fontsyms[0].symb->b, (std::array<std::uint16_t, 8>{12, 65535, 4464, 31, 0, 0, 0, 7}));
    // Section and key names match without regard to case.
    EXPECT_EQ(fonts->fontsyms[1].name, u"IronSym");
    EXPECT_EQ(fonts->fontsyms[1].symb->b, (std::array<std::uint16_t, 8>{16, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(FontDefinitions, MissingFolderGivesOneBlankRowAndCreatesNothing) {
    const auto folder = temp.path() / "Keltor" / "Lumo";
    const TfrmFonts fonts(folder);
    EXPECT_EQ(fonts.Edit1, folder / "HebFonts.txt");
    EXPECT_EQ(Rows(fonts), std::vector<std::string>{"="});
    EXPECT_TRUE(fonts.fontlist.empty());
    EXPECT_TRUE(fonts.fontsyms.empty());
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "Keltor"));
}

TEST_F(FontDefinitions, LookupFollowsTheNameRulesThenTheFirstMatchingRow) {
    auto fonts = Load(
        "[Fonts]\r\n"
        "HEBDOS=dosenglish\r\n"
        "hebdos=Windows\r\n"      // same name in another case: never consulted
        "ARIAL=DosEnglish\r\n"    // a .ttf font never reaches the list
        "ZOVRIN2=DosEnglish\r\n"  // reached only when a folder hides the prefix
        "tt=tRUEtYPE\r\n"
        "bogus=Nonsense\r\n"
        "blank=\r\n"
        "\xE0\xE1x=Windows\r\n");  // Hebrew letters in a font name
    struct Case { std::u16string fsname; fntType type; std::u16string font; };
    const Case cases[] = {
        {u"", fntType::TrueType, u""},
        {u"arial.ttf", fntType::TrueType, u"ARIAL"},
        {u"ARIAL.TTF", fntType::TrueType, u"ARIAL"},
        {u"C:\\Fonts\\Arial.TtF", fntType::TrueType, u"C:\\FONTS\\ARIAL"},
        {u"arial.shx", fntType::DosEnglish, u"ARIAL"},
        {u"zovrin2.shx", fntType::WindowsHeb, u"ZOVRIN2"},
        {u"Zovrin.ttf", fntType::WindowsHeb, u"ZOVRIN"},  // the prefix rule comes before .ttf
        {u"C:\\fonts\\zovrin2.shx", fntType::DosEnglish, u"C:\\FONTS\\ZOVRIN2"},
        {u"hebdos.shx", fntType::DosEnglish, u"HEBDOS"},
        {u"simplex.shx", fntType::DosHebrew, u"SIMPLEX"},  // the previous type does not linger
        {u"hebdos", fntType::DosEnglish, u"HEBDOS"},
        {u"hebdos.", fntType::DosEnglish, u"HEBDOS"},
        // A full stop in a folder starts no extension: the font has none and keeps its folder.
        {u"C:\\my.fonts\\hebdos", fntType::DosEnglish, u"C:\\MY.FONTS\\HEBDOS"},
        {u"C:\\x.ttf\\hebdos", fntType::DosEnglish, u"C:\\X.TTF\\HEBDOS"},
        {u"hebdos.shx.bak", fntType::DosHebrew, u"HEBDOS.SHX"},
        // A colon ends the folder too; a slash does not.
        {u"C:hebdos.shx", fntType::DosEnglish, u"C:HEBDOS"},
        {u"fonts/hebdos.shx", fntType::DosHebrew, u"FONTS/HEBDOS"},
        {u"tt.shx", fntType::TrueType, u"TT"},
        {u"bogus.shx", fntType::DosHebrew, u"BOGUS"},
        {u"blank.shx", fntType::DosHebrew, u"BLANK"},
        {u"C:\\fonts\\", fntType::TrueType, u"C:\\FONTS\\"},  // no file name
        {u"\u05D0\u05D1X.SHX", fntType::WindowsHeb, u"\u05D0\u05D1X"},
        // Only a..z change case.
        {u"c:\\\u00e9t\u05D0.shx", fntType::DosHebrew, u"C:\\\u00e9T\u05D0"},
    };
    for (const auto& c : cases) {
        fonts->SetFntType(c.fsname);
        EXPECT_EQ(fonts->cStType, c.type) << Narrow(c.fsname);
        EXPECT_EQ(fonts->cStFont, c.font) << Narrow(c.fsname);
    }
}

// The style context is the lookup above plus the backward flag, made as one value: whoever
// converts a style's texts gets the same context, and a context taken earlier comes back whole.
TEST_F(FontDefinitions, StyleContextIsOneValueFromTheFontFileAndTheGenerationFlag) {
    auto fonts = Load("[Fonts]\r\nHEBDOS=DosEnglish\r\nbogus=Nonsense\r\n");
    struct Case {
        std::u16string fontFile;
        std::int32_t flag;
        KeptFont kept;
        StyleContext expected;
    };
    const Case cases[] = {
        {u"c:\\fonts\\hebdos.shx", 0, KeptFont::LookupName,
         {fntType::DosEnglish, false, u"C:\\FONTS\\HEBDOS", FontTypeSource::Definition}},
        {u"c:\\fonts\\hebdos.shx", 2, KeptFont::AsGiven,
         {fntType::DosEnglish, true, u"c:\\fonts\\hebdos.shx", FontTypeSource::Definition}},
        {u"arial.ttf", 2, KeptFont::LookupName, {fntType::TrueType, true, u"ARIAL", FontTypeSource::NameRule}},
        {u"zovrin.shx", 4, KeptFont::AsGiven, {fntType::WindowsHeb, false, u"zovrin.shx", FontTypeSource::NameRule}},
        // The flag's bits: 6 is backward and upside down, so backward.
        {u"arial.ttf", 6, KeptFont::LookupName, {fntType::TrueType, true, u"ARIAL", FontTypeSource::NameRule}},
        {u"", 0, KeptFont::LookupName, {fntType::TrueType, false, u"", FontTypeSource::NameRule}},
        // Not listed, or listed with no type: the default type, and the context says so.
        {u"simplex.shx", 0, KeptFont::LookupName, {fntType::DosHebrew, false, u"SIMPLEX", FontTypeSource::Default}},
        {u"bogus.shx", 0, KeptFont::LookupName, {fntType::DosHebrew, false, u"BOGUS", FontTypeSource::Default}},
    };
    for (const auto& c : cases) {
        const StyleContext made = fonts->StyleFor(c.fontFile, c.flag, c.kept);
        EXPECT_EQ(made, c.expected) << Narrow(c.fontFile) << " flag " << c.flag;
        fonts->UseStyle(c.fontFile, c.flag, c.kept);
        EXPECT_EQ(fonts->Context(), c.expected) << Narrow(c.fontFile);
        EXPECT_EQ(fonts->cStType, c.expected.type);
        EXPECT_EQ(fonts->cStBack, c.expected.backward);
        EXPECT_EQ(fonts->cStFont, c.expected.font);
    }

    const StyleContext taken = fonts->StyleFor(u"hebdos.shx", 2, KeptFont::AsGiven);
    fonts->Restore(taken);
    fonts->UseStyle(u"arial.ttf", 0, KeptFont::LookupName);
    fonts->Restore(taken);
    EXPECT_EQ(fonts->Context(), taken);
    // SetFntType alone leaves the backward flag as it was.
    fonts->SetFntType(u"arial.ttf");
    EXPECT_TRUE(fonts->cStBack);
}

TEST_F(FontDefinitions, EmptyListLooksUpByTheNameRulesAlone) {
    TfrmFonts fonts(temp.path() / "none");
    fonts.SetFntType(u"hebdos.shx");
    EXPECT_EQ(fonts.cStType, fntType::DosHebrew);
    fonts.SetFntType(u"C:\\fonts\\");  // meets the blank row, whose empty value changes nothing
    EXPECT_EQ(fonts.cStType, fntType::TrueType);
}

TEST_F(FontDefinitions, ChangefntUpdatesOrAppendsRowsAndRewritesOnlyTheFontsSection) {
    const std::string original = ReadBytes(kFixture);
    auto fonts = Load(original);

    fonts->changefnt(u"C:\\Fonts\\iron.shx", fntType::WindowsHeb);   // row "Iron" keeps its name
    fonts->changefnt(u"simplex.shx", fntType::TrueType);            // appended after the last row
    fonts->changefnt(u"HEB-R", fntType::DosEnglishR);               // same value again
    EXPECT_EQ(Rows(*fonts), (std::vector<std::string>{"ARIALHEB=Windows", "heb-r=DosEnglishR", "hebdos=DosHebrew",
                                                      "Iron=Windows", "odd=something", "SIMPLEX=TrueType"}));
    fonts->SetFntType(u"iron.shx");
    EXPECT_EQ(fonts->cStType, fntType::WindowsHeb);

    // The old section ran from its header through "odd=something"; the blank line and the
    // comment after it lead into the next section and stay.
    const std::string oldFonts =
        "[Fonts]\r\nhebdos=DosHebrew\r\nARIALHEB=Windows\r\nIron=DosEnglish\r\nHEBDOS=TrueType\r\n"
        "heb-r=dosenglishr\r\nodd=something\r\n";
    const std::string newFonts =
        "[Fonts]\r\nARIALHEB=Windows\r\nheb-r=DosEnglishR\r\nhebdos=DosHebrew\r\nIron=Windows\r\n"
        "odd=something\r\nSIMPLEX=TrueType\r\n";
    const std::size_t at = original.find(oldFonts);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(ReadBytes(file), original.substr(0, at) + newFonts + original.substr(at + oldFonts.size()));

    // A new holder reads back the same list and the same symbol records.
    const TfrmFonts again(temp.path());
    EXPECT_EQ(Rows(again), Rows(*fonts));
    ASSERT_EQ(again.fontsyms.size(), 2u);
    EXPECT_EQ(again.fontsyms[0].symb->b, fonts->fontsyms[0].symb->b);
}

TEST_F(FontDefinitions, ChangefntOnAnEmptyListFillsTheBlankRowAndCreatesTheFolder) {
    const auto folder = temp.path() / "AppData" / "Keltor" / "Lumo";
    TfrmFonts fonts(folder);
    fonts.changefnt(u"iron.shx", fntType::WindowsHeb);
    EXPECT_EQ(Rows(fonts), std::vector<std::string>{"IRON=Windows"});
    EXPECT_EQ(ReadBytes(folder / "HebFonts.txt"), "[Fonts]\r\nIRON=Windows\r\n");

    fonts.changefnt(u"C:\\f\\hebdos.shx", fntType::DosEnglish);
    EXPECT_EQ(ReadBytes(folder / "HebFonts.txt"), "[Fonts]\r\nIRON=Windows\r\nHEBDOS=DosEnglish\r\n");
}

TEST_F(FontDefinitions, ChangefntMatchesTheFirstRowIgnoringCase) {
    auto fonts = Load("[Fonts]\nHebDos=DosEnglish\nHEBDOS=Windows\n");
    fonts->changefnt(u"HEBDOS.SHX", fntType::TrueType);
    EXPECT_EQ(Rows(*fonts), std::vector<std::string>{"HebDos=TrueType"});
    EXPECT_EQ(ReadBytes(file), "[Fonts]\r\nHebDos=TrueType\r\n");
}

TEST_F(FontDefinitions, FailedWriteReportsTheFileAfterTheListIsUpdated) {
    // The data folder cannot be created: a plain file stands where a folder would go.
    WriteBytes(temp.path() / "plain", "x");
    TfrmFonts fonts(temp.path() / "plain" / "Lumo");
    try {
        fonts.changefnt(u"iron.shx", fntType::WindowsHeb);
        FAIL() << "no error";
    } catch (const storage::FileWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("HebFonts.txt"), std::string::npos) << e.what();
        EXPECT_EQ(e.file(), fonts.Edit1);
    }
    EXPECT_EQ(Rows(fonts), std::vector<std::string>{"IRON=Windows"});
    fonts.SetFntType(u"iron.shx");
    EXPECT_EQ(fonts.cStType, fntType::WindowsHeb);
}

TEST_F(FontDefinitions, TheFileIsReadOnceButRewrittenOverWhatItHoldsNow) {
    auto fonts = Load("[Fonts]\r\nHEBDOS=DosEnglish\r\n");
    WriteBytes(file, "[Fonts]\r\nHEBDOS=Windows\r\nROMANS=TrueType\r\n[Added]\r\nk=v\r\n");

    fonts->SetFntType(u"hebdos.shx");
    EXPECT_EQ(fonts->cStType, fntType::DosEnglish);
    fonts->SetFntType(u"romans.shx");
    EXPECT_EQ(fonts->cStType, fntType::DosHebrew);

    // The section comes from the list in memory; what the file gained meanwhile elsewhere stays.
    fonts->changefnt(u"iron.shx", fntType::WindowsHeb);
    EXPECT_EQ(ReadBytes(file), "[Fonts]\r\nHEBDOS=DosEnglish\r\nIRON=Windows\r\n[Added]\r\nk=v\r\n");
}

// Bytes a damaged or foreign file might hold: every byte value, weighted towards the ones
// that mean something to the reader. No 'f' or 'F', so no "[Fonts]" header can form by chance.
std::string Junk(std::size_t size, unsigned seed) {
    static const std::string meaningful = "[]=;\r\n\r\n \t\x1A\xEF\xBB\xBF\0"s;
    std::mt19937 rng(seed);
    std::string out;
    out.reserve(size);
    while (out.size() < size) {
        const auto r = rng();
        char c = (r & 1) ? meaningful[(r >> 1) % meaningful.size()] : static_cast<char>((r >> 8) & 0xFF);
        if (c == 'f' || c == 'F') c = 'x';
        out.push_back(c);
    }
    return out;
}

// A file of many well-formed lines, `size` bytes or a little more.
std::string BigSection(std::size_t size) {
    std::string out = "[Big]\r\n";
    for (std::size_t i = 0; out.size() < size; ++i) {
        out += "key" + std::to_string(i) + "=" + std::string(80, 'v') + "\r\n";
    }
    return out;
}

TEST_F(FontDefinitions, BadFilesLoadWhatTheyCanAndKeepTheirOtherContentOnRewrite) {
    struct Case { std::string what; std::string before; fntType hebdos; std::string after; };
    // Every case records NEW as Windows; `after` is the whole file that must result.
    const std::string binaryHead = Junk(64 * 1024, 1);
    const std::string binaryTail = Junk(64 * 1024, 2);
    const std::string bigHead = BigSection(5 * 1024 * 1024);
    const std::string bigTail = "\r\n[Big2]\r\n" + BigSection(5 * 1024 * 1024).substr(7);
    const Case cases[] = {
        {"lines without =",
         "[Fonts]\r\nno equals here\r\nHEBDOS=DosEnglish\r\n[Other]\r\njunk line\r\n", fntType::DosEnglish,
         "[Fonts]\r\nHEBDOS=DosEnglish\r\nNEW=Windows\r\n[Other]\r\njunk line\r\n"},
        {"keys before any section",
         "HEBDOS=Windows\r\nstray\r\n[Fonts]\r\nhebdos=DosEnglish\r\n", fntType::DosEnglish,
         "HEBDOS=Windows\r\nstray\r\n[Fonts]\r\nhebdos=DosEnglish\r\nNEW=Windows\r\n"},
        {"UTF-8 byte-order mark",
         "\xEF\xBB\xBF[Fonts]\r\nHEBDOS=DosEnglish\r\n", fntType::DosEnglish,
         "\xEF\xBB\xBF[Fonts]\r\nHEBDOS=DosEnglish\r\nNEW=Windows\r\n"},
        {"CR-only line ends",
         "[Other]\ra=b\r[Fonts]\rHEBDOS=DosEnglish\r[Last]\rc=d", fntType::DosEnglish,
         "[Other]\ra=b\r[Fonts]\r\nHEBDOS=DosEnglish\r\nNEW=Windows\r\n[Last]\rc=d"},
        {"no final line end",
         "[Other]\na=b\n[Fonts]\nHEBDOS=DosEnglish", fntType::DosEnglish,
         "[Other]\na=b\n[Fonts]\r\nHEBDOS=DosEnglish\r\nNEW=Windows\r\n"},
        {"duplicate sections",
         "[Fonts]\nHEBDOS=DosEnglish\n[fonts]\nHEBDOS=Windows\nZZZ=TrueType\n", fntType::DosEnglish,
         "[Fonts]\r\nHEBDOS=DosEnglish\r\nNEW=Windows\r\n[fonts]\nHEBDOS=Windows\nZZZ=TrueType\n"},
        {"no Fonts section", "; only a comment", fntType::DosHebrew,
         "; only a comment\r\n[Fonts]\r\nNEW=Windows\r\n"},
        {"binary", binaryHead + "\n[Fonts]\nHEBDOS=DosEnglish\n[Junk]\n" + binaryTail, fntType::DosEnglish,
         binaryHead + "\n[Fonts]\r\nHEBDOS=DosEnglish\r\nNEW=Windows\r\n[Junk]\n" + binaryTail},
        {"10 MB", bigHead + "[Fonts]\r\nHEBDOS=DosEnglish\r\n" + bigTail, fntType::DosEnglish,
         bigHead + "[Fonts]\r\nHEBDOS=DosEnglish\r\nNEW=Windows\r\n" + bigTail},
    };
    int n = 0;
    for (const auto& c : cases) {
        const auto folder = temp.path() / std::to_string(n++);
        std::filesystem::create_directories(folder);
        WriteBytes(folder / "HebFonts.txt", c.before);
        {
            TfrmFonts fonts(folder);
            fonts.SetFntType(u"hebdos.shx");
            EXPECT_EQ(fonts.cStType, c.hebdos) << c.what;
            fonts.changefnt(u"new.shx", fntType::WindowsHeb);
        }
        const std::string after = ReadBytes(folder / "HebFonts.txt");
        if (c.after.size() < 4096) {
            EXPECT_EQ(after, c.after) << c.what;
        } else {
            EXPECT_TRUE(after == c.after) << c.what;  // too long to print
        }
        TfrmFonts reloaded(folder);
        reloaded.SetFntType(u"new.shx");
        EXPECT_EQ(reloaded.cStType, fntType::WindowsHeb) << c.what;
    }
}

// The file in the states other programs, users and disks leave it in. The holder always loads
// (what it cannot read counts as a missing file); recording a font's type then either rewrites
// the file keeping all else it holds, or fails naming the file and leaves it byte for byte, with
// no temporary file beside it. A case this machine cannot make (an immutable file, a disk of
// our own) is skipped with the reason.
struct HostileFontFile {
    const char* what;
    test::FileState state;
    std::string before;  // the file (nothing for a folder)
    fntType hebdos;      // HEBDOS's type as loaded
    std::string after;   // the file after NEW is recorded as Windows ("" when the write must fail)
    const char* error;   // what the failure says besides the file's name
};
void PrintTo(const HostileFontFile& c, std::ostream* os) { *os << c.what; }

std::vector<HostileFontFile> HostileFontFiles() {
    using State = test::FileState;
    const std::string fonts = "[Fonts]\r\nHEBDOS=DosEnglish\r\n";
    // More than half of the small disk, so that the new file cannot be written beside it.
    const std::string filler = "[Other]\r\n" + std::string(40 * 1024, 'x') + "\r\n";
    // Outside the Fonts section: a character Windows-1255 lacks, one past U+FFFF and a lone surrogate.
    const std::u16string otherWide = u"[Other]\r\nk=\u2603\U0001F600"s + char16_t(0xD800) + u"\r\n";
    const std::u16string hebrewWide = u"[Fonts]\r\nHEBDOS=DosEnglish\r\n\u05E2\u05D1\u05E8=Windows\r\n";
    return {
        {"cut in a value", State::Plain, fonts + "ROMANS=TrueT", fntType::DosEnglish,
         fonts + "ROMANS=TrueT\r\nNEW=Windows\r\n", nullptr},
        {"cut in a section header", State::Plain, fonts + "[Other]\r\nk=v\r\n[Mor", fntType::DosEnglish,
         fonts + "NEW=Windows\r\n[Other]\r\nk=v\r\n[Mor", nullptr},
        {"cut between CR and LF", State::Plain, "[Other]\r\nk=v\r\n" + fonts.substr(0, fonts.size() - 1), fntType::DosEnglish,
         "[Other]\r\nk=v\r\n" + fonts + "NEW=Windows\r\n", nullptr},
        {"UTF-16 little-endian", State::Plain, test::Utf16Bytes(hebrewWide + otherWide), fntType::DosEnglish,
         test::Utf16Bytes(hebrewWide + u"NEW=Windows\r\n" + otherWide), nullptr},
        {"UTF-16 big-endian cut inside a code unit", State::Plain,
         test::Utf16Bytes(otherWide + u"[Fonts]\r\nHEBDOS=DosEnglish\r\nX=", true) + "\x00"s, fntType::DosEnglish,
         test::Utf16Bytes(otherWide + u"[Fonts]\r\nHEBDOS=DosEnglish\r\nX=\r\nNEW=Windows\r\n", true) + "\x00"s, nullptr},
        {"a folder in its place", State::Folder, "", fntType::DosHebrew, "", "could not be read when the font definitions were loaded"},
        {"read-only", State::ReadOnly, fonts, fntType::DosEnglish, "", "read-only"},
        {"immutable", State::Immutable, fonts, fntType::DosEnglish, "", "cannot replace the file"},
        {"on a full disk", State::FullDisk, fonts + filler, fntType::DosEnglish, "", "No space left on device"},
        {"held open by another program", State::Held, fonts, fntType::DosHebrew, "", "could not be read when the font definitions were loaded"},
        // The list was loaded without the file's fonts: writing it would drop them all.
        {"held open by another program while loading only", State::HeldAtLoad, fonts, fntType::DosHebrew, "",
         "could not be read when the font definitions were loaded"},
    };
}

class FontDefinitionsInHostileState : public FontDefinitions, public ::testing::WithParamInterface<HostileFontFile> {};

TEST_P(FontDefinitionsInHostileState, LoadsAndNeverLosesTheFile) {
    const HostileFontFile& c = GetParam();
    using State = test::FileState;
    const auto folder = temp.path() / "data";
    const auto hebFonts = folder / "HebFonts.txt";
    test::HeldFiles files;
    test::FileInState inState(hebFonts, c.state, c.before, files);
    if (inState.unmade() != nullptr) GTEST_SKIP() << "\"" << c.what << "\" cannot be made here: " << inState.unmade();

    TfrmFonts holder(folder, files);
    holder.SetFntType(u"hebdos.shx");
    EXPECT_EQ(holder.cStType, c.hebdos);
    if (c.state == State::HeldAtLoad) inState.Release();
    if (c.error == nullptr) {
        EXPECT_NO_THROW(holder.changefnt(u"new.shx", fntType::WindowsHeb));
        EXPECT_EQ(ReadBytes(hebFonts), c.after);
    } else {
        try {
            holder.changefnt(u"new.shx", fntType::WindowsHeb);
            ADD_FAILURE() << "no error";
        } catch (const storage::FileWriteError& e) {
            EXPECT_EQ(e.file(), hebFonts);
            EXPECT_NE(std::string(e.what()).find(hebFonts.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        if (c.state == State::Folder) {
            EXPECT_TRUE(std::filesystem::is_directory(hebFonts / "inner"));
        } else {
            EXPECT_TRUE(ReadBytes(hebFonts) == c.before);  // may be too long to print
        }
    }
    // The list in memory has the new type whatever became of the file.
    holder.SetFntType(u"new.shx");
    EXPECT_EQ(holder.cStType, fntType::WindowsHeb);
    EXPECT_EQ(test::FileNames(folder), std::vector<std::string>{"HebFonts.txt"});
}

INSTANTIATE_TEST_SUITE_P(States, FontDefinitionsInHostileState, ::testing::ValuesIn(HostileFontFiles()),
                         test::NamedByWhat());

// Files in memory, every replacement recorded.
class MemoryFiles final : public storage::FileStore {
public:
    storage::FileContents Read(const std::filesystem::path& file) const override {
        const auto it = files.find(file);
        if (it == files.end()) return {storage::FileContents::State::Missing, {}};
        return {storage::FileContents::State::Read, it->second};
    }
    void Replace(const std::filesystem::path& file, std::string_view bytes) override {
        files[file] = std::string(bytes);
        replaced.push_back(file);
    }

    std::map<std::filesystem::path, std::string> files;
    std::vector<std::filesystem::path> replaced;
};

TEST(FontDefinitionsStore, TheHolderReadsAndWritesItsFileOnlyThroughTheStoreItIsGiven) {
    const std::filesystem::path folder = "/nowhere/Lumo";
    MemoryFiles files;
    files.files[folder / "HebFonts.txt"] = "[Fonts]\r\nIron=DosEnglish\r\n[Other]\r\nk=v\r\n";
    TfrmFonts fonts(folder, files);
    EXPECT_EQ(Rows(fonts), std::vector<std::string>{"Iron=DosEnglish"});
    EXPECT_TRUE(files.replaced.empty());

    fonts.changefnt(u"arialheb.ttf", fntType::WindowsHeb);
    EXPECT_EQ(files.replaced, std::vector<std::filesystem::path>{folder / "HebFonts.txt"});
    EXPECT_EQ(files.files[folder / "HebFonts.txt"], "[Fonts]\r\nIron=DosEnglish\r\nARIALHEB=Windows\r\n[Other]\r\nk=v\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
}  // namespace lumo
