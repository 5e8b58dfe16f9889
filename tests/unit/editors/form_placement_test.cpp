// The editors' windows keep their placement and the multiline editor its "Explode" between runs,
// through the settings store (here in memory) and the headless screen.

#include <gtest/gtest.h>

#include <sstream>

#include "editors/edi.h"
#include "editors/form_placement.h"
#include "editors/line_editor_rig.h"
#include "headless/memory_settings.h"
#include "storage/ini_settings.h"
#include "support/hostile_files.h"
#include "support/temp_files.h"

namespace lumo::editors {
namespace {

using testing::LineEditorRig;

class FormPlacementTest : public LineEditorRig {
protected:
    FormPlacementTest() {
        module.ConnectHost();
        auto store = std::make_unique<headless::MemorySettings>();
        settings = store.get();
        module.frmFonts->jvprgstrystrg1 = std::move(store);
        text = AddText(u"S3", u"x");
    }
    // Opens the line editor on the text; `during` runs while it is shown; OK closes it.
    void RunLineEditor(const std::function<void(forms::Form&)>& during) {
        user.Then(during).Click(u"btnOk");
        ASSERT_TRUE(module.Newtext(simhost::FormatHandle(text)).ok());
    }
    std::u16string Stored(const char* name) const {
        const auto* v = settings->Find("frmLtedit", name);
        return v != nullptr && std::holds_alternative<std::u16string>(*v) ? std::get<std::u16string>(*v) : u"(none)";
    }
    void StoreNormPos(std::u16string rect, std::int32_t ppi = 96, std::int32_t showCmd = 1) {
        settings->Set("frmLtedit", "NormPos", std::move(rect));
        settings->Set("frmLtedit", "PixelsPerInch", ppi);
        settings->Set("frmLtedit", "ShowCmd", showCmd);
    }

    headless::MemorySettings* settings = nullptr;
    std::uint64_t text = 0;
};

class LineEditorRigOnDisk : public LineEditorRig {
protected:
    LineEditorRigOnDisk() { module.ConnectHost(); }
    test::TempFolder temp;
};

TEST_F(FormPlacementTest, FirstRunOpensAtTheDesignedPlaceAndSavesWhereTheWindowWas) {
    forms::Bounds designed{};
    RunLineEditor([&](forms::Form& f) {
        designed = f.GetBounds();
        f.SetBounds({100, 200, designed.width + 50, designed.height});
    });
    EXPECT_EQ(designed.left, 389);
    EXPECT_EQ(designed.top, 217);
    EXPECT_EQ(settings->writes(), 1);
    std::ostringstream norm;
    norm << "100,200," << 150 + designed.width << "," << 200 + designed.height;
    const std::string expected = norm.str();
    EXPECT_EQ(Stored("NormPos"), std::u16string(expected.begin(), expected.end()));
    EXPECT_EQ(std::get<std::int32_t>(*settings->Find("frmLtedit", "ShowCmd")), 1);
    EXPECT_EQ(std::get<std::int32_t>(*settings->Find("frmLtedit", "PixelsPerInch")), 96);
    EXPECT_EQ(Stored("MinMaxPos"), u"-1,-1,-1,-1");
    // The next run opens where this one closed.
    RunLineEditor([&](forms::Form& f) {
        EXPECT_EQ(f.Left(), 100);
        EXPECT_EQ(f.Top(), 200);
        EXPECT_EQ(f.Width(), designed.width + 50);
    });
}

TEST_F(FormPlacementTest, StoredRectangleOnlyWhereItCanBeSeenAtTheSameDensity) {
    struct Case {
        const char* name;
        std::u16string rect;
        std::int32_t ppi;
        std::int32_t showCmd;
        bool applied;
        forms::WindowState state;
    };
    const Case cases[] = {
        {"on the monitor", u"10,20,900,130", 96, 1, true, forms::WindowState::Normal},
        {"another density: the state still applies", u"10,20,900,130", 120, 3, false, forms::WindowState::Maximized},
        {"off every monitor", u"3000,20,3900,130", 96, 1, false, forms::WindowState::Normal},
        {"bottom right corner off the monitor", u"1500,20,2400,130", 96, 1, false, forms::WindowState::Normal},
        {"right to left", u"900,20,10,130", 96, 1, false, forms::WindowState::Normal},
        {"not four numbers", u"10,20,900", 96, 1, false, forms::WindowState::Normal},
        {"minimized opens normal", u"10,20,900,130", 96, 2, true, forms::WindowState::Normal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreNormPos(c.rect, c.ppi, c.showCmd);
        RunLineEditor([&](forms::Form& f) {
            EXPECT_EQ(f.Left() == 10 && f.Top() == 20, c.applied);
            EXPECT_EQ(f.GetWindowState(), c.state);
        });
    }
}

TEST_F(FormPlacementTest, SecondMonitorHoldsTheWindow) {
    backend.screenSettings().SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}, {{1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}, false}});
    StoreNormPos(u"3000,20,3800,130");
    RunLineEditor([&](forms::Form& f) { EXPECT_EQ(f.Left(), 3000); });
}

TEST_F(FormPlacementTest, WriteFailureIsToldAndTheWindowStillCloses) {
    settings->SetWritesFail(true);
    RunLineEditor([](forms::Form&) {});
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].text.find(u"Access is denied."), std::u16string::npos);
    EXPECT_EQ(module.frmLtedit, nullptr);
}

// The settings file ("Settings.ini", where there is no registry) in the states other programs,
// users and disks leave it in. The editor always opens (what cannot be read counts as nothing
// stored); closing it saves the placement, which either rewrites the file keeping all else it
// holds, or is told in a message box naming the file while the window closes all the same and
// the file stays byte for byte, with no temporary file beside it. A case this machine cannot
// make is skipped with the reason.
struct HostileSettingsFile {
    const char* what;
    test::FileState state;
    std::string before;  // the file (nothing for a folder)
    int left;            // where the editor opens: 300 when the stored placement was read
    std::string kept;    // what a successful save keeps of the file ("" when the save must fail)
    const char* error;   // what the message says besides the file's name
};
void PrintTo(const HostileSettingsFile& c, std::ostream* os) { *os << c.what; }

std::vector<HostileSettingsFile> HostileSettingsFiles() {
    using State = test::FileState;
    const std::string stored = "[frmLtedit]\r\nPixelsPerInch=96\r\nShowCmd=1\r\nNormPos=300,40,900,200\r\n";
    const std::string cutTail = "[frmmtext]\r\nCheckBox1_Checked=TR";
    const std::u16string wideTail = u"[frmmtext]\r\nCaption=\u05E2\u05D1\u2603\U0001F600\r\n";
    const std::string wideStored = test::Utf16Bytes(std::u16string(stored.begin(), stored.end()) + wideTail);
    const std::string filler = "[Other]\r\n" + std::string(40 * 1024, 'x') + "\r\n";
    return {
        {"cut in a value", State::Plain, stored + cutTail, 300, cutTail, nullptr},
        {"UTF-16", State::Plain, wideStored, 300, test::Utf16Bytes(wideTail).substr(2), nullptr},
        {"a folder in its place", State::Folder, "", 389, "", "cannot be read"},
        {"read-only", State::ReadOnly, stored, 300, "", "read-only"},
        {"immutable", State::Immutable, stored, 300, "", "cannot replace the file"},
        {"on a full disk", State::FullDisk, stored + filler, 300, "", "No space left on device"},
        {"held open by another program", State::Held, stored, 389, "", "cannot be read"},
        // Saved over the section as the file has it now, not as it was (not) read.
        {"held open by another program while read only", State::HeldAtLoad, stored + "Panel1_Kept=TRUE\r\n", 389,
         "Panel1_Kept=TRUE\r\n", nullptr},
    };
}

class SettingsFileInHostileState : public LineEditorRigOnDisk, public ::testing::WithParamInterface<HostileSettingsFile> {};

TEST_P(SettingsFileInHostileState, TheEditorOpensAndTheFileIsNeverLost) {
    const HostileSettingsFile& c = GetParam();
    using State = test::FileState;
    const auto data = temp.path() / "data";
    const auto file = data / storage::kSettingsFileName;
    test::HeldFiles files;
    test::FileInState inState(file, c.state, c.before, files);
    if (inState.unmade() != nullptr) GTEST_SKIP() << "\"" << c.what << "\" cannot be made here: " << inState.unmade();
    module.frmFonts->jvprgstrystrg1 = std::make_unique<storage::IniSettings>(file, files);
    if (c.state == State::HeldAtLoad) inState.Release();
    const std::size_t boxesBefore = boxes.shown().size();

    user.Then([&](forms::Form& f) { EXPECT_EQ(f.Left(), c.left); }).Click(u"btnOk");
    EXPECT_TRUE(module.Newtext(simhost::FormatHandle(AddText(u"S3", u"x"))).ok());
    EXPECT_EQ(module.frmLtedit, nullptr);
    const std::string after = c.state == State::Folder ? "" : test::ReadBytes(file);
    if (c.error == nullptr) {
        EXPECT_EQ(boxes.shown().size(), boxesBefore);
        EXPECT_NE(after.find(c.kept), std::string::npos) << after;
        EXPECT_EQ(storage::IniSettings(file).ReadInteger("frmLtedit", "PixelsPerInch"), 96);
    } else {
        ASSERT_EQ(boxes.shown().size(), boxesBefore + 1);
        const std::u16string& text = boxes.shown().back().text;
        const std::string message(text.begin(), text.end());  // ASCII here
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_NE(message.find(c.error), std::string::npos) << message;
        if (c.state == State::Folder) {
            EXPECT_TRUE(std::filesystem::is_directory(file / "inner"));
        } else {
            EXPECT_TRUE(after == c.before);  // may be too long to print
        }
    }
    EXPECT_EQ(test::FileNames(data), std::vector<std::string>{storage::kSettingsFileName});
}

INSTANTIATE_TEST_SUITE_P(States, SettingsFileInHostileState, ::testing::ValuesIn(HostileSettingsFiles()),
                         test::NamedByWhat());

// "Explode" is kept by the multiline editor whichever command opens it; a window freed unseen
// writes nothing.
TEST_F(FormPlacementTest, ExplodeIsRememberedAcrossMtextAndEdit) {
    sim.Answer(simhost::UserAnswer::AtPoint({0, 0, 0}));
    sim.Answer(simhost::UserAnswer::TypeDistance(2));
    user.Then([&](forms::Form&) { EXPECT_FALSE(module.frmmtext->CheckBox1->Checked()); })
        .Click(u"CheckBox1")
        .Click(u"BitBtn3");
    ASSERT_TRUE(module.Mtext().ok());
    EXPECT_EQ(std::get<std::u16string>(*settings->Find("frmmtext", "CheckBox1_Checked")), u"TRUE");

    simhost::Entity m;
    m.kind = simhost::EntityKind::MText;
    m.styleName = u"S3";
    m.textString = u"a\\P";
    SetVariable(u"USERI1", host::Variant(std::int16_t{1}));
    SetVariable(u"USERS1", host::Variant(simhost::FormatHandle(sim.drawing().Add(m).handle)));
    user.Then([&](forms::Form&) {
            EXPECT_TRUE(module.frmmtext->CheckBox1->Checked());
            EXPECT_TRUE(module.frmmtext->MaskEdit1->Enabled());
        })
        .Click(u"CheckBox1")
        .Click(u"BitBtn3");
    ASSERT_TRUE(module.Edit().ok());
    EXPECT_EQ(std::get<std::u16string>(*settings->Find("frmmtext", "CheckBox1_Checked")), u"FALSE");

    // Mtext ended before its window showed (no line height): nothing is written.
    const int writes = settings->writes();
    sim.Answer(simhost::UserAnswer::AtPoint({0, 0, 0}));
    sim.Answer(simhost::UserAnswer::TypeDistance(0));
    ASSERT_TRUE(module.Mtext().ok());
    EXPECT_EQ(settings->writes(), writes);
}

}  // namespace
}  // namespace lumo::editors
