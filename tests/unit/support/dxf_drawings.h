#pragma once
// Small DXF drawings for tests: a header, three text styles (KEYS in a Dos English font with a
// big font, DOS in a Dos Hebrew one, ROMAN in a font of no Hebrew form) and the entities given.

#include <initializer_list>
#include <string>
#include <string_view>

namespace lumo::test {

// A drawing with the line end given; `entities` are lines of the ENTITIES section.
inline std::string Drawing(std::string_view version, std::string_view codePage, std::initializer_list<std::string_view> entities,
                           std::string_view end = "\r\n") {
    std::string s;
    const auto add = [&](std::initializer_list<std::string_view> lines) {
        for (const auto l : lines) (s += l) += end;
    };
    add({"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", version});
    if (!codePage.empty()) add({"  9", "$DWGCODEPAGE", "  3", codePage});
    add({"  0", "ENDSEC", "  0", "SECTION", "  2", "TABLES", "  0", "TABLE", "  2", "STYLE",
         "  0", "STYLE", "  2", "KEYS", " 70", "     0", " 71", "     0", "  3", "hebkeys.shx", "  4", "hebbig.shx",
         "  0", "STYLE", "  2", "DOS", " 70", "     0", " 71", "     0", "  3", "hebdos", "  4", "",
         "  0", "STYLE", "  2", "ROMAN", " 70", "     0", "  3", "romans.shx",
         "  0", "ENDTAB", "  0", "ENDSEC", "  0", "SECTION", "  2", "ENTITIES"});
    add(entities);
    add({"  0", "ENDSEC", "  0", "EOF"});
    return s;
}

}  // namespace lumo::test
