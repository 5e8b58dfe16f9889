// The example font definition file beside the add-in, copied into a user's data folder that has
// none: once there, the user's file is never replaced, and nothing that goes wrong is an error.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fonts/example_font_file.h"
#include "support/temp_files.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

const std::string kExample = "[Fonts]\r\nHEBKEYS=DosEnglish\r\n";

struct FirstRun : ::testing::Test {
    test::TempFolder root;
    fs::path addIn = root.path() / "Lumo";
    fs::path data = root.path() / "AppData" / "Keltor" / "Lumo";
    void SetUp() override {
        fs::create_directories(addIn);
        WriteBytes(addIn / "HebFonts.txt", kExample);
    }
};

TEST_F(FirstRun, CopiesTheExampleIntoADataFolderWithoutOneMakingTheFolder) {
    EXPECT_TRUE(PutExampleFontFile(addIn, data));
    EXPECT_EQ(ReadBytes(data / "HebFonts.txt"), kExample);
    // The next run finds the user's file and leaves it, changed or not.
    WriteBytes(data / "HebFonts.txt", "[Fonts]\r\nMINE=Windows\r\n");
    EXPECT_FALSE(PutExampleFontFile(addIn, data));
    EXPECT_EQ(ReadBytes(data / "HebFonts.txt"), "[Fonts]\r\nMINE=Windows\r\n");
}

TEST_F(FirstRun, LeavesWhateverHasTheNameAndMakesNothingWithoutAnExample) {
    // An empty file is the user's too (a list of no fonts).
    fs::create_directories(data);
    WriteBytes(data / "HebFonts.txt", "");
    EXPECT_FALSE(PutExampleFontFile(addIn, data));
    EXPECT_EQ(ReadBytes(data / "HebFonts.txt"), "");

    fs::remove(data / "HebFonts.txt");
    fs::create_directory(data / "HebFonts.txt");
    EXPECT_FALSE(PutExampleFontFile(addIn, data));
    EXPECT_TRUE(fs::is_directory(data / "HebFonts.txt"));

    // No example beside the add-in (an old package, a file deleted): no data folder either.
    const fs::path other = root.path() / "Other" / "Lumo";
    fs::remove(addIn / "HebFonts.txt");
    EXPECT_FALSE(PutExampleFontFile(addIn, other));
    EXPECT_FALSE(fs::exists(other));
}

TEST_F(FirstRun, AFolderThatCannotBeMadeOrNoPathIsNoError) {
    // A file where the data folder's parent should be.
    WriteBytes(root.path() / "AppData", "not a folder");
    EXPECT_FALSE(PutExampleFontFile(addIn, data));
    EXPECT_FALSE(PutExampleFontFile(fs::path(), data));
    EXPECT_FALSE(PutExampleFontFile(addIn, fs::path()));
}

}  // namespace
}  // namespace lumo
