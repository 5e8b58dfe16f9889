// The attribute editor through Edit on a block reference: what the grid shows, what it writes
// back, its rows fixed to the attributes, btnH and the keyboard layouts.

#include <gtest/gtest.h>

#include "codec/cp1255.h"
#include "editors/line_editor_rig.h"
#include "editors/uGrid.h"
#include "forms/keys.h"
#include "forms/value_grid.h"

namespace lumo::editors {
namespace {

using testing::LineEditorRig;

class AttributeEditorTest : public LineEditorRig {
protected:
    struct Attr {
        std::u16string style;
        std::u16string text;
    };
    // A block reference "DOOR" with these attributes, picked by handle for the next Edit.
    std::uint64_t AddBlock(const std::vector<Attr>& attributes) {
        simhost::Entity b;
        b.kind = simhost::EntityKind::BlockReference;
        b.blockName = u"DOOR";
        for (const auto& a : attributes) {
            simhost::Entity e;
            e.kind = simhost::EntityKind::Attribute;
            e.styleName = a.style;
            e.textString = a.text;
            b.attributes.push_back(e);
        }
        const auto handle = sim.drawing().Add(b).handle;
        SetVariable(u"USERI1", host::Variant(std::int16_t{1}));
        SetVariable(u"USERS1", host::Variant(simhost::FormatHandle(handle)));
        return handle;
    }
    std::u16string AttributeText(std::uint64_t block, std::size_t i) { return EntityOf(block).attributes.at(i).textString; }
    int WritesOf(std::uint64_t handle) const {
        const std::u16string label = u"Attribute " + simhost::FormatHandle(handle);
        int n = 0;
        for (const auto& e : sim.log()) n += e.op == simhost::LogEntry::Op::Put && e.object == label ? 1 : 0;
        return n;
    }
    TfrmGrid& grid() { return *module.frmGrid; }
    platform::LanguageId ActiveLanguage() { return platform::LanguageOf(keyboard.GetKeyboardLayout()); }
};

// Each attribute is decoded with its own style's font type and backward flag, in the block's
// order: the same stored bytes read differently in a DOS Hebrew and a Windows style.
TEST_F(AttributeEditorTest, ShowsEveryAttributeDecodedWithItsOwnStyleInBlockOrder) {
    const std::u16string dosVisual = Widen("\x8D\x85\x8C\x99");  // DOS letters of "שלום", stored in visual order
    const std::u16string winVisual = u"םולש";
    const auto block = AddBlock({{u"S0", dosVisual}, {u"S3", winVisual}, {u"SB", winVisual}});
    std::u16string backwardTrueType;
    {
        module.ConnectHost();
        module.frmFonts->cStType = fntType::TrueType;
        module.frmFonts->cStBack = true;
        backwardTrueType = module.frmFonts->AcadToEditWinG(winVisual);
    }
    user.Then([&](forms::Form& f) {
            EXPECT_EQ(f.Caption(), u"Velt Attribut Editor : Block:   DOOR");
            const forms::ValueGrid& g = *grid().grid;
            ASSERT_EQ(g.DataRowCount(), 3);
            EXPECT_EQ(g.Key(1), u"1");
            EXPECT_EQ(g.Key(2), u"2");
            EXPECT_EQ(g.Key(3), u"3");
            EXPECT_EQ(g.Value(1), u"שלום");
            EXPECT_EQ(g.Value(2), u"שלום");
            EXPECT_EQ(g.Value(3), backwardTrueType);
            // The focus on the first value, Hebrew typing, the grid right to left.
            EXPECT_TRUE(g.Focused());
            EXPECT_EQ(g.Col(), 1);
            EXPECT_EQ(g.Row(), 1);
            EXPECT_TRUE(g.RightToLeft());
            EXPECT_EQ(grid().btnH->Caption(), u"&English");
            EXPECT_EQ(ActiveLanguage(), platform::kLangHebrew);
        })
        .Click(u"BitBtn2");
    ASSERT_TRUE(module.Edit().ok());
    EXPECT_EQ(module.frmGrid, nullptr);  // freed
    EXPECT_EQ(ActiveLanguage(), platform::kLangEnglish);
    EXPECT_EQ(AttributeText(block, 0), dosVisual);
}

// A dynamic block's reference is named after an anonymous block: the caption names the block it
// was made from (EffectiveName), or the reference's Name when the host does not answer that.
TEST_F(AttributeEditorTest, CaptionNamesTheEffectiveBlock) {
    const auto block = AddBlock({{u"S0", u"x"}});
    EntityOf(block).blockName = u"*U12";
    EntityOf(block).effectiveName = u"DOOR";
    user.Then([&](forms::Form& f) { EXPECT_EQ(f.Caption(), u"Velt Attribut Editor : Block:   DOOR"); }).Click(u"BitBtn2");
    ASSERT_TRUE(module.Edit().ok());
    sim.InjectFault(simhost::Fault{u"EffectiveName", u"", 0, host::hr::kUnknownName, u"Unknown name"});
    user.Then([&](forms::Form& f) { EXPECT_EQ(f.Caption(), u"Velt Attribut Editor : Block:   *U12"); }).Click(u"BitBtn2");
    ASSERT_TRUE(module.Edit().ok());
}

// A changed value is encoded with its own style; an untouched one goes back exactly as stored,
// also when decoding and encoding would change it (Windows letters in a DOS Hebrew font).
TEST_F(AttributeEditorTest, WritesChangedValuesEncodedAndUntouchedOnesAsStored) {
    const std::u16string windowsLettersInDosFont = u"שלום";
    const auto block = AddBlock({{u"S0", windowsLettersInDosFont}, {u"S0", u"x"}, {u"S3", u"y"}});
    user.Press(u"grid", forms::vk::Down).Type(u"grid", u"אב 12").Press(forms::vk::Return);
    ASSERT_TRUE(module.Edit().ok());
    module.frmFonts->SetFntType(u"f0.shx");
    module.frmFonts->cStBack = false;
    EXPECT_EQ(AttributeText(block, 0), windowsLettersInDosFont);
    EXPECT_EQ(AttributeText(block, 1), module.frmFonts->EditToacadWinG(u"אב 12"));
    EXPECT_NE(AttributeText(block, 1), u"אב 12");
    EXPECT_EQ(AttributeText(block, 2), u"y");
    // OK: the closing handler and the command each write every value and redraw once.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(WritesOf(EntityOf(block).attributes[i].handle), 2);
    sim.RunSentCommands();
    EXPECT_EQ(sim.redraws(), 2);
}

// An attribute the host cannot read keeps its row, empty, and is never written back: its stored
// string is unknown. Its row is read-only, so typing there is refused with a beep rather than
// silently thrown away, and the note above the grid says why. The others are edited as usual.
TEST_F(AttributeEditorTest, AnUnreadableAttributeShowsEmptyReadOnlyAndIsNotWritten) {
    const auto block = AddBlock({{u"S3", u"a"}, {u"S3", u"b"}, {u"S3", u"c"}, {u"S3", u"d"}});
    const auto unreadable = EntityOf(block).attributes[1].handle;
    const auto unreadable2 = EntityOf(block).attributes[3].handle;
    for (const auto h : {unreadable, unreadable2}) {
        sim.InjectFault({u"TextString", u"Attribute " + simhost::FormatHandle(h), 1, host::hr::kFail, u"Cannot read"});
    }
    int beepsBefore = 0;
    user.Then([&](forms::Form&) {
            const forms::ValueGrid& g = *grid().grid;
            ASSERT_EQ(g.DataRowCount(), 4);
            EXPECT_EQ(g.Key(2), u"2");
            EXPECT_EQ(g.Value(2), u"");
            EXPECT_EQ(g.Value(3), u"c");
            EXPECT_FALSE(g.RowReadOnly(1));
            EXPECT_TRUE(g.RowReadOnly(2));
            EXPECT_TRUE(g.RowReadOnly(4));
            EXPECT_EQ(grid().lblNote->Caption(), u"Attributes 2, 4 could not be read; their rows cannot be edited.");
            beepsBefore = backend.beeps();
        })
        .Press(u"grid", forms::vk::Down)
        .Type(u"grid", u"x")
        .Press(forms::vk::Back)
        .Press(forms::vk::Delete)
        .Then([&](forms::Form&) {
            EXPECT_EQ(grid().grid->Value(2), u"");
            EXPECT_EQ(backend.beeps() - beepsBefore, 3);
        })
        .Press(forms::vk::Down)
        .Type(u"grid", u"z")
        .Press(forms::vk::Return);
    ASSERT_TRUE(module.Edit().ok());
    EXPECT_EQ(AttributeText(block, 0), u"a");
    EXPECT_EQ(AttributeText(block, 1), u"b");
    EXPECT_EQ(AttributeText(block, 2), u"z");
    EXPECT_EQ(WritesOf(unreadable), 0);
    EXPECT_EQ(UnreadAttributesNote({u"3"}), u"Attribute 3 could not be read; its row cannot be edited.");
    EXPECT_EQ(UnreadAttributesNote({}), u"");
}

// The Name cells cannot be edited and no key adds or removes a row, so every row keeps its
// attribute; the value still being typed when Enter closes the window is written.
TEST_F(AttributeEditorTest, RowsStayTheAttributesWhateverTheKeys) {
    const auto block = AddBlock({{u"S3", u"a"}, {u"S3", u"b"}});
    user.SelectCell(u"grid", 0, 1)
        .Type(u"grid", u"zz")
        .Press(forms::vk::Insert)
        .Press(forms::vk::Delete, {.ctrl = true})
        .Press(forms::vk::Down)
        .Press(forms::vk::Down)
        .Then([&](forms::Form&) {
            const forms::ValueGrid& g = *grid().grid;
            EXPECT_EQ(g.DataRowCount(), 2);
            EXPECT_EQ(g.Key(1), u"1");
            EXPECT_EQ(g.Row(), 2);
        })
        .SelectCell(u"grid", 1, 2)
        .Type(u"grid", u"c")
        .Press(forms::vk::Return);
    ASSERT_TRUE(module.Edit().ok());
    EXPECT_EQ(AttributeText(block, 0), u"a");
    EXPECT_EQ(AttributeText(block, 1), u"c");
}

// btnH: the caption names the language the next click gives; the grid's direction and the
// keyboard layout go with it.
TEST_F(AttributeEditorTest, BtnHTogglesDirectionCaptionAndLayout) {
    AddBlock({{u"S3", u"a"}});
    user.Click(u"btnH")
        .Then([&](forms::Form&) {
            EXPECT_FALSE(grid().grid->RightToLeft());
            EXPECT_EQ(grid().btnH->Caption(), u"&Hebrew");
            EXPECT_EQ(ActiveLanguage(), platform::kLangEnglish);
        })
        .Click(u"btnH")
        .Then([&](forms::Form&) {
            EXPECT_TRUE(grid().grid->RightToLeft());
            EXPECT_EQ(grid().btnH->Caption(), u"&English");
            EXPECT_EQ(ActiveLanguage(), platform::kLangHebrew);
        })
        .CloseBox();
    ASSERT_TRUE(module.Edit().ok());
    EXPECT_EQ(ActiveLanguage(), platform::kLangEnglish);
    // The close box writes once, from the closing handler.
    sim.RunSentCommands();
    EXPECT_EQ(sim.redraws(), 1);
}

}  // namespace
}  // namespace lumo::editors
