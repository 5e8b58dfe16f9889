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

TEST(StoredParagraphs, SplitAtParagraphCodesAndDropOnlyAGroupThatWrapsTheWholeText) {
    struct Case {
        std::u16string stored;
        Lines paragraphs;
        bool endsWithCode;
    };
    const Case cases[] = {
        {u"a\\Pb\\Pc\\P", {u"a", u"b", u"c"}, true},
        {u"a\\Pb", {u"a", u"b"}, false},
        {u"no code", {u"no code"}, false},
        {u"", {}, false},
        {u"a\\P\\Pb", {u"a", u"", u"b"}, false},
        {u"a\\P\\P", {u"a", u""}, true},
        {u"a\\pb", {u"a\\pb"}, false},  // the code is a capital P
        {u"{\\fArial|b0|i0;abc\\Pdef\\P}", {u"abc", u"def"}, true},
        {u"{\\fArial;a{\\C1;b}c}", {u"a{\\C1;b}c"}, false},
        {u"{\\fA;a\\}b}", {u"a\\}b"}, false},  // an escaped brace is text
        // Texts without a group that wraps them whole load as they are: nothing is cut.
        {u"a}b", {u"a}b"}, false},
        {u"{x}", {u"{x}"}, false},
        {u"x}", {u"x}"}, false},
        {u"{a;b}", {u"{a;b}"}, false},
        {u"{\\f;abc}x}", {u"{\\f;abc}x}"}, false},
        {u"{\\f;a}}", {u"{\\f;a}}"}, false},
        {u"{\\fArial;Title}\\Pbody", {u"{\\fArial;Title}", u"body"}, false},
        {u"{\\fArial;Title}\\P{\\C1;red}", {u"{\\fArial;Title}", u"{\\C1;red}"}, false},
        {u"{\\fA;x\\}", {u"{\\fA;x\\}"}, false},  // the last brace is escaped: the group never closes
        {u"{\\L}", {u"{\\L}"}, false},           // no ";": no codes to take off
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored.begin(), c.stored.end()));
        EXPECT_EQ(StoredParagraphs(c.stored), c.paragraphs);
        EXPECT_EQ(EndsWithParagraphCode(c.stored), c.endsWithCode);
    }
}

// The edited lines kept from the loaded ones: in order, as many as the two have in common.
TEST(StoredParagraphs, KeptLinesAreALineDiff) {
    constexpr std::size_t no = kNotKept;
    struct Case {
        const char* what;
        Lines loaded, edited;
        std::vector<std::size_t> kept;
    };
    const Case cases[] = {
        {"unchanged", {u"a", u"b"}, {u"a", u"b"}, {0, 1}},
        {"first and last changed", {u"a", u"b", u"c"}, {u"x", u"b", u"y"}, {no, 1, no}},
        {"lines added between", {u"a", u"b", u"c"}, {u"a", u"n", u"b", u"m", u"c"}, {0, no, 1, no, 2}},
        {"lines removed", {u"a", u"b", u"c", u"d"}, {u"b", u"d"}, {1, 3}},
        {"moved lines keep only one order", {u"a", u"b", u"c"}, {u"c", u"a", u"b"}, {no, 0, 1}},
        {"repeated lines", {u"a", u"a", u"b"}, {u"b", u"a", u"a", u"a"}, {no, 0, 1, no}},
        {"all new", {}, {u"a"}, {no}},
        {"all gone", {u"a"}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KeptLines(c.loaded, c.edited), c.kept);
    }
    // A stretch too long for the diff's table is matched greedily, still in order.
    Lines loaded, edited;
    for (int i = 0; i < 3001; ++i) {
        std::u16string line(static_cast<std::size_t>(i / 10 + 1), u'x');  // unique: its length and last digit
        line.push_back(static_cast<char16_t>(u'0' + i % 10));
        loaded.push_back(line);
        edited.push_back(i % 3 == 0 ? u"new" : loaded.back());
    }
    edited.front() = u"changed";
    edited.back() = u"changed";
    const auto kept = KeptLines(loaded, edited);
    for (std::size_t j = 0; j < edited.size(); ++j) EXPECT_EQ(kept[j], j % 3 == 0 ? no : j) << j;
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
    // The text had no paragraph code at its end and the user added no line: none is written.
    EXPECT_EQ(EntityOf(h).textString, u"x%%d%%p%%c");
    sim.RunSentCommands();
    EXPECT_EQ(sim.redraws(), 1);
}

// What an edit writes: the paragraphs the user left alone keep their stored form wherever they
// stand (here stored forms that decoding and encoding would change: Windows letters in a DOS
// font, a character Windows-1255 has no byte for), only changed and added lines are encoded,
// and the last paragraph code is written when the text had one or a last line was added.
TEST_F(MultilineEditorTest, UnchangedParagraphsKeepTheirStoredFormAndTheLastCodeItsPlace) {
    const std::u16string kWinLetters = u"\u05E9\u05DC\u05D5\u05DD";  // f9 ec e5 ed, a DOS font's 8d 85 8c 99 once encoded
    const std::u16string kHebrewText = kWinLetters + u"\\Pa\\P" + kWinLetters + u"\\Pb\\P" + kWinLetters;
    struct Case {
        const char* what;
        std::u16string style, stored;
        std::vector<std::pair<int, std::u16string>> typed;  // caret position, text
        bool addLine;                                       // Ctrl+End, then a new last line "c"
        std::u16string written;
    };
    const Case cases[] = {
        {"first, middle and last unchanged", u"S0", kHebrewText, {{7, u"1"}, {17, u"2"}}, false,
         kWinLetters + u"\\Pa1\\P" + kWinLetters + u"\\Pb2\\P" + kWinLetters},
        {"a last line added", u"S0", kHebrewText, {}, true, kHebrewText + u"\\Pc\\P"},
        {"the middle of three, first and last changed", u"S4", u"A\\P\u00D8 20\\PB", {{1, u"1"}, {11, u"2"}}, false,
         u"A1\\P\u00D8 20\\PB2"},
        {"a text that ends with the code", u"S3", u"x\\Py\\P", {{1, u"1"}}, false, u"x1\\Py\\P"},
        {"a line removed", u"S4", u"A\\P\u00D8\\PB", {}, false, u"\u00D8\\PB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto h = AddMText(c.style, c.stored, 3);
        for (const auto& [at, text] : c.typed) user.PlaceCaret(u"Memo1", at).Type(u"Memo1", text);
        if (c.addLine) user.Press(u"Memo1", forms::vk::End, {.ctrl = true}).Type(u"Memo1", u"c");
        if (c.typed.empty() && !c.addLine) user.Select(u"Memo1", 0, 3).Press(u"Memo1", forms::vk::Delete);
        user.Click(u"BitBtn1");
        ASSERT_TRUE(module.Edit().ok());
        EXPECT_EQ(EntityOf(h).textString, c.written);
    }
}

}  // namespace
}  // namespace lumo::editors
