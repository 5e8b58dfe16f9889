#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <new>

#include "headless/scripted_message_boxes.h"
#include "host/caught_error.h"
#include "server/entity_interfaces.h"
#include "server/module.h"

namespace lumo::server {
namespace {

using host::Arg;
using host::AutomationError;
using host::DispatchPtr;
using host::Variant;

// A minimal automation object: named properties, a counter of reads and writes, and methods
// answered by `onCall`.
class FakeObject : public host::Dispatch {
public:
    std::map<std::u16string, Variant> properties;
    std::map<std::u16string, int> reads;
    int writes = 0;
    bool failActiveDocument = false;
    std::function<Variant(std::u16string_view, std::span<Arg>)> onCall;

    bool HasMember(std::u16string_view name) override { return properties.count(std::u16string(name)) > 0; }
    Variant Get(std::u16string_view name) override {
        ++reads[std::u16string(name)];
        if (failActiveDocument && name == u"ActiveDocument") throw AutomationError(host::hr::kFail, u"No document is open");
        const auto it = properties.find(std::u16string(name));
        if (it == properties.end()) throw AutomationError(host::hr::kUnknownName, u"Unknown name");
        return it->second;
    }
    void Put(std::u16string_view, const Variant&) override { ++writes; }
    Variant CallMember(std::u16string_view name, std::span<Arg> args) override { return onCall ? onCall(name, args) : Variant{}; }
};

class FixedLocator : public HostLocator {
public:
    DispatchPtr host;
    int lookups = 0;
    DispatchPtr FindRunningHost() override {
        ++lookups;
        return host;
    }
};

class ModuleTest : public ::testing::Test {
protected:
    FixedLocator locator;
    headless::ScriptedMessageBoxes boxes;
    int folderRequests = 0;
    Module module{ModuleServices{&locator, &boxes, [this] {
                                     ++folderRequests;
                                     return std::filesystem::temp_directory_path() / "lumo-module-test-none";
                                 }}};

    std::shared_ptr<FakeObject> doc = std::make_shared<FakeObject>();

    std::shared_ptr<FakeObject> StartHost() {
        auto app = std::make_shared<FakeObject>();
        app->properties[u"ActiveDocument"] = Variant(DispatchPtr(doc));
        locator.host = app;
        return app;
    }
};

TEST_F(ModuleTest, NoHostShowsTheMessageOnceAndSucceeds) {
    for (const auto& result : {module.Edit(), module.Newtext(u"2A"), module.Mtext(), module.Replace()}) {
        EXPECT_TRUE(result.ok());
    }
    ASSERT_EQ(boxes.shown().size(), 4u);  // once per command
    EXPECT_EQ(boxes.shown()[0].text, u"Can't get BricsCAD oleobj");
    EXPECT_EQ(boxes.shown()[0].buttons, forms::MsgButtons::Ok);
    EXPECT_EQ(module.frmFonts, nullptr);
    EXPECT_EQ(folderRequests, 0);
}

TEST_F(ModuleTest, AnObjectWithoutTheApplicationMembersIsNoHost) {
    locator.host = std::make_shared<FakeObject>();
    EXPECT_FALSE(module.ConnectHost());
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(ModuleTest, EveryCommandAttachesAgainButTheHolderIsCreatedOnce) {
    auto app = StartHost();
    EXPECT_TRUE(module.Edit().ok());
    const TfrmFonts* first = module.frmFonts.get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(module.Edit().ok());  // this host answers no pick: Edit ends silently
    EXPECT_EQ(module.frmFonts.get(), first);
    EXPECT_EQ(folderRequests, 1);
    EXPECT_EQ(locator.lookups, 2);
    EXPECT_EQ(app->reads[u"ActiveDocument"], 2);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ModuleTest, AFailedHostCallBecomesTheCommandsResult) {
    auto app = StartHost();
    app->failActiveDocument = true;
    const CommandResult r = module.Edit();
    EXPECT_EQ(r.code, host::hr::kFail);
    EXPECT_EQ(r.description, u"No document is open");
    EXPECT_EQ(module.frmFonts, nullptr);
}

// The command boundary tells other failures as the DLL's COM methods do: out of memory stays
// out of memory rather than becoming an unexpected error named after the exception's type.
TEST_F(ModuleTest, OutOfMemoryIsToldAsSuch) {
    struct ExhaustedLocator : HostLocator {
        DispatchPtr FindRunningHost() override { throw std::bad_alloc(); }
    } exhausted;
    Module m{ModuleServices{.hostLocator = &exhausted, .messageBoxes = &boxes, .dataFolder = {}}};
    const CommandResult r = m.Mtext();
    EXPECT_EQ(r.code, host::kOutOfMemory);
    EXPECT_EQ(r.description, u"Out of memory");
}

TEST_F(ModuleTest, AnObjectThatIsNoEntityFailsNewtextAndEditBeforeAnyWrite) {
    StartHost();
    // What a handle may also name: a text style has a handle and a name, but no class name.
    auto style = std::make_shared<FakeObject>();
    for (const char16_t* member : {u"Handle", u"Name", u"TextString", u"StyleName", u"Height", u"InsertionPoint"}) {
        style->properties[member] = Variant(u"x");
    }
    doc->onCall = [&](std::u16string_view name, std::span<Arg> args) -> Variant {
        if (name == u"HandleToObject") return Variant(DispatchPtr(style));
        if (name == u"GetVariable") return args[0].value.AsString() == u"USERI1" ? Variant(std::int16_t{1}) : Variant(u"2A");
        return {};
    };
    for (const CommandResult& r : {module.Newtext(u"2A"), module.Edit()}) {
        EXPECT_EQ(r.code, host::hr::kUnexpected);
        EXPECT_EQ(r.description, kNotAnEntity);
    }
    EXPECT_TRUE(style->reads.empty());
    EXPECT_EQ(style->writes, 0);
}

}  // namespace
}  // namespace lumo::server
