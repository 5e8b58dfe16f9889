// Our Windows-1255 table against glibc's own charmap of the code page (Debian package locales).

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include "codec/cp1255.h"

namespace lumo {
namespace {

constexpr const char* kCharmap = "/usr/share/i18n/charmaps/CP1255.gz";

std::map<unsigned, char16_t> ReadCharmap() {
    std::map<unsigned, char16_t> defined;
    const std::string command = std::string("gzip -dc ") + kCharmap;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return defined;
    const std::regex line(R"(^<U([0-9A-F]{4})>\s+/x([0-9a-f]{2})\s)");
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) {
        std::cmatch m;
        if (std::regex_search(buffer, m, line)) {
            defined[static_cast<unsigned>(std::stoul(m[2].str(), nullptr, 16))] =
                static_cast<char16_t>(std::stoul(m[1].str(), nullptr, 16));
        }
    }
    return defined;
}

TEST(Cp1255Charmap, DefinedBytesMatchGlibc) {
    const auto defined = ReadCharmap();
    ASSERT_GT(defined.size(), 200u) << "cannot read " << kCharmap;
    for (const auto& [byte, unit] : defined) {
        EXPECT_EQ(WidenByte(static_cast<unsigned char>(byte)), unit) << "byte " << byte;
        EXPECT_EQ(static_cast<unsigned char>(NarrowUnit(unit)), byte) << "byte " << byte;
    }
}

}  // namespace
}  // namespace lumo
