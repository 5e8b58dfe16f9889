#include "forms/key_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace lumo::forms {
namespace {

TEST(KeyNames, NamesReachTheirKeysAndNothingElse) {
    struct Case {
        std::string_view name;
        std::optional<KeyCode> key;
    };
    const Case cases[] = {
        {"Enter", vk::Return}, {"return", vk::Return}, {"ESC", vk::Escape}, {"Backspace", vk::Back},
        {"a", vk::Letter('A')}, {"7", vk::Digit(7)}, {"F1", vk::F1}, {"f12", static_cast<KeyCode>(vk::F1 + 11)},
        {"F0", std::nullopt}, {"F13", std::nullopt}, {"F012", std::nullopt}, {"F99999999999", std::nullopt},
        {"Fx", std::nullopt}, {"", std::nullopt}, {"ab", std::nullopt}, {"-", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyByName(c.name), c.key) << c.name;
}

TEST(KeyNames, CharactersComeFromTheirKeys) {
    // Hebrew letters on the standard Hebrew layout; Latin capitals with Shift; the rest as packets.
    EXPECT_EQ(KeyForChar(u'\u05E9').key, vk::Letter('A'));  // shin
    EXPECT_EQ(KeyForChar(u'\u05EA').key, vk::OemComma);     // tav
    EXPECT_TRUE(KeyForChar(u'Q').shift.shift);
    EXPECT_FALSE(KeyForChar(u'q').shift.shift);
    EXPECT_EQ(KeyForChar(u'\u00B0').key, vk::Packet);

    // What a key types by itself: the editing keys and Ctrl+letter, never a letter on its own.
    EXPECT_EQ(CharForKey(vk::Return, {}), u'\r');
    EXPECT_EQ(CharForKey(vk::Letter('C'), {.ctrl = true}), char16_t{3});
    EXPECT_EQ(CharForKey(vk::Letter('C'), {}), std::nullopt);
    EXPECT_EQ(CharForKey(vk::Return, {.alt = true}), std::nullopt);
}

}  // namespace
}  // namespace lumo::forms
