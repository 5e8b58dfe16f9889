// The simulated host answers the add-in's own typed wrappers (src/host/acad.h) as the CAD
// program does: these tests drive it through them, so a member name, an argument order or an
// out parameter that the add-in and the host disagree on shows here.

#include <gtest/gtest.h>

#include <array>

#include "simhost/simhost_test_support.h"

namespace lumo::simhost {
namespace {

using host::Arg;
using host::IAcadBlockReference;
using host::IAcadDocument;
using host::IAcadEntity;
using host::IAcadMText;
using host::IAcadText;
using host::Point;
using host::Variant;
using testing::DocumentOf;
using testing::ExpectHostError;
using testing::SampleDrawing;

class SimHostTest : public ::testing::Test {
protected:
    SimHost sim{SampleDrawing()};
    IAcadDocument doc = DocumentOf(sim);

    IAcadText Text(std::u16string_view handle) const { return IAcadText(doc.HandleToObject(std::u16string(handle)).object()); }
    std::uint64_t HandleOf(const char* label) { return sim.drawing().FindLabel(label)->handle; }
};

TEST_F(SimHostTest, EntitiesAnswerTheirClassNamesAndProperties) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"2A", u"AcDbText"},           {u"2C", u"AcDbMText"}, {u"2D", u"AcDbBlockReference"},
        {u"2E", u"AcDbAttribute"},      {u"30", u"AcDbLine"},  {u"31", u"AcDbCircle"},
    };
    for (const auto& [handle, className] : cases) {
        const IAcadEntity e = doc.HandleToObject(handle);
        EXPECT_EQ(e.EntityName(), className);
        EXPECT_EQ(e.Handle(), handle);
    }
    const IAcadText t1 = Text(u"2a");  // handles are hex numbers: either case
    EXPECT_EQ(t1.TextString(), u"abc");
    EXPECT_EQ(t1.StyleName(), u"HEB");
    EXPECT_EQ(t1.Height(), 2.5);
    EXPECT_EQ(t1.InsertionPoint(), (Point{1, 100, 0}));
    const auto style = doc.TextStyles().Item(u"heb");  // style names without regard to case
    EXPECT_EQ(style.Name(), u"HEB");
    EXPECT_EQ(style.FontFile(), u"C:\\Fonts\\hebrew1.shx");
    EXPECT_EQ(style.TextGenerationFlag(), 2);
    EXPECT_EQ(doc.ActiveTextStyle().Name(), u"Standard");
}

TEST_F(SimHostTest, FailsAsTheHostDoesForUnknownNamesAndMisuse) {
    ExpectHostError([&] { doc.HandleToObject(u"FFF"); }, kHostError, u"Invalid handle");
    ExpectHostError([&] { doc.HandleToObject(u""); }, kHostError, u"Invalid handle");
    ExpectHostError([&] { doc.HandleToObject(u"line"); }, kHostError, u"Invalid handle");
    ExpectHostError([&] { doc.TextStyles().Item(u"ROMAN"); }, kHostError, u"Key not found");
    ExpectHostError([&] { doc.GetVariable(u"NOSUCHVAR"); }, kHostError, u"Error getting system variable");
    const auto text = Text(u"2A").object();
    auto& t1 = *text;
    ExpectHostError([&] { t1.Get(u"Colour"); }, host::hr::kUnknownName, u"Unknown name: Colour");
    ExpectHostError([&] { t1.Get(u"Update"); }, host::hr::kMemberNotFound, u"Member not found: Update is a method");
    ExpectHostError([&] { t1.Call(u"TextString"); }, host::hr::kMemberNotFound, u"Member not found: TextString is a property");
    ExpectHostError([&] { t1.Put(u"Handle", Variant(u"99")); }, host::hr::kMemberNotFound,
                    u"Member not found: Handle cannot be written");
    ExpectHostError([&] { t1.Call(u"Move", {Variant(Point{})}); }, host::hr::kBadParamCount, u"Invalid number of parameters");
    ExpectHostError([&] { t1.Put(u"StyleName", Variant(u"ROMAN")); }, kHostError, u"Key not found");
    // Member names without regard to case, as the add-in spells some of them.
    t1.Put(u"textString", Variant(u"new"));
    EXPECT_EQ(t1.Get(u"TEXTSTRING").AsString(), u"new");
    EXPECT_TRUE(t1.HasMember(u"insertionpoint"));
    EXPECT_FALSE(t1.HasMember(u"HasAttributes"));
}

TEST_F(SimHostTest, CopyAddsANewEntityWithTheSamePropertiesAndMoveTranslatesIt) {
    const IAcadText t1 = Text(u"2A");
    const IAcadText copy(t1.Copy().object());
    EXPECT_EQ(copy.Handle(), u"32");  // the next free handle
    EXPECT_EQ(copy.TextString(), u"abc");
    EXPECT_EQ(copy.StyleName(), u"HEB");
    EXPECT_EQ(copy.Height(), 2.5);
    copy.Move(Point{1, 100, 0}, Point{1, 96.25, 0});
    EXPECT_EQ(copy.InsertionPoint(), (Point{1, 96.25, 0}));
    EXPECT_EQ(t1.InsertionPoint(), (Point{1, 100, 0}));
    EXPECT_EQ(sim.drawing().entities.back().handle, 0x32u);
    EXPECT_EQ(IAcadText(copy.Copy().object()).Handle(), u"33");

    // A copied attribute stays with its block reference.
    const IAcadBlockReference b1(doc.HandleToObject(u"2D").object());
    const auto attributes = b1.GetAttributes();
    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(attributes[0].TextString(), u"12");
    EXPECT_EQ(attributes[1].Handle(), u"2F");
    attributes[0].Copy();
    EXPECT_EQ(b1.GetAttributes().size(), 3u);
    EXPECT_TRUE(b1.HasAttributes());
    EXPECT_EQ(b1.Name(), u"DOOR");
}

TEST_F(SimHostTest, PicksComeFromTheScriptedUser) {
    const auto utility = doc.Utility();
    sim.Answer(UserAnswer::Pick("t2"));
    sim.Answer(UserAnswer::Pick("a1", Point{21, 20.5, 0}));
    sim.Answer(UserAnswer::Pick("a1"));
    sim.Answer(UserAnswer::PickNothing());
    sim.Answer(UserAnswer::PressEnter());
    sim.Answer(UserAnswer::Escape());

    const auto text = utility.GetEntity(u"Select text / Block with attributes:");
    EXPECT_EQ(text.entity.Handle(), u"2B");
    EXPECT_EQ(text.point, (Point{1, 90, 0}));  // where the entity sits unless the script says
    // An attribute: GetEntity reaches its block reference, GetSubEntity the attribute.
    const auto block = utility.GetEntity(u"again");
    EXPECT_EQ(block.entity.EntityName(), u"AcDbBlockReference");
    EXPECT_EQ(block.point, (Point{21, 20.5, 0}));
    EXPECT_EQ(utility.GetSubEntity(u"Select block attribute:").entity.EntityName(), u"AcDbAttribute");
    // Empty space and Enter fail, each with its ERRNO; Esc leaves ERRNO alone.
    ExpectHostError([&] { utility.GetEntity(u"Select text / Block with attributes:"); }, kHostError, kPickFailed);
    EXPECT_EQ(doc.GetVariable(u"ERRNO"), host::Variant(std::int16_t{7}));
    ExpectHostError([&] { utility.GetEntity(u"Select text / Block with attributes:"); }, kKeywordInput, kKeywordInputText);
    EXPECT_EQ(doc.GetVariable(u"errno"), host::Variant(std::int16_t{52}));
    ExpectHostError([&] { utility.GetSubEntity(u"Select block attribute:"); }, kHostError, u"Cancelled");
    EXPECT_EQ(doc.GetVariable(u"ERRNO"), host::Variant(std::int16_t{52}));
    utility.Prompt(u"Nothing selected, repeat the command ");

    EXPECT_EQ(sim.commandLine(),
              (std::vector<std::u16string>{u"Select text / Block with attributes:", u"again", u"Select block attribute:",
                                           u"Select text / Block with attributes:", u"Select text / Block with attributes:",
                                           u"Select block attribute:",
                                           u"Nothing selected, repeat the command "}));
    EXPECT_TRUE(sim.scriptErrors().empty());
}

TEST_F(SimHostTest, OutParametersMustBePassedByReference) {
    std::array<Arg, 3> args{host::In(Variant()), host::Out(), host::In(Variant(u"Select:"))};
    sim.Answer(UserAnswer::Pick("t1"));
    ExpectHostError([&] { doc.Utility().object()->CallMember(u"GetEntity", args); }, host::hr::kTypeMismatch,
                    u"Type mismatch: argument 1 must be passed by reference");
    EXPECT_EQ(sim.PendingAnswers(), 1u);  // refused before the prompt
}

TEST_F(SimHostTest, AFaultyScriptFailsTheCallAndIsRecorded) {
    const auto utility = doc.Utility();
    EXPECT_THROW(utility.GetEntity(u"Select text / Block with attributes:"), host::AutomationError);  // no answer left
    sim.Answer(UserAnswer::TypeDistance(2.5));
    EXPECT_THROW(utility.GetEntity(u"Select:"), host::AutomationError);  // an answer of the wrong kind
    sim.Answer(UserAnswer::Pick("nosuch"));
    EXPECT_THROW(utility.GetEntity(u"Select:"), host::AutomationError);
    ASSERT_EQ(sim.scriptErrors().size(), 3u);
    EXPECT_EQ(sim.scriptErrors()[0], "no user answer left for GetEntity \"Select text / Block with attributes:\"");
    EXPECT_EQ(sim.scriptErrors()[1], "GetEntity cannot take a distance as its answer");
}

TEST_F(SimHostTest, PointsAndDistances) {
    const auto utility = doc.Utility();
    sim.Answer(UserAnswer::AtPoint(Point{10, 20, 0}));
    sim.Answer(UserAnswer::TypeDistance(2.5));
    sim.Answer(UserAnswer::AtPoint(Point{13, 24, 0}));
    const Point corner = utility.GetPoint(u"Top right corner for block of text:");
    EXPECT_EQ(corner, (Point{10, 20, 0}));
    EXPECT_EQ(utility.GetDistance(corner, u"Heihgt each line of text:"), 2.5);
    EXPECT_EQ(utility.GetDistance(corner, u"Heihgt each line of text:"), 5.0);  // picked: the distance to the base
    // A base point left out comes as Missing; an empty value is no point and is refused.
    ExpectHostError([&] { utility.object()->Call(u"GetPoint", {Variant(), Variant(u"Corner:")}); }, kHostError,
                    u"Invalid argument Point in GetPoint");
    sim.Answer(UserAnswer::PressEnter());
    ExpectHostError([&] { utility.object()->Call(u"GetDistance", {Variant::Missing(), Variant(u"Height:")}); }, kKeywordInput,
                    kKeywordInputText);
}

TEST_F(SimHostTest, GetSubEntityFillsEveryOutArgumentInTheHostsShapes) {
    sim.Answer(UserAnswer::Pick("a1"));
    sim.Answer(UserAnswer::Pick("t1"));
    std::array<Arg, 5> args{host::Out(), host::Out(), host::Out(), host::Out(), host::In(Variant(u"Select block attribute:"))};
    doc.Utility().object()->CallMember(u"GetSubEntity", args);
    EXPECT_EQ(IAcadEntity(args[0].value.AsDispatch()).EntityName(), u"AcDbAttribute");
    EXPECT_EQ(args[1].value.AsPoint(), (Point{21, 20, 0}));
    const host::VariantArray& matrix = args[2].value.AsArray();
    EXPECT_EQ(matrix.element, host::VarType::R8);
    EXPECT_EQ(matrix.shape, (std::vector<std::size_t>{4, 4}));
    ASSERT_EQ(matrix.items.size(), 16u);
    EXPECT_EQ(matrix.items[0], Variant(1.0));
    EXPECT_EQ(matrix.items[1], Variant(0.0));
    // The context: the object id of the block reference that holds the attribute, 64-bit.
    const host::VariantArray& context = args[3].value.AsArray();
    EXPECT_EQ(context.element, host::VarType::I8);
    ASSERT_EQ(context.items.size(), 1u);
    EXPECT_GT(std::get<std::int64_t>(context.items[0].raw()), std::int64_t{0xFFFFFFFF});
    // An entity not nested in a block: no context.
    doc.Utility().object()->CallMember(u"GetSubEntity", args);
    EXPECT_EQ(args[2].value.AsArray().shape, (std::vector<std::size_t>{4, 4}));
    EXPECT_TRUE(args[3].value.IsEmpty());
}

TEST_F(SimHostTest, SelectionSetsKeepTheirNamesAndFilterByEntityType) {
    const auto sets = doc.SelectionSets();
    const auto set = sets.Add(u"SSText");
    ExpectHostError([&] { sets.Add(u"sstext"); }, kHostError, u"Duplicate record name");

    sim.Answer(UserAnswer::Select({"t1", "m1", "l1", "a1", "t2", "t1"}));
    set.SelectOnScreen(0, Variant(u"Text"));
    ASSERT_EQ(set.count(), 2);  // only single-line texts, each once
    EXPECT_EQ(set.item(0).Handle(), u"2A");
    EXPECT_EQ(set.item(1).Handle(), u"2B");
    ExpectHostError([&] { set.item(2); }, kHostError, u"Invalid index");

    // The host insists on 16-bit filter codes.
    ExpectHostError([&] { set.object()->Call(u"SelectOnScreen", {Variant::VariantArrayOf({Variant(0)}), Variant::VariantArrayOf({Variant(u"Text")})}); },
                    kHostError, u"Invalid argument FilterType in SelectOnScreen");

    sim.Answer(UserAnswer::Escape());
    ExpectHostError([&] { set.SelectOnScreen(0, Variant(u"Text")); }, kHostError, u"Cancelled");

    set.Delete();
    EXPECT_EQ(sets.Add(u"SSText").count(), 0);  // the name is free again
}

TEST_F(SimHostTest, ExplodeTurnsTheLastMultilineTextIntoOneTextPerParagraph) {
    const IAcadMText mtext = doc.ActiveLayout().Block().AddMText(Point{10, 50, 0}, 30, u"abc\\P\\Pdef\\P");
    mtext.StyleName(u"HEB");
    mtext.Height(2.0);
    mtext.AttachmentPoint(3);
    EXPECT_EQ(mtext.Handle(), u"32");
    EXPECT_EQ(mtext.AttachmentPoint(), 3);

    doc.SendCommand(u"EXPLODE l  ");
    EXPECT_EQ(mtext.TextString(), u"abc\\P\\Pdef\\P");  // queued until the script's call returns
    sim.RunSentCommands();
    ExpectHostError([&] { mtext.TextString(); }, kHostError, u"Object was erased");
    const auto& entities = sim.drawing().entities;
    ASSERT_EQ(entities.size(), 8u);  // six before, the multiline text gone, two texts
    const Entity& abc = entities[6];
    const Entity& def = entities[7];
    EXPECT_EQ(abc.kind, EntityKind::Text);
    EXPECT_EQ(abc.textString, u"abc");
    EXPECT_EQ(def.textString, u"def");
    EXPECT_EQ(abc.styleName, u"HEB");
    EXPECT_EQ(def.height, 2.0);
    EXPECT_EQ(abc.insertion, (Point{10, 50, 0}));
    EXPECT_EQ(def.insertion, (Point{10, 44, 0}));  // third paragraph: two steps of 1.5 heights down
    EXPECT_EQ(sim.commands().back().effect, "exploded 32 into 33, 34");

    doc.SendCommand(u"EXPLODE l  ");  // the last entity is now a text
    sim.RunSentCommands();
    EXPECT_EQ(sim.drawing().entities.size(), 8u);
}

TEST_F(SimHostTest, CommandStrings) {
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"REDRAW ", "redraw"},
        {u"redraw\n", "redraw"},
        {u"(princ \"\\n\") ", "princ"},
        {u"EXPLODE l ", "unknown"},  // one Enter short: the host would still be selecting
        {u"ZOOM E ", "unknown"},
        {u"REDRAW", "pending"},  // no Enter: the word stays typed on the command line ...
        {u"LINE ", "unknown"},   // ... and the next string is typed after it: "REDRAWLINE "
        {u"REDRAW ", "redraw"},
    };
    for (const auto& [text, effect] : cases) {
        doc.SendCommand(text);
        EXPECT_EQ(sim.commands().back().effect, "queued");
        sim.RunSentCommands();
        EXPECT_EQ(sim.commands().back().text, text);
        EXPECT_EQ(sim.commands().back().effect, effect) << sim.commands().size();
    }
    EXPECT_EQ(sim.commands()[5].effect, "joined to the next");
    EXPECT_EQ(sim.redraws(), 3);
    EXPECT_EQ(sim.drawing().entities.size(), 6u);
}

TEST_F(SimHostTest, InjectedFaultsFailTheChosenCalls) {
    sim.InjectFault(Fault{u"textstring", u"", 2, host::hr::kFail, u"second read"});
    sim.InjectFault(Fault{u"Update", u"Text 2B", 0, static_cast<host::HResult>(0x80070005), u"locked"});
    const IAcadText t1 = Text(u"2A");
    const IAcadText t2 = Text(u"2B");
    EXPECT_EQ(t1.TextString(), u"abc");
    ExpectHostError([&] { t2.TextString(); }, host::hr::kFail, u"second read");
    EXPECT_EQ(t1.TextString(), u"abc");
    t1.Update();
    ExpectHostError([&] { t2.Update(); }, static_cast<host::HResult>(0x80070005), u"locked");
    ExpectHostError([&] { t2.Update(); }, static_cast<host::HResult>(0x80070005), u"locked");
    EXPECT_EQ(sim.UpdatesOf(0x2A), 1);
    EXPECT_EQ(sim.UpdatesOf(0x2B), 0);
}

// A fault with no member counts every call a fault could fail, whatever its member: the fault
// sweep fails exactly the n-th host call this way. Calls refused before (an unknown name) are
// not counted.
TEST_F(SimHostTest, AFaultOfNoMemberCountsEveryCall) {
    sim.InjectFault(Fault{u"", u"", 3, host::hr::kFail, u"third call"});
    const int before = sim.CallCount();  // the document's, for the fixture
    const IAcadText t1 = Text(u"2A");     // HandleToObject: 1
    EXPECT_THROW(doc.object()->Get(u"NoSuchMember"), host::AutomationError);
    EXPECT_EQ(t1.TextString(), u"abc");   // 2
    ExpectHostError([&] { t1.Update(); }, host::hr::kFail, u"third call");
    t1.Update();
    EXPECT_EQ(sim.CallCount() - before, 4);
}

TEST_F(SimHostTest, TheLogRecordsEveryCallAsOneLine) {
    sim.Answer(UserAnswer::Pick("t1"));
    const IAcadText t1 = Text(u"2A");
    t1.TextString(u"x\"y");
    t1.Update();
    t1.Update();
    doc.Utility().GetEntity(u"Pick:");
    EXPECT_THROW(doc.GetVariable(u"NOSUCH"), host::AutomationError);
    doc.GetVariable(u"useri1");
    doc.GetVariable(u"USERI2");  // not set in the drawing: the host's default

    std::vector<std::string> lines;
    for (const auto& e : sim.log()) lines.push_back(e.line);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Application.ActiveDocument -> <Document>",
                         "Document.HandleToObject(\"2A\") -> <Text 2A>",
                         "Text 2A.TextString = \"x\"y\"",
                         "Text 2A.Update()",
                         "Text 2A.Update()",
                         "Document.Utility -> <Utility>",
                         "Utility.GetEntity(out, out, \"Pick:\") out: <Text 2A>, R8[1.0, 100.0, 0.0]",
                         "Document.GetVariable(\"NOSUCH\") -> error 0x80020009 \"Error getting system variable\"",
                         "Document.GetVariable(\"useri1\") -> I2(1)",
                         "Document.GetVariable(\"USERI2\") -> I2(0)",
                     }));
    EXPECT_EQ(sim.UpdatesOf(0x2A), 2);
    EXPECT_TRUE(sim.log()[7].failed);
}

TEST_F(SimHostTest, VariablesKeepTheirTypes) {
    auto& d = *doc.object();
    EXPECT_EQ(doc.GetVariable(u"USERS1"), Variant(u"2B"));
    d.Call(u"SetVariable", {Variant(u"USERI1"), Variant(7)});
    EXPECT_EQ(doc.GetVariable(u"USERI1"), Variant(std::int16_t{7}));
    d.Call(u"SetVariable", {Variant(u"USERS2"), Variant(u"2A")});
    EXPECT_EQ(doc.GetVariable(u"users2"), Variant(u"2A"));
    ExpectHostError([&] { d.Call(u"SetVariable", {Variant(u"USERI1"), Variant(40000)}); }, kHostError,
                    u"Invalid argument value in SetVariable");
}

}  // namespace
}  // namespace lumo::simhost
