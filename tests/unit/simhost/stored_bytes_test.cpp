// What the key scenarios must leave stored, worked out by hand from the forms' own definitions
// and not through the add-in's conversions: the Hebrew letters' places in code page 862
// (128..154) and Windows-1255 (224..250), the Latin keys of the Israeli keyboard layout, and the
// reordering rules (the flip of visual order, bracket mirroring, the bidirectional algorithm for
// TrueType). The scenario tests compare each run's result with its expected file; this test
// holds those files' stored bytes to the table, so that an expected file made again from a
// wrong result cannot pass.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumo::simhost {
namespace {

// The 27 letters in the order both code pages keep them.
enum Letter {
    alef, bet, gimel, dalet, he, vav, zayin, het, tet, yod, finalKaf, kaf, lamed, finalMem, mem, finalNun, nun,
    samekh, ayin, finalPe, pe, finalTsadi, tsadi, qof, resh, shin, tav,
};

std::string Win(std::initializer_list<Letter> letters) {
    std::string out;
    for (const Letter l : letters) out.push_back(static_cast<char>(0xE0 + l));
    return out;
}

std::string Dos(std::initializer_list<Letter> letters) {
    std::string out;
    for (const Letter l : letters) out.push_back(static_cast<char>(0x80 + l));
    return out;
}

// The Latin key of each letter on the Israeli keyboard (SI 1452).
std::string Keys(std::initializer_list<Letter> letters) {
    static constexpr char kKeyOf[] = {'t', 'c', 'd', 's', 'v', 'u', 'z', 'j', 'y', 'h', 'l', 'f', 'k', 'o',
                                      'n', 'i', 'b', 'x', 'g', ';', 'p', '.', 'm', 'e', 'r', 'a', ','};
    std::string out;
    for (const Letter l : letters) out.push_back(kKeyOf[l]);
    return out;
}

const std::string kParagraph = "\\P";

struct StoredBytes {
    const char* scenario;
    const char* entity;  // its name in the scenario, or the handle of one the add-in made; "block/attribute"
    std::string bytes;
    const char* why;
};
void PrintTo(const StoredBytes& c, std::ostream* os) { *os << c.scenario << " " << c.entity; }

// "shalom (12)" typed, in logical order: shin lamed vav final-mem, blank, "(12)". Its visual
// order (the flip) puts the Hebrew last and reversed, the other run " (12)" first as it reads;
// the line family then mirrors the parentheses: " )12(" and final-mem vav lamed shin.
std::vector<StoredBytes> Table() {
    return {
        {"typed_text_per_font_type", "t0", " )12(" + Dos({finalMem, vav, lamed, shin}),
         "DosHebrew: visual order, mirrored, the letters in code page 862"},
        {"typed_text_per_font_type", "t1", " )12(" + Keys({finalMem, vav, lamed, shin}),
         "DosEnglish: as DosHebrew, each letter on its Latin key"},
        {"typed_text_per_font_type", "t2", Keys({shin, lamed, vav, finalMem}) + "(21) ",
         "DosEnglishR: the visual form reversed whole: logical letters, the other run reversed, mirrored"},
        {"typed_text_per_font_type", "t3", " )12(" + Win({finalMem, vav, lamed, shin}),
         "Windows: visual order, mirrored, Windows-1255"},
        // TrueType: the non-Hebrew run reversed ("shalom)21( "), laid out left to right by UAX #9
        // (the digits after Hebrew stay numbers at level 2 inside the Hebrew run at level 1:
        // "21)molahs( "), then reversed whole: " (" shalom ")12".
        {"typed_text_per_font_type", "t4", " (" + Win({shin, lamed, vav, finalMem}) + ")12",
         "TrueType: logical Hebrew, the number moved by the bidirectional layout"},

        // Next Line: each line typed in its own text of a Windows font, visual order.
        {"next_line", "t1", Win({tav, het, alef}), "first line, alef het tav typed"},
        {"next_line", "2C", Win({finalMem, yod, yod, tav, shin}), "the copy made by Next Line, shin tav yod yod final-mem typed"},
        {"next_line", "t2", Win({gimel, bet, alef}), "stored bet alef (alef bet read), gimel added at the end"},

        // The attribute editor (the grid family: no mirroring).
        {"grid_ok_cancel_close", "b1/a1", Dos({bet}), "DOS Hebrew value replaced by bet typed before the close box"},
        {"grid_ok_cancel_close", "b1/a2", Win({resh, dalet, het}) + " 12", "an untouched Windows value keeps its stored bytes"},
        // TrueType written backward: stored "05:1" reads (reversed, then laid out) as "1:50"; with
        // " alef" added, the non-Hebrew run reversed gives " 05:1" alef, which the layout keeps (the
        // digits follow the paragraph's left-to-right start, so they are left-to-right); reversed
        // whole and then reversed again for the backward style: " 05:1" alef.
        {"grid_ok_cancel_close", "b1/a3", " 05:1" + Win({alef}), "TrueType, backward style"},

        // The line editor over stored text.
        {"edit_ok_and_cancel", "t1", " 7" + Dos({finalMem, vav, lamed, shin}),
         "Windows letters in a DOS Hebrew font read as they stand; with \" 7\" typed the line is stored in code page 862"},
        {"edit_ok_and_cancel", "t2", Win({shin, lamed, vav, finalMem}), "Cancel keeps the stored bytes"},
        {"font_type_stepping", "t1", " 3" + Dos({finalMem, vav, lamed, shin}), "stepped to DOS Hebrew, \" 3\" added"},

        // The multiline editor: each line in the line family's stored form, each followed by \P.
        // "shalom olam 12": the flip reverses the letters of both words and their order, and the
        // number with its blank goes first.
        {"mtext_new", "2A",
         " 12" + Dos({finalMem, lamed, vav, ayin}) + " " + Dos({finalMem, vav, lamed, shin}) + kParagraph + "ab" + kParagraph,
         "two lines of a DOS Hebrew multiline text"},
        {"mtext_edit", "m2", "%%d1" + kParagraph + Win({finalMem, vav, lamed, shin}) + kParagraph + Win({shin, dalet, het}) + kParagraph,
         "two kept lines keep their stored form, het dalet shin added as a third"},
        {"mtext_edit", "m3", "abc" + kParagraph + "def" + kParagraph + "g" + kParagraph,
         "the format group's codes and closing brace dropped, g added"},
        {"mtext_edit", "m1", "a" + kParagraph + "b" + kParagraph + "c" + kParagraph, "untouched: exactly as read"},

        // Find and replace writes back in each text's own form (visual order kept).
        {"replace_fonts", "plain", "\xB1X1", "a plain DOS Hebrew font keeps the plus-minus sign (Windows-1255 177)"},
        {"replace_fonts", "symbols", "\x9BX2", "a symbol font (iron) stores the plus-minus sign at its position 155"},
        {"replace_prompt", "t1", Win({lamed}) + " " + Win({shin}), "alef to shin twice, then the first shin to lamed only"},
        {"replace_prompt", "t2", Win({bet, shin}), "alef to shin"},
        // "shalom 12" pasted after "x" goes in in visual order (" 12" and the reversed letters);
        // "a b" (a line break made a blank) pasted before the letters, then "ab" copied from the
        // first line pasted before that.
        {"replace_clipboard", "t2", "x 12aba b" + Win({finalMem, vav, lamed, shin}), "pastes in visual order"},
    };
}

nlohmann::json ReadJson(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << file;
    return nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}), nullptr, false);
}

const nlohmann::json* FindEntity(const nlohmann::json& entities, const std::string& name) {
    for (const auto& e : entities) {
        if (e.value("name", "") == name || e.value("handle", "") == name) return &e;
    }
    return nullptr;
}

// The stored bytes of an entity of a result: its "bytes" (hex) when given, else its ASCII text.
std::string StoredOf(const nlohmann::json& entity) {
    if (!entity.contains("bytes")) return entity.value("text", "");
    std::string out;
    const std::string hex = entity["bytes"];
    for (std::size_t i = 0; i + 1 < hex.size(); i += 3) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (!out.empty()) out.push_back(' ');
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

class ScenarioStoredBytes : public ::testing::TestWithParam<StoredBytes> {};

TEST_P(ScenarioStoredBytes, AreWhatTheFormsDefinitionsGive) {
    const StoredBytes& c = GetParam();
    const nlohmann::json result = ReadJson(std::string(LUMO_SCENARIOS_DIR) + "/" + c.scenario + ".expected.json");
    ASSERT_TRUE(result.is_object());
    const std::string path = c.entity;
    const auto slash = path.find('/');
    const nlohmann::json* entity = FindEntity(result["drawing"]["entities"], path.substr(0, slash));
    if (entity != nullptr && slash != std::string::npos) entity = FindEntity((*entity)["attributes"], path.substr(slash + 1));
    ASSERT_NE(entity, nullptr) << "no entity " << path << " in " << c.scenario;
    EXPECT_EQ(Hex(StoredOf(*entity)), Hex(c.bytes)) << c.why;
}

INSTANTIATE_TEST_SUITE_P(KeyScenarios, ScenarioStoredBytes, ::testing::ValuesIn(Table()),
                         [](const ::testing::TestParamInfo<StoredBytes>& row) {
                             std::string name = std::string(row.param.scenario) + "_" + row.param.entity;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace lumo::simhost
