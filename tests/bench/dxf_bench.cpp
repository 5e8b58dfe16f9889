// Whole drawings: a generated DXF file of about 100 MB (300,000 texts in the legacy forms among
// polylines, as a plan of a building holds them) scanned, converted to each form, and copied
// plainly (read and written in large pieces, nothing looked at) as the yardstick: the
// conversion's goal is within three times the plain copy. Each run reports the largest memory
// the process has held so far (max_rss_MiB): streaming keeps it flat in the file's size.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dxf/convert.h"
#include "dxf/scan.h"
#include "fonts/TfrmFonts.h"

namespace {

namespace fs = std::filesystem;
using namespace lumo;

constexpr int kTexts = 300'000;

// The drawing, written once to a folder of its own and removed at exit.
class BenchDrawing {
public:
    BenchDrawing() : folder_(fs::temp_directory_path() / "lumo-dxf-bench") {
        fs::create_directories(folder_);
        std::ofstream(folder_ / "HebFonts.txt") << "[Fonts]\nHEBKEYS=DosEnglish\nHEBDOS=DosHebrew\n";
        std::ofstream out(file(), std::ios::binary);
        std::string s = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$DWGCODEPAGE\n  3\nANSI_1255\n  0\nENDSEC\n"
                        "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nSTYLE\n"
                        "  0\nSTYLE\n  5\n11\n100\nAcDbSymbolTableRecord\n100\nAcDbTextStyleTableRecord\n  2\nKEYS\n 70\n     0\n"
                        " 71\n     0\n  3\nhebkeys.shx\n"
                        "  0\nSTYLE\n  5\n12\n100\nAcDbSymbolTableRecord\n100\nAcDbTextStyleTableRecord\n  2\nDOS\n 70\n     0\n"
                        " 71\n     0\n  3\nhebdos.shx\n"
                        "  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
        unsigned handle = 0x100;
        for (int i = 0; i < kTexts; ++i) {
            const std::string h = std::to_string(handle++);
            const std::string xy = " 10\n" + std::to_string(i % 1000) + ".25\n 20\n" + std::to_string(i / 1000) + ".75\n 30\n0.0\n";
            switch (i % 3) {
                case 0:  // a room's name and number on the Latin keys
                    s += "  0\nTEXT\n  5\n" + h + "\n330\n1F\n100\nAcDbEntity\n  8\nTEXT\n100\nAcDbText\n" + xy +
                         " 40\n2.5\n  1\n " + std::to_string(i % 97) + "rsj iukx\n  7\nKEYS\n100\nAcDbText\n";
                    break;
                case 1:  // the same in DOS Hebrew letters
                    s += "  0\nTEXT\n  5\n" + h + "\n330\n1F\n100\nAcDbEntity\n  8\nTEXT\n100\nAcDbText\n" + xy +
                         " 40\n2.5\n  1\n " + std::to_string(i % 89) + "\x87\x81\x88\x8E \x98\x83\x87\n  7\nDOS\n100\nAcDbText\n";
                    break;
                default:  // a note of two paragraphs
                    s += "  0\nMTEXT\n  5\n" + h + "\n330\n1F\n100\nAcDbEntity\n  8\nNOTES\n100\nAcDbMText\n" + xy +
                         " 40\n2.5\n 41\n40.0\n 71\n     1\n  1\n{\\fArial|b0;\x87\x81\x88\x8E}\\P 2.40\x98\x83\x87\n  7\nDOS\n";
                    break;
            }
            // The walls about it.
            s += "  0\nLWPOLYLINE\n  5\n" + std::to_string(handle++) + "\n330\n1F\n100\nAcDbEntity\n  8\nWALLS\n100\nAcDbPolyline\n"
                 " 90\n        8\n 70\n     1\n 43\n0.0\n";
            for (int v = 0; v < 8; ++v) {
                s += " 10\n" + std::to_string(i % 1000 + v) + ".125\n 20\n" + std::to_string(i / 1000 + v) + ".5\n";
            }
            if (s.size() > (1 << 20)) {
                out << s;
                s.clear();
            }
        }
        out << s << "  0\nENDSEC\n  0\nEOF\n";
        bytes_ = static_cast<std::int64_t>(out.tellp());
    }
    ~BenchDrawing() {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    fs::path file() const { return folder_ / "plan.dxf"; }
    fs::path output() const { return folder_ / "out.dxf"; }
    fs::path fonts() const { return folder_ / "HebFonts.txt"; }
    std::int64_t bytes() const { return bytes_; }

private:
    fs::path folder_;
    std::int64_t bytes_ = 0;
};

const BenchDrawing& Drawing() {
    static const BenchDrawing drawing;
    return drawing;
}

void Report(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * Drawing().bytes());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["max_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["file_MiB"] = static_cast<double>(Drawing().bytes()) / (1024.0 * 1024.0);
}

void BM_DxfPlainCopy(benchmark::State& state) {
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        std::ifstream in(Drawing().file(), std::ios::binary);
        std::ofstream out(Drawing().output(), std::ios::binary | std::ios::trunc);
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
            out.write(buffer.data(), in.gcount());
        }
    }
    Report(state);
}
BENCHMARK(BM_DxfPlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DxfScan(benchmark::State& state) {
    TfrmFonts fonts(TfrmFonts::DefinitionFile{Drawing().fonts()});
    std::size_t hebrew = 0;
    for (auto _ : state) {
        std::ifstream in(Drawing().file(), std::ios::binary);
        hebrew = dxf::ScanDrawing(in, fonts, [](const dxf::ScannedText&) {}).hebrew;
    }
    if (hebrew != static_cast<std::size_t>(kTexts)) state.SkipWithError("not every text read as Hebrew");
    Report(state);
}
BENCHMARK(BM_DxfScan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DxfConvert(benchmark::State& state) {
    TfrmFonts fonts(TfrmFonts::DefinitionFile{Drawing().fonts()});
    dxf::ConvertOptions options;
    options.target = state.range(0) == 0 ? dxf::ConvertTarget::TrueType : dxf::ConvertTarget::Logical;
    std::size_t texts = 0;
    for (auto _ : state) {
        std::ifstream in(Drawing().file(), std::ios::binary);
        std::ofstream out;
        const auto output = [&]() -> std::ostream& {
            out.close();
            out.open(Drawing().output(), std::ios::binary | std::ios::trunc);
            return out;
        };
        texts = dxf::ConvertDrawing(in, output, fonts, options).texts;
    }
    if (texts != static_cast<std::size_t>(kTexts)) state.SkipWithError("not every text was converted");
    Report(state);
}
BENCHMARK(BM_DxfConvert)->Arg(0)->Arg(1)->ArgName("logical")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
