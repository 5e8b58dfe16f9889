#include <gtest/gtest.h>

#include <string>

#include "storage/ini_settings.h"
#include "support/temp_files.h"

namespace lumo::storage {
namespace {

using lumo::test::ReadBytes;
using lumo::test::TempFolder;
using lumo::test::WriteBytes;

// Values round-trip through the file in the registry's formats; writing one window's section
// keeps the other sections and the section's other values.
TEST(IniSettings, WritesSectionsByFormAndKeepsTheRest) {
    const TempFolder folder;
    const auto file = folder.path() / kSettingsFileName;
    WriteBytes(file, "; mine\r\n[frmGrid]\r\nShowCmd=3\r\n[frmmtext]\r\nOther=1\r\nShowCmd=2\r\n");
    IniSettings settings(file);
    settings.Write("frmmtext", {{"ShowCmd", 1}, {"NormPos", u"1,2,3,4"}, {"CheckBox1_Checked", std::u16string(kTrue)}});
    EXPECT_EQ(ReadBytes(file),
              "; mine\r\n[frmGrid]\r\nShowCmd=3\r\n[frmmtext]\r\nOther=1\r\nShowCmd=1\r\nNormPos=1,2,3,4\r\nCheckBox1_Checked=TRUE\r\n");
    const IniSettings again(file);
    EXPECT_EQ(again.ReadInteger("frmGrid", "ShowCmd"), 3);
    EXPECT_EQ(again.ReadInteger("FRMMTEXT", "showcmd"), 1);
    EXPECT_EQ(again.ReadString("frmmtext", "NormPos"), u"1,2,3,4");
    EXPECT_EQ(again.ReadBoolean("frmmtext", "CheckBox1_Checked"), true);
    EXPECT_EQ(again.ReadInteger("frmmtext", "NormPos"), std::nullopt);  // not a number
    EXPECT_EQ(again.ReadInteger("frmLtedit", "ShowCmd"), std::nullopt);
}

TEST(IniSettings, BooleansReadAsTheSixStrings) {
    struct Case {
        const char16_t* text;
        std::optional<bool> value;
    };
    const Case cases[] = {{u"TRUE", true}, {u"yes", true}, {u"Y", true}, {u"false", false}, {u"No", false},
                          {u"n", false}, {u"1", std::nullopt}, {u"", std::nullopt}, {u"TRUE ", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(ParseBoolean(c.text), c.value) << std::u16string(c.text).size();
}

// A missing or damaged file reads as no settings; one that cannot be written is told as a
// settings error.
TEST(IniSettings, DamagedOrUnwritableFilesNeverStopAnEditor) {
    const TempFolder folder;
    const auto damaged = folder.path() / "damaged.ini";
    WriteBytes(damaged, std::string("\0\xFF[frm\x01\r\n=\r\n", 12));
    EXPECT_EQ(IniSettings(damaged).ReadInteger("frm", "ShowCmd"), std::nullopt);
    EXPECT_EQ(IniSettings(folder.path() / "missing.ini").ReadString("frmGrid", "NormPos"), std::nullopt);

    // A folder in the file's place cannot be replaced by a file.
    std::filesystem::create_directories(folder.path() / "blocked.ini");
    IniSettings blocked(folder.path() / "blocked.ini");
    EXPECT_THROW(blocked.Write("frmGrid", {{"ShowCmd", 1}}), SettingsWriteError);
}

}  // namespace
}  // namespace lumo::storage
