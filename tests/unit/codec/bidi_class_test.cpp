#include "codec/bidi_class.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "codec/cp1255.h"

namespace lumo {
namespace {

const std::string kDataDir = LUMO_UNICODE_DATA_DIR;

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ';')) fields.push_back(field);
    return fields;
}

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

const std::map<std::string, BidiClass>& ClassNames() {
    static const std::map<std::string, BidiClass> names{
        {"L", BidiClass::L},   {"R", BidiClass::R},     {"AL", BidiClass::AL}, {"EN", BidiClass::EN},
        {"ES", BidiClass::ES}, {"ET", BidiClass::ET},   {"AN", BidiClass::AN}, {"CS", BidiClass::CS},
        {"NSM", BidiClass::NSM}, {"BN", BidiClass::BN}, {"B", BidiClass::B},   {"S", BidiClass::S},
        {"WS", BidiClass::WS}, {"ON", BidiClass::ON},
    };
    return names;
}

// Field 4 of UnicodeData.txt for the code point, honouring "<..., First>"/"<..., Last>" ranges
// (private use is one). Empty when the file has no entry.
class UnicodeDataBidi {
public:
    explicit UnicodeDataBidi(std::ifstream& in) {
        std::string line;
        std::uint32_t range_first = 0;
        while (std::getline(in, line)) {
            const auto f = SplitFields(line);
            if (f.size() < 5) continue;
            const auto cp = static_cast<std::uint32_t>(std::stoul(f[0], nullptr, 16));
            if (f[1].find(", First>") != std::string::npos) {
                range_first = cp;
            } else if (f[1].find(", Last>") != std::string::npos) {
                ranges_.push_back({range_first, cp, f[4]});
            } else {
                single_[cp] = f[4];
            }
        }
    }
    std::string Lookup(std::uint32_t cp) const {
        if (auto it = single_.find(cp); it != single_.end()) return it->second;
        for (const auto& r : ranges_)
            if (cp >= r.first && cp <= r.last) return r.bidi;
        return "";
    }

private:
    struct Range {
        std::uint32_t first, last;
        std::string bidi;
    };
    std::map<std::uint32_t, std::string> single_;
    std::vector<Range> ranges_;
};

TEST(BidiClass, EveryByteMatchesUnicodeData) {
    std::ifstream in(kDataDir + "/UnicodeData.txt", std::ios::binary);
    ASSERT_TRUE(in) << "cannot open " << kDataDir << "/UnicodeData.txt";
    const UnicodeDataBidi data(in);
    for (unsigned b = 0; b < 256; ++b) {
        const char16_t unit = WidenByte(static_cast<unsigned char>(b));
        const std::string name = data.Lookup(unit);
        ASSERT_FALSE(name.empty()) << "no UnicodeData.txt entry for U+" << std::hex << unsigned(unit);
        const auto it = ClassNames().find(name);
        ASSERT_NE(it, ClassNames().end()) << "unexpected class " << name << " for byte " << b;
        EXPECT_EQ(BidiClassOfByte(static_cast<unsigned char>(b)), it->second)
            << "byte 0x" << std::hex << b << " U+" << unsigned(unit) << " is " << name;
    }
}

// The generated tables come from DerivedBidiClass.txt; UnicodeData.txt says the same for every
// character it lists. The explicit formatting controls answer as the codec resolves them.
TEST(BidiClass, EveryListedCodePointMatchesUnicodeData) {
    std::ifstream in(kDataDir + "/UnicodeData.txt", std::ios::binary);
    ASSERT_TRUE(in) << "cannot open " << kDataDir << "/UnicodeData.txt";
    const UnicodeDataBidi data(in);
    const std::map<std::string, BidiClass> explicitControls{
        {"LRE", BidiClass::BN}, {"RLE", BidiClass::BN}, {"LRO", BidiClass::BN}, {"RLO", BidiClass::BN},
        {"PDF", BidiClass::BN}, {"LRI", BidiClass::ON}, {"RLI", BidiClass::ON}, {"FSI", BidiClass::ON},
        {"PDI", BidiClass::ON}};
    int listed = 0;
    for (std::uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        const std::string name = data.Lookup(cp);
        if (name.empty()) continue;
        ++listed;
        auto it = ClassNames().find(name);
        if (it == ClassNames().end()) it = explicitControls.find(name);
        ASSERT_NE(it, explicitControls.end()) << "unexpected class " << name;
        ASSERT_EQ(BidiClassOf(cp), it->second) << "U+" << std::hex << cp << " is " << name;
    }
    EXPECT_GT(listed, 30000);
    // Unassigned code points take the defaults of their blocks.
    EXPECT_EQ(BidiClassOf(0x05FF), BidiClass::R);
    EXPECT_EQ(BidiClassOf(0x08B5), BidiClass::AL);
    EXPECT_EQ(BidiClassOf(0x20CF), BidiClass::ET);
    EXPECT_EQ(BidiClassOf(0xFDD0), BidiClass::BN);
    EXPECT_EQ(BidiClassOf(0x0378), BidiClass::L);
}

TEST(BidiClass, PairedBracketsMatchBidiBrackets) {
    std::ifstream in(kDataDir + "/BidiBrackets.txt", std::ios::binary);
    ASSERT_TRUE(in) << "cannot open " << kDataDir << "/BidiBrackets.txt";
    struct Entry {
        char16_t pair;
        BracketType type;
    };
    std::map<char16_t, Entry> entries;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        const auto f = SplitFields(line);
        if (f.size() < 3) continue;
        const auto cp = std::stoul(Trim(f[0]), nullptr, 16);
        const auto pair = std::stoul(Trim(f[1]), nullptr, 16);
        const PairedCodePoint any = PairedBracketOf(static_cast<char32_t>(cp));
        EXPECT_EQ(any.type, Trim(f[2]) == "o" ? BracketType::Open : BracketType::Close) << line;
        EXPECT_EQ(any.pair, pair) << line;
        if (cp > 0xFFFF || pair > 0xFFFF) continue;
        entries[static_cast<char16_t>(cp)] = {static_cast<char16_t>(pair),
                                              Trim(f[2]) == "o" ? BracketType::Open : BracketType::Close};
    }
    ASSERT_FALSE(entries.empty());

    int brackets = 0;
    for (unsigned b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const PairedBracket ours = PairedBracketOfByte(byte);
        const auto it = entries.find(WidenByte(byte));
        if (it == entries.end()) {
            EXPECT_EQ(ours.type, BracketType::None) << "byte 0x" << std::hex << b;
            continue;
        }
        ++brackets;
        EXPECT_EQ(ours.type, it->second.type) << "byte 0x" << std::hex << b;
        ASSERT_TRUE(HasByte(it->second.pair)) << "byte 0x" << std::hex << b;
        EXPECT_EQ(ours.pair, static_cast<unsigned char>(NarrowUnit(it->second.pair))) << "byte 0x" << std::hex << b;
    }
    EXPECT_GT(brackets, 0);
    EXPECT_EQ(PairedBracketOf(U'\u00D8').type, BracketType::None);
}

}  // namespace
}  // namespace lumo
