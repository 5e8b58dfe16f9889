#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "cli/lumo_cli.h"
#include "cli/text_io.h"
#include "codec/font_type.h"
#include "fonts/TfrmFonts.h"

namespace lumo::cli {
namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

RunResult Lumo(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = RunLumo(args, in, out, err);
    return {status, out.str(), err.str()};
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Utf8Path(const fs::path& p) {
    const auto s = p.u8string();
    return std::string(s.begin(), s.end());
}

const char* const kTypes[] = {"DosHebrew", "DosEnglish", "DosEnglishR", "Windows", "TrueType"};

TEST(LumoArguments, BadCommandLinesExitTwoWithUsage) {
    struct Case { std::vector<std::string> args; std::string message; };
    const Case cases[] = {
        {{}, "no command"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"--verbose"}, "unknown option '--verbose'"},
        {{"decode"}, "exactly one of --type and --style-font"},
        {{"encode", "--type", "Windows", "--style-font", "hebrew.shx"}, "exactly one of --type and --style-font"},
        {{"decode", "--type"}, "option '--type' needs a value"},
        {{"decode", "--type", "Klingon"}, "unknown type 'Klingon'"},
        {{"decode", "--type=Dos"}, "unknown type 'Dos'"},
        {{"encode", "--type", "Windows", "--family", "zigzag"}, "unknown family 'zigzag'"},
        {{"encode", "--type", "Windows", "--bogus"}, "unknown option '--bogus'"},
        {{"encode", "--type", "Windows", "-x"}, "unknown option '-x'"},
        {{"encode", "--type", "Windows", "--hex=yes"}, "option '--hex' takes no value"},
        {{"encode", "--type", "Windows", "stray"}, "unexpected argument 'stray'"},
        {{"decode", "--type", "Windows", "--fonts", "HebFonts.txt"}, "--fonts goes with --style-font"},
        {{"decode", "--style-font", "a.shx", "--font", "b.shx"}, "--font goes with --type"},
        {{"font-type"}, "at least one FONTFILE"},
        {{"font-type", "--fonts"}, "option '--fonts' needs a value"},
        {{"set-font-type", "hebrew.shx"}, "needs FONTFILE and TYPE"},
        {{"set-font-type", "hebrew.shx", "DosHebrew", "extra"}, "needs FONTFILE and TYPE"},
        {{"set-font-type", "hebrew.shx", "Unicode"}, "unknown type 'Unicode'"},
    };
    for (const auto& c : cases) {
        const auto r = Lumo(c.args, "\xD7\x90\n");
        const std::string label = testing::PrintToString(c.args);
        EXPECT_EQ(r.status, 2) << label;
        EXPECT_EQ(r.out, "") << label;
        EXPECT_TRUE(r.err.starts_with("lumo: ")) << label << "\n" << r.err;
        EXPECT_TRUE(Contains(r.err, c.message)) << label << "\n" << r.err;
        EXPECT_TRUE(Contains(r.err, "usage: lumo decode")) << label;
    }
}

TEST(LumoArguments, HelpGoesToStandardOutput) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"help"}, {"-h"}, {"encode", "--help"}, {"font-type", "-h"}}) {
        const auto r = Lumo(args);
        EXPECT_EQ(r.status, 0) << testing::PrintToString(args);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, HelpText());
    }
    const std::string help = HelpText();
    for (const char* topic : {"decode", "encode", "font-type", "set-font-type", "--hex", "--backward", "--family",
                              "--style-font", "--fonts", "\\u{00D8}", "U+FFFD", "CRLF", "line number", "EXIT STATUS"}) {
        EXPECT_TRUE(Contains(help, topic)) << topic;
    }
    for (const char* key : kTypes) EXPECT_TRUE(Contains(help, key)) << key;
}

TEST(LumoConvert, EncodesHebrewOnLatinKeys) {
    // Alef and bet sit on the t and c keys; the string is stored in visual order.
    const auto r = Lumo({"encode", "--type", "DosEnglish"}, "\xD7\x90\xD7\x91 12\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, " 12ct\n");
    EXPECT_EQ(r.err, "");
    // Type keys are matched without regard to case, and decode reverses encode.
    const auto back = Lumo({"decode", "--type", "dosENGLISH"}, " 12ct\n");
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.out, "\xD7\x90\xD7\x91 12\n");
}

TEST(LumoConvert, OptionsSelectTheHoldersPipelineAndContext) {
    // Brackets tell the line family (mirrored) from the grid family.
    const std::u16string text = u"(\u05D0\u05D1) 12 <\u05D2>";
    using Pipeline = std::u16string (TfrmFonts::*)(std::u16string_view) const;
    struct Case { const char* command; const char* family; Pipeline pipeline; };
    const Case cases[] = {
        {"decode", "line", &TfrmFonts::AcadToEditWin}, {"encode", "line", &TfrmFonts::EditToacadWin},
        {"decode", "grid", &TfrmFonts::AcadToEditWinG}, {"encode", "grid", &TfrmFonts::EditToacadWinG},
        {"decode", "dos", &TfrmFonts::AcadToEditDos}, {"encode", "dos", &TfrmFonts::EditToacadDos},
    };
    TfrmFonts fonts(fs::temp_directory_path() / "lumo_cli_no_definitions");
    fonts.cStType = fntType::WindowsHeb;
    for (const auto& c : cases) {
        for (const bool backward : {false, true}) {
            fonts.cStBack = backward;
            std::vector<std::string> args{c.command, "--type", "WINDOWS", "--family", c.family};
            if (backward) args.push_back("--backward");
            const auto r = Lumo(args, Utf16ToUtf8(text) + "\n");
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, Utf16ToUtf8((fonts.*c.pipeline)(text)) + "\n") << testing::PrintToString(args);
        }
    }
    // Without --family the line family is used.
    EXPECT_EQ(Lumo({"encode", "--type", "Windows"}, Utf16ToUtf8(text)).out,
              Lumo({"encode", "--type", "Windows", "--family", "line"}, Utf16ToUtf8(text)).out);
    EXPECT_NE(Lumo({"encode", "--type", "Windows"}, Utf16ToUtf8(text)).out,
              Lumo({"encode", "--type", "Windows", "--family", "grid"}, Utf16ToUtf8(text)).out);
}

TEST(LumoConvert, FontNamesASymbolFont) {
    // A symbol font stores the plus-minus sign at byte 155; other fonts keep its own byte.
    const std::string plusMinus = "\xC2\xB1\n";
    EXPECT_EQ(Lumo({"encode", "--type", "DosHebrew", "--font", "HebSymb.shx", "--hex"}, plusMinus).out, "9B\n");
    EXPECT_EQ(Lumo({"encode", "--type", "DosHebrew", "--hex"}, plusMinus).out, "B1\n");
}

TEST(LumoConvert, HexRoundTripsForEveryTypeAndFamily) {
    // Hebrew-led lines with numbers and blanks; the dos family keeps the visual order, so it
    // gets Hebrew and blanks only.
    const std::string alefBet12 = "\xD7\x90\xD7\x91 12";
    const std::string shalomOlam = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D";
    const std::string shalom2024Olam = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 2024 \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D";
    const std::string blanks = "  \xD7\x90  \xD7\x91 ";
    struct Case { const char* family; std::vector<std::string> lines; };
    const Case cases[] = {
        {"line", {"", alefBet12, shalomOlam, shalom2024Olam, blanks}},
        {"grid", {"", alefBet12, shalomOlam, shalom2024Olam, blanks}},
        {"dos", {"", shalomOlam, blanks}},
    };
    for (const auto& c : cases) {
        std::string input;
        for (const auto& line : c.lines) input += line + "\n";
        for (const char* type : kTypes) {
            for (const bool backward : {false, true}) {
                std::vector<std::string> options{"--type", type, "--family", c.family, "--hex"};
                if (backward) options.push_back("--backward");
                const std::string label = testing::PrintToString(options);

                std::vector<std::string> encodeArgs{"encode"};
                encodeArgs.insert(encodeArgs.end(), options.begin(), options.end());
                const auto encoded = Lumo(encodeArgs, input);
                ASSERT_EQ(encoded.status, 0) << label << encoded.err;
                // Only hex digits, upper case, one line per input line.
                EXPECT_EQ(encoded.out.find_first_not_of("0123456789ABCDEF\n"), std::string::npos) << label;

                std::vector<std::string> decodeArgs{"decode"};
                decodeArgs.insert(decodeArgs.end(), options.begin(), options.end());
                const auto decoded = Lumo(decodeArgs, encoded.out);
                ASSERT_EQ(decoded.status, 0) << label << decoded.err;
                EXPECT_EQ(decoded.out, input) << label << "\nencoded:\n" << encoded.out;
            }
        }
    }
}

TEST(LumoConvert, HexIsReadInEitherCaseAndWrittenInUpperCase) {
    const auto lower = Lumo({"decode", "--type", "Windows", "--family", "dos", "--hex"}, "e0e120f9\n");
    const auto upper = Lumo({"decode", "--type", "Windows", "--family", "dos", "--hex"}, "E0E120F9\n");
    EXPECT_EQ(lower.status, 0);
    EXPECT_EQ(lower.out, "\xD7\x90\xD7\x91 \xD7\xA9\n");
    EXPECT_EQ(upper.out, lower.out);
    const auto encoded = Lumo({"encode", "--type", "Windows", "--family", "dos", "--hex"}, "\xD7\x90\xD7\x91 \xD7\xA9\n");
    EXPECT_EQ(encoded.out, "E0E120F9\n");
}

TEST(LumoConvert, CharactersOutsideTheCodePageAreKept) {
    // Cyrillic A and a snowman have no Windows-1255 byte. The Windows type in the dos family
    // changes nothing else, so only what happens to them shows.
    const std::string text = "\xD7\x90\xD0\x90\xE2\x98\x83" "1\n";
    struct Case { std::vector<std::string> args; std::string in, out; };
    const Case cases[] = {
        {{"encode", "--type", "Windows", "--family", "dos", "--hex"}, text, "E0\\u{0410}\\u{2603}31\n"},
        {{"decode", "--type", "Windows", "--family", "dos", "--hex"}, "E0\\u{410}\\u{2603}31\n", text},
        {{"encode", "--type", "Windows", "--family", "dos"}, text, text},
        {{"decode", "--type", "Windows", "--family", "dos"}, text, text},
        // The diameter sign of a dimension in a TrueType style, and the same beside Hebrew.
        {{"encode", "--type", "TrueType"}, "\xC3\x98" "20\n", "\xC3\x98" "20\n"},
        {{"encode", "--type", "TrueType", "--hex"}, "\xC3\x98" "20\n", "\\u{00D8}3230\n"},
        {{"encode", "--type", "DosHebrew", "--hex"}, "\xC3\x98" "20 \xD7\x90\xD7\x91\n", "8180\\u{00D8}323020\n"},
        // Beyond the BMP one code point; a lone surrogate only in hex (UTF-8 has none).
        {{"decode", "--type", "Windows", "--hex"}, "\\u{1F600}\\u{D800}\n", "\xF0\x9F\x98\x80\xEF\xBF\xBD\n"},
    };
    for (const auto& c : cases) {
        const auto r = Lumo(c.args, c.in);
        EXPECT_EQ(r.status, 0) << testing::PrintToString(c.args) << r.err;
        EXPECT_EQ(r.out, c.out) << testing::PrintToString(c.args);
    }
}

TEST(LumoConvert, LineEndsAreNormalisedToLf) {
    // CRLF and LF input lines, a last line without a line end, and a byte order mark.
    const auto r = Lumo({"encode", "--type", "Windows", "--family", "dos"}, "\xEF\xBB\xBF" "12\r\n\r\n34\n56");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "12\n\n34\n56\n");
    EXPECT_EQ(Lumo({"decode", "--type", "TrueType"}, "").out, "");
}

TEST(LumoConvert, BadLinesAreReportedAndTheRestConverted) {
    struct Case { std::vector<std::string> args; std::string input; std::string out; std::string err; };
    const Case cases[] = {
        {{"decode", "--type", "Windows", "--family", "dos", "--hex"}, "E0E1\nE0X1\nE1\r\nE\n",
         "\xD7\x90\xD7\x91\n\n\xD7\x91\n\n",
         "lumo: line 2: invalid hex: character 3 is not a hex digit\n"
         "lumo: line 4: invalid hex: odd number of digits (two per byte)\n"},
        {{"encode", "--type", "Windows", "--family", "dos", "--hex"}, "\xD7\x90\n\xD7\n\xD7\x91\n",
         "E0\n\nE1\n", "lumo: line 2: invalid UTF-8\n"},
        {{"decode", "--type", "Windows", "--family", "dos"}, "\xC0\xAF\n\xD7\x90\n", "\n\xD7\x90\n", "lumo: line 1: invalid UTF-8\n"},
    };
    for (const auto& c : cases) {
        const auto r = Lumo(c.args, c.input);
        const std::string label = testing::PrintToString(c.args);
        EXPECT_EQ(r.status, 1) << label;
        EXPECT_EQ(r.out, c.out) << label;
        EXPECT_EQ(r.err, c.err) << label;
    }
}

// A font definition folder of its own for each test.
class LumoFontFile : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() / (std::string("lumo_cli_") + info->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        file_ = Utf8Path(folder_ / "HebFonts.txt");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path folder_;
    std::string file_;
};

TEST_F(LumoFontFile, RecordedTypesAreLookedUp) {
    for (const char* type : kTypes) {
        const auto set = Lumo({"set-font-type", "--fonts", file_, std::string("font_") + type + ".shx", type});
        EXPECT_EQ(set.status, 0) << type << set.err;
        EXPECT_EQ(set.out, "");
    }
    ASSERT_TRUE(fs::exists(file_));
    // Re-recording a font replaces its type; keys are accepted in any case.
    EXPECT_EQ(Lumo({"set-font-type", "--fonts", file_, "font_Windows.shx", "truetype"}).status, 0);

    const auto r = Lumo({"font-type", "--fonts=" + file_, "font_DosHebrew.shx", "font_DosEnglish.shx",
                        "font_DosEnglishR.shx", "font_Windows.shx", "font_TrueType.shx"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "DosHebrew\nDosEnglish\nDosEnglishR\nTrueType\nTrueType\n");
}

TEST_F(LumoFontFile, StyleFontSetsTheContext) {
    ASSERT_EQ(Lumo({"set-font-type", "--fonts", file_, "keys.shx", "DosEnglish"}).status, 0);
    const auto r = Lumo({"encode", "--style-font", "keys.shx", "--fonts", file_}, "\xD7\x90\xD7\x91 12\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, " 12ct\n");
    const auto back = Lumo({"decode", "--fonts", file_, "--style-font", "keys.shx"}, " 12ct\n");
    EXPECT_EQ(back.out, "\xD7\x90\xD7\x91 12\n");

    // The style's font also becomes the font the symbol maps read.
    ASSERT_EQ(Lumo({"set-font-type", "--fonts", file_, "C:\\Fonts\\hebsymb.shx", "DosHebrew"}).status, 0);
    EXPECT_EQ(Lumo({"encode", "--style-font", "hebsymb.shx", "--fonts", file_, "--hex"}, "\xC2\xB1\n").out, "9B\n");
}

TEST_F(LumoFontFile, WindowsFontPathsPassThrough) {
    const std::string font = "C:\\Fonts\\Hebrew\\keys.shx";
    ASSERT_EQ(Lumo({"set-font-type", "--fonts", file_, font, "DosEnglishR"}).status, 0);
    const auto r = Lumo({"font-type", "--fonts", file_, font});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "DosEnglishR\n");
}

TEST_F(LumoFontFile, WriteFailureExitsOne) {
    // A plain file stands where the definition file's folder would have to be created.
    std::ofstream(folder_ / "blocker") << "x";
    const std::string file = Utf8Path(folder_ / "blocker" / "HebFonts.txt");
    const auto r = Lumo({"set-font-type", "--fonts", file, "hebrew.shx", "DosHebrew"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(Contains(r.err, "lumo: ")) << r.err;
    EXPECT_TRUE(Contains(r.err, "HebFonts.txt")) << r.err;
    EXPECT_FALSE(Contains(r.err, "usage:")) << r.err;
}

TEST_F(LumoFontFile, AFileOfAnyNameCanBeUsed) {
    const std::string other = Utf8Path(folder_ / "Other.txt");
    ASSERT_EQ(Lumo({"set-font-type", "--fonts", other, "hebrew.shx", "DosEnglish"}).status, 0);
    EXPECT_TRUE(fs::exists(other));
    EXPECT_FALSE(fs::exists(file_));
    const auto r = Lumo({"font-type", "--fonts", other, "HEBREW"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "DosEnglish\n");
}

}  // namespace
}  // namespace lumo::cli
