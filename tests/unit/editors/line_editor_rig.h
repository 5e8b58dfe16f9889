#pragma once
// The line editor's commands on the simulated host, the headless window system and the
// simulated keyboard, with a font definition file of its own in a temporary data folder.
//
// Styles S0..S4 use the fonts f0.shx .. f4.shx, which HebFonts.txt gives the font types
// DosHebrew .. TrueType; "SB" is a backward style (generation flag 2) of f4.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "editors/uedit.h"
#include "headless/backend.h"
#include "headless/scripted_message_boxes.h"
#include "headless/simulated_keyboard.h"
#include "server/module.h"
#include "simhost/sim_host.h"

namespace lumo::editors::testing {

class FixedLocator final : public server::HostLocator {
public:
    explicit FixedLocator(host::DispatchPtr app) : app_(std::move(app)) {}
    host::DispatchPtr FindRunningHost() override { return app_; }

private:
    host::DispatchPtr app_;
};

inline constexpr const char* kHebFonts =
    "[Fonts]\r\nf0=DosHebrew\r\nf1=DosEnglish\r\nf2=DosEnglishR\r\nf3=Windows\r\nf4=TrueType\r\n";

inline simhost::Drawing RigDrawing() {
    simhost::Drawing d;
    for (int t = 0; t < 5; ++t) {
        const char16_t digit = static_cast<char16_t>(u'0' + t);
        d.styles.push_back({std::u16string(u"S") + digit, std::u16string(u"C:\\Fonts\\f") + digit + u".shx", 0});
    }
    d.styles.push_back({u"SB", u"f4.shx", 2});
    return d;
}

class LineEditorRig : public ::testing::Test {
protected:
    LineEditorRig() {
        std::random_device rd;
        folder = std::filesystem::temp_directory_path() / ("lumo-editors-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "HebFonts.txt", std::ios::binary) << kHebFonts;
        backend.SetKeyListener([this](forms::KeyCode key, bool down) {
            if (down) {
                keyboard.PressKey(key);
            } else {
                keyboard.ReleaseKey(key);
            }
        });
    }
    ~LineEditorRig() override {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // A new text entity (empty unless `text` says otherwise) in the style `style`.
    std::uint64_t AddText(std::u16string style, std::u16string text = {}, double height = 2.5, host::Point at = {1, 100, 3}) {
        simhost::Entity e;
        e.kind = simhost::EntityKind::Text;
        e.styleName = std::move(style);
        e.textString = std::move(text);
        e.height = height;
        e.insertion = at;
        return sim.drawing().Add(e).handle;
    }
    // A block reference with one attribute in `style`; returns the attribute's handle.
    std::uint64_t AddAttribute(std::u16string style, std::u16string text) {
        simhost::Entity a;
        a.kind = simhost::EntityKind::Attribute;
        a.tag = u"NO";
        a.styleName = std::move(style);
        a.textString = std::move(text);
        a.insertion = {21, 20, 0};
        simhost::Entity b;
        b.kind = simhost::EntityKind::BlockReference;
        b.blockName = u"DOOR";
        b.insertion = {20, 20, 0};
        b.attributes.push_back(a);
        return sim.drawing().Add(b).attributes.at(0).handle;
    }
    static std::string HandleText(std::uint64_t handle) {
        const std::u16string h = simhost::FormatHandle(handle);
        return std::string(h.begin(), h.end());
    }
    std::u16string TextOf(std::uint64_t handle) { return sim.drawing().FindEntity(handle)->textString; }
    simhost::Entity& EntityOf(std::uint64_t handle) { return *sim.drawing().FindEntity(handle); }
    // Attributes are not top-level entities.
    simhost::Entity& AttributeOf(std::uint64_t handle) {
        for (auto& e : sim.drawing().entities) {
            for (auto& a : e.attributes) {
                if (a.handle == handle) return a;
            }
        }
        throw std::out_of_range("no such attribute");
    }
    std::string HebFontsFile() const {
        std::ifstream in(folder / "HebFonts.txt", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void SetVariable(const std::u16string& name, host::Variant value) { sim.drawing().variables[name] = std::move(value); }

    // The open editor, for the user's Then steps.
    TfrmLtedit& editor() { return *module.frmLtedit; }

    std::filesystem::path folder;
    simhost::SimHost sim{RigDrawing()};
    FixedLocator locator{sim.Application()};
    headless::ScriptedMessageBoxes boxes;
    headless::Backend backend{&boxes};
    headless::SimulatedKeyboard keyboard;
    headless::User& user = backend.user();
    server::Module module{server::ModuleServices{&locator, &boxes, [this] { return folder; }, &keyboard, &backend}};
};

}  // namespace lumo::editors::testing
