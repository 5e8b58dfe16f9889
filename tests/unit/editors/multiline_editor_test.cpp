// The multiline editor: how a stored text splits into paragraphs, what loading shows, import
// and export through the file dialogs, the Explode box and the symbol buttons.

#include <gtest/gtest.h>

#include <fstream>

#include "editors/edi.h"
#include "editors/line_editor_rig.h"
#include "editors/plain_text_file.h"
#include "forms/keys.h"

namespace lumo::editors {
namespace {

using testing::LineEditorRig;
using Lines = std::vector<std::u16string>;

TEST(StoredParagraphs, SplitAtParagraphCodesAndDropOnlyAGroupThatClosesAtTheEnd) {
    struct Case {
        std::u16string stored;
        Lines paragraphs;
    };
    const Case cases[] = {
        {u"a\\Pb\\Pc\\P", {u"a", u"b", u"c"}},
        {u"a\\Pb", {u"a", u"b"}},
        {u"no code", {u"no code"}},
        {u"", {}},
        {u"a\\P\\Pb", {u"a", u"", u"b"}},
        {u"a\\pb", {u"a\\pb"}},  // the code is a capital P
        {u"{\\fArial|b0|i0;abc\\Pdef\\P}", {u"abc", u"def"}},
        // Texts without a group that closes at the end load whole: nothing is cut.
        {u"a}b", {u"a}b"}},
        {u"{x}", {u"{x}"}},
        {u"x}", {u"x}"}},
        {u"{\\fArial;Title}\\Pbody", {u"{\\fArial;Title}", u"body"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored.begin(), c.stored.end()));
        EXPECT_EQ(StoredParagraphs(c.stored), c.paragraphs);
    }
}

TEST(PlainTextFile, ReadsByTheByteOrderMarkElseWindows1255) {
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    };
    const Case cases[] = {
        {"UTF-16 LE", std::string("\xFF\xFE\xE9\x05\x0D\x00\x0A\x00" "a\x00", 8 + 2), {u"ש", u"a"}},
        {"UTF-16 BE", std::string("\xFE\xFF\x05\xE9\x00\x0A\x00" "b", 8), {u"ש", u"b"}},
        {"UTF-8", "\xEF\xBB\xBF\xD7\xA9\r\nc\r\n", {u"ש", u"c"}},
        {"Windows-1255", "\xF9\xEC\xE5\xED\rx\ny", {u"שלום", u"x", u"y"}},
        {"empty lines kept, a final break ends the last line", "a\r\n\r\nb\r\n", {u"a", u"", u"b"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadPlainTextLines(c.bytes), c.lines);
    }
    EXPECT_THROW(ReadPlainTextLines("\xEF\xBB\xBF\xFF"), std::runtime_error);
}

TEST(PlainTextFile, WritesWindows1255WithALineBreakAfterEveryLine) {
    EXPECT_EQ(WritePlainTextLines({u"שלום", u"", u"a\u4E00"}), "\xF9\xEC\xE5\xED\r\n\r\na?\r\n");
    EXPECT_EQ(ReadPlainTextLines(WritePlainTextLines({u"אב 12", u"x"})), (Lines{u"אב 12", u"x"}));
}

class MultilineEditorTest : public LineEditorRig {
protected:
    std::uint64_t AddMText(std::u16string style, std::u16string text, std::int32_t attachment) {
        simhost::Entity e;
        e.kind = simhost::EntityKind::MText;
        e.styleName = std::move(style);
        e.textString = std::move(text);
        e.attachmentPoint = attachment;
        const auto handle = sim.drawing().Add(e).handle;
        SetVariable(u"USERI1", host::Variant(std::int16_t{1}));
        SetVariable(u"USERS1", host::Variant(simhost::FormatHandle(handle)));
        return handle;
    }
    Tfrmmtext& mtext() { return *module.frmmtext; }
    std::u16string PathOf(const char* name) const {
        const auto s = (folder / name).u16string();
        return std::u16string(s.begin(), s.end());
    }
    void WriteFile(const char* name, const std::string& bytes) const { std::ofstream(folder / name, std::ios::binary) << bytes; }
    std::string ReadFile(const char* name) const {
        std::ifstream in(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// Loading: each paragraph decoded by the style's font type; the alignment from the attachment
// point, top right alone reading right to left.
TEST_F(MultilineEditorTest, LoadsParagraphsDecodedAndTheAlignmentFromTheAttachment) {
    for (const std::int32_t attachment : {3, 1, 5}) {
        SCOPED_TRACE(attachment);
        const auto h = AddMText(u"S3", u"םולש\\P 12בא\\P", attachment);
        const bool right = attachment == 3;
        user.Then([&](forms::Form&) {
                EXPECT_EQ(mtext().Memo1->Lines(), (Lines{u"שלום", u"אב 12"}));
                EXPECT_EQ(mtext().btnR->Down(), right);
                EXPECT_EQ(mtext().btnL->Down(), !right);
                EXPECT_EQ(mtext().Memo1->RightToLeft(), right);
                EXPECT_TRUE(mtext().Memo1->Focused());
                EXPECT_EQ(mtext().StatusBar1->PanelText(0), u"S3");
                EXPECT_EQ(mtext().StatusBar1->PanelText(1), u"C:\\Fonts\\f3.shx");
            })
            .Click(u"BitBtn1");
        ASSERT_TRUE(module.Edit().ok());
        // OK without a change writes nothing back.
        EXPECT_EQ(EntityOf(h).textString, u"םולש\\P 12בא\\P");
        EXPECT_EQ(EntityOf(h).attachmentPoint, attachment);
    }
}

// Import replaces the memo's lines with the file's; export writes them in Windows-1255. A file
// that cannot be read is told in a message box and the memo keeps its lines.
TEST_F(MultilineEditorTest, ImportAndExportThroughTheFileDialogs) {
    WriteFile("in.txt", std::string("\xFF\xFE\xD3\x05\xE8\x05\x0D\x00\x0A\x00" "1\x00", 12));
    AddMText(u"S3", u"old", 1);
    user.Click(u"btnOPen")
        .ChooseFile(PathOf("missing.txt"))
        .Then([&](forms::Form&) {
            EXPECT_EQ(mtext().Memo1->Lines(), (Lines{u"old"}));
            ASSERT_EQ(boxes.shown().size(), 1u);
        })
        .Click(u"btnOPen")
        .ChooseFile(PathOf("in.txt"))
        .Then([&](forms::Form&) { EXPECT_EQ(mtext().Memo1->Lines(), (Lines{u"דר", u"1"})); })
        .Click(u"btnSave")
        .ChooseFile(PathOf("out"))
        .Click(u"btnOPen")
        .CancelFile()
        .Click(u"BitBtn3");
    ASSERT_TRUE(module.Edit().ok());
    EXPECT_EQ(ReadFile("out"), "\xE3\xF8\r\n1\r\n");  // no extension added
    ASSERT_EQ(backend.fileDialogs().size(), 4u);
    EXPECT_EQ(backend.fileDialogs()[0].filter, u"Text files(*.txt)|*.txt|All files|*.*");
}

// The Explode box enables the number box when the window shows and whenever it is clicked; the
// symbol buttons put the host's codes at the caret.
TEST_F(MultilineEditorTest, ExplodeBoxAndSymbolButtons) {
    const auto h = AddMText(u"S3", u"x", 1);
    user.Then([&](forms::Form&) { EXPECT_FALSE(mtext().MaskEdit1->Enabled()); })
        .Click(u"CheckBox1")
        .Then([&](forms::Form&) { EXPECT_TRUE(mtext().MaskEdit1->Enabled()); })
        .Click(u"CheckBox1")
        .Press(u"Memo1", forms::vk::End)
        .Click(u"ToolButton3")
        .Click(u"ToolButton7")
        .Click(u"ToolButton8")
        .Click(u"BitBtn1");
    ASSERT_TRUE(module.Edit().ok());
    EXPECT_EQ(EntityOf(h).textString, u"x%%d%%p%%c\\P");
    sim.RunSentCommands();
    EXPECT_EQ(sim.redraws(), 1);
}

}  // namespace
}  // namespace lumo::editors
