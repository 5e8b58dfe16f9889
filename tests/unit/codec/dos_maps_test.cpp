#include <gtest/gtest.h>

#include <string>

#include "codec/dos_maps.h"

namespace lumo {
namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

TEST(LetterMaps, ShiftOnlyTheLetterRanges) {
    EXPECT_EQ(DosLettersToWin(Bytes({128, 154, 155, 127})), Bytes({224, 250, 155, 127}));
    EXPECT_EQ(WinLettersToDos(Bytes({224, 250, 251, 223})), Bytes({128, 154, 251, 223}));
    EXPECT_EQ(DosLettersToWin(""), "");
    EXPECT_EQ(WinLettersToDos(""), "");
}

TEST(LetterMaps, AreInversesOnEveryByteOfTheirRanges) {
    for (int b = 0; b < 256; ++b) {
        const std::string s = Bytes({b});
        if (b >= 128 && b <= 154) {
            EXPECT_EQ(WinLettersToDos(DosLettersToWin(s)), s) << b;
        } else if (b >= 224 && b <= 250) {
            EXPECT_EQ(DosLettersToWin(WinLettersToDos(s)), s) << b;
        } else {
            EXPECT_EQ(DosLettersToWin(s), s) << b;
            EXPECT_EQ(WinLettersToDos(s), s) << b;
        }
    }
}

TEST(KeyMaps, MapTheIsraeliKeyboard) {
    std::string s = "tyu";
    KeysToDos(s);
    EXPECT_EQ(s, Bytes({128, 136, 133}));  // alef, tet, vav

    std::string latin = "ABC 123";
    KeysToDos(latin);
    EXPECT_EQ(latin, "ABC 123");

    // Punctuation keys, including the chain 47 -> 46 -> 149 that must not happen in one pass.
    std::string punct = "'/.,;qw";
    KeysToDos(punct);
    EXPECT_EQ(punct, Bytes({44, 46, 149, 154, 147, 47, 39}));
}

TEST(KeyMaps, ExactlyThirtyOneKeysMoveAndTheReverseUndoesThem) {
    int moved = 0;
    for (int b = 0; b < 256; ++b) {
        const auto key = static_cast<unsigned char>(b);
        const unsigned char dos = KeyToDosChar(key);
        if (dos != key) {
            ++moved;
            EXPECT_EQ(DosCharToKey(dos), key) << b;
        }
    }
    EXPECT_EQ(moved, 31);
    // Every DOS letter comes back to a key of the Latin keyboard.
    for (int dos = 128; dos <= 154; ++dos) EXPECT_LT(DosCharToKey(static_cast<unsigned char>(dos)), 128) << dos;
}

TEST(KeyMaps, DosToKeysRestoresAnyAsciiString) {
    std::string all;
    for (int b = 0; b < 128; ++b) all.push_back(static_cast<char>(b));
    std::string s = all;
    KeysToDos(s);
    DosToKeys(s);
    EXPECT_EQ(s, all);
    std::string empty;
    KeysToDos(empty);
    DosToKeys(empty);
    EXPECT_EQ(empty, "");
}

}  // namespace
}  // namespace lumo
