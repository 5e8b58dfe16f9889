// Replace's write-back on a few fake text entities: each text written in the order given, each
// converted with its own style context, and the first host error ending the writing.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "server/replace_texts.h"

namespace lumo::server {
namespace {

using host::AutomationError;
using host::Variant;

struct Written {
    std::u16string entity;
    std::u16string text;
    friend bool operator==(const Written&, const Written&) = default;
};

// A text entity that only takes writes, into a log shared by all of them, or refuses them.
class FakeText : public host::Dispatch {
public:
    FakeText(std::u16string name, std::vector<Written>& log, bool refuses = false) : name_(std::move(name)), log_(log), refuses_(refuses) {}
    bool HasMember(std::u16string_view) override { return true; }
    Variant Get(std::u16string_view) override { throw AutomationError(host::hr::kFail, u"not read here"); }
    void Put(std::u16string_view member, const Variant& value) override {
        if (refuses_) throw AutomationError(host::hr::kFail, u"Entity is locked");
        EXPECT_EQ(member, u"TextString");
        log_.push_back({name_, value.AsString()});
    }
    Variant CallMember(std::u16string_view, std::span<host::Arg>) override { return {}; }

private:
    std::u16string name_;
    std::vector<Written>& log_;
    bool refuses_;
};

class WriteTextsTest : public ::testing::Test {
protected:
    TfrmFonts fonts{std::filesystem::temp_directory_path() / "lumo-no-such-folder"};
    std::vector<Written> log;

    editors::TextWrite Write(std::u16string entity, std::u16string font, std::u16string line, bool refuses = false) {
        editors::TextWrite w;
        w.obj = host::IAcadText(std::make_shared<FakeText>(std::move(entity), log, refuses));
        w.style = fonts.StyleFor(font, 0, KeptFont::LookupName);
        w.line = std::move(line);
        return w;
    }
};

// The same line in a plain DOS font and in the symbol font "iron": the symbol font's map puts
// '±' at its position 155 in its own text only, whatever context was current before.
TEST_F(WriteTextsTest, EachTextWithItsOwnStyleInTheOrderGiven) {
    const std::vector<editors::TextWrite> texts{Write(u"symbols", u"iron.shx", u"±X2"), Write(u"plain", u"hebdos.shx", u"±X1"),
                                                Write(u"again", u"iron.shx", u"±")};
    fonts.UseStyle(u"iron.shx", 0, KeptFont::LookupName);
    WriteTexts(texts, fonts);
    EXPECT_EQ(log, (std::vector<Written>{{u"symbols", u"\u203AX2"}, {u"plain", u"±X1"}, {u"again", u"\u203A"}}));
}

TEST_F(WriteTextsTest, TheFirstHostErrorEndsTheWriting) {
    const std::vector<editors::TextWrite> texts{Write(u"first", u"hebdos.shx", u"a"), Write(u"locked", u"hebdos.shx", u"b", true),
                                                Write(u"third", u"hebdos.shx", u"c")};
    EXPECT_THROW(WriteTexts(texts, fonts), AutomationError);
    EXPECT_EQ(log, (std::vector<Written>{{u"first", u"a"}}));
    EXPECT_NO_THROW(WriteTexts({}, fonts));
}

}  // namespace
}  // namespace lumo::server
