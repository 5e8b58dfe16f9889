// Loading a large definition file and looking up font types.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "codec/font_type.h"
#include "fonts/TfrmFonts.h"

namespace {

constexpr int kFonts = 10000;

std::string FontName(int i) { return "FONT" + std::to_string(i * 7919 % 100003); }

// A temporary data folder with a "HebFonts.txt" of kFonts fonts in file order (unsorted),
// a few symbol fonts and a comment, removed at exit.
class LargeDefinitionFile {
public:
    LargeDefinitionFile() {
        folder_ = std::filesystem::temp_directory_path() /
                  ("lumo-bench-fonts-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_);
        std::string text = "; generated\r\n[SymbolFonts]\r\nhebsymb=1\r\n\r\n[Fonts]\r\n";
        for (int i = 0; i < kFonts; ++i) {
            text += FontName(i) + "=" + std::string(lumo::FontTypeKeys[static_cast<std::size_t>(i) % 5]) + "\r\n";
        }
        text += "\r\n[hebsymb]\r\nb1=1\r\nb2=2\r\n";
        std::ofstream(folder_ / "HebFonts.txt", std::ios::binary) << text;
    }
    ~LargeDefinitionFile() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

const LargeDefinitionFile& File() {
    static const LargeDefinitionFile file;
    return file;
}

void BM_FontDefinitionsLoad(benchmark::State& state) {
    for (auto _ : state) {
        lumo::TfrmFonts fonts(File().folder());
        benchmark::DoNotOptimize(fonts.fontmaps.rows().size());
    }
}
BENCHMARK(BM_FontDefinitionsLoad)->Unit(benchmark::kMillisecond);

// 10,000 lookups per iteration: hits spread over the whole list, misses, .ttf files and the
// zovrin prefix, with and without folders.
void BM_FontLookups(benchmark::State& state) {
    lumo::TfrmFonts fonts(File().folder());
    std::vector<std::u16string> names;
    std::mt19937 rng(7);
    for (int i = 0; i < 10000; ++i) {
        const int n = static_cast<int>(rng() % kFonts);
        std::string s;
        switch (i % 8) {
            case 0: s = "C:\\Fonts\\arial" + std::to_string(n) + ".ttf"; break;
            case 1: s = "zovrin" + std::to_string(n) + ".shx"; break;
            case 2: s = "nosuchfont" + std::to_string(n) + ".shx"; break;
            case 3: s = "C:\\CAD\\Fonts\\" + FontName(n) + ".shx"; break;
            default: s = FontName(n) + ".shx"; break;
        }
        for (auto& c : s) c = (c >= 'A' && c <= 'Z' && (i & 1)) ? static_cast<char>(c - 'A' + 'a') : c;
        names.emplace_back(s.begin(), s.end());
    }
    for (auto _ : state) {
        for (const auto& name : names) {
            fonts.SetFntType(name);
            benchmark::DoNotOptimize(fonts.cStType);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(names.size()));
}
BENCHMARK(BM_FontLookups)->Unit(benchmark::kMillisecond);

}  // namespace
