// Arbitrary bytes as a DXF file, read by the group reader and the walker, then converted into
// each form. Whatever the bytes, reading either fails with a DxfError or hands over every byte of
// the file exactly once (a copy made of what it hands over is the file); a conversion of a file
// that reads fails the same way or writes a file that reads again, with the same groups but for
// the strings it converted and the fonts it retargeted.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/convert.h"
#include "dxf/drawing_walk.h"
#include "dxf/scan.h"
#include "fonts/TfrmFonts.h"
#include "storage/file_store.h"
#include "fuzz_check.h"

namespace {

class MemoryFiles final : public lumo::storage::FileStore {
public:
    lumo::storage::FileContents Read(const std::filesystem::path&) const override {
        return {lumo::storage::FileContents::State::Read,
                "[Fonts]\nHEBDOS=DosHebrew\nHEBKEYS=DosEnglish\nHEBKEYSR=DosEnglishR\nHEBWIN=Windows\n"};
    }
    void Replace(const std::filesystem::path&, std::string_view) override {}
};

struct Copy final : lumo::dxf::DrawingHandler {
    std::string bytes;
    std::vector<int> codes;
    void Encoding(const lumo::dxf::TextEncoding&) override {}
    void Pass(const lumo::dxf::Group& g) override {
        (bytes += g.codeLine) += g.valueLine;
        codes.push_back(g.code);
    }
    void Style(const lumo::dxf::Record& r, const lumo::dxf::StyleRecord&) override { Add(r); }
    void Text(const lumo::dxf::Record& r, const lumo::dxf::TextEntity&) override { Add(r); }
    void Rest(std::string_view b) override { bytes += b; }
    void Add(const lumo::dxf::Record& r) {
        bytes += r.bytes();
        for (std::size_t i = 0; i < r.size(); ++i) codes.push_back(r.code(i));
    }
};

// The group codes of a drawing, or nothing when it does not read.
bool Read(const std::string& file, Copy& copy) {
    std::istringstream in(file);
    try {
        lumo::dxf::WalkDrawing(in, copy);
        return true;
    } catch (const lumo::dxf::DxfError&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryFiles files;
    static lumo::TfrmFonts fonts(lumo::TfrmFonts::DefinitionFile{"HebFonts.txt"}, files);
    const std::string file(reinterpret_cast<const char*>(data), size);

    Copy copy;
    if (!Read(file, copy)) return 0;
    FUZZ_CHECK(copy.bytes == file);

    std::istringstream scan(file);
    lumo::dxf::ScanDrawing(scan, fonts, [](const lumo::dxf::ScannedText&) {});

    for (const auto target : {lumo::dxf::ConvertTarget::TrueType, lumo::dxf::ConvertTarget::Logical}) {
        std::istringstream in(file);
        std::ostringstream out;
        lumo::dxf::ConvertOptions options;
        options.target = target;
        const lumo::dxf::ConvertSummary summary = lumo::dxf::ConvertDrawing(in, [&]() -> std::ostream& { out.str(""); return out; }, fonts, options);
        if (!summary.changed) {
            FUZZ_CHECK(out.str() == file);
            continue;
        }
        // A long multiline string may take more or fewer groups; every other group stays.
        Copy again;
        FUZZ_CHECK(Read(out.str(), again));
        std::vector<int> before, after;
        for (const int c : copy.codes) {
            if (c != 3) before.push_back(c);
        }
        for (const int c : again.codes) {
            if (c != 3) after.push_back(c);
        }
        FUZZ_CHECK(before == after);
    }
    return 0;
}
