// The editors' windows keep their placement and the multiline editor its "Explode" between runs,
// through the settings store (here in memory) and the headless screen.

#include <gtest/gtest.h>

#include <sstream>

#include "editors/edi.h"
#include "editors/form_placement.h"
#include "editors/line_editor_rig.h"
#include "headless/memory_settings.h"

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
