#include "cli/dxf_command.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

#include "cli/arguments.h"
#include "cli/dxf_batch.h"
#include "cli/dxf_output.h"
#include "cli/lumo_cli.h"
#include "codec/ascii.h"
#include "codec/utf8.h"
#include "dxf/convert.h"
#include "dxf/group_reader.h"
#include "dxf/scan.h"
#include "dxf/style_forms.h"
#include "platform/console.h"
#include "storage/file_store.h"
#include "storage/replacing_file.h"

namespace lumo::cli {

namespace fs = std::filesystem;

namespace {

struct BatchArgs {
    std::vector<fs::path> inputs;
    bool recursive = false;
    unsigned jobs = 1;
    const std::string* report = nullptr;
    const std::string* fonts = nullptr;
};

unsigned ParseJobs(const std::string& text) {
    unsigned n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n == 0 || n > 1024) {
        throw ArgumentError{"-j needs a number of files at once, 1 to 1024, not '" + text + "'"};
    }
    return n;
}

BatchArgs ReadBatchArgs(const ParsedArgs& parsed) {
    BatchArgs b;
    for (const auto& p : parsed.positionals) b.inputs.push_back(PathFromUtf8(p));
    b.recursive = parsed.Flag("--recursive");
    const unsigned cores = std::thread::hardware_concurrency();
    b.jobs = cores == 0 ? 1 : cores;
    if (const std::string* j = parsed.Value("-j")) b.jobs = ParseJobs(*j);
    if (const std::string* j = parsed.Value("--jobs")) b.jobs = ParseJobs(*j);
    b.report = parsed.Value("--report");
    b.fonts = parsed.Value("--fonts");
    return b;
}

// The progress goes to the terminal standard error is on, and nowhere else.
std::ostream* ProgressStream(std::ostream& err) { return &err == &std::cerr && ErrorsGoToTerminal() ? &err : nullptr; }

// Runs the batch, prints each file's outcome, writes the report; the exit status.
int RunFiles(const std::vector<BatchFile>& files, const BatchArgs& b, const std::string& textsColumn, const std::string& textsDone,
             const std::function<FileOutcome(const BatchFile&, TfrmFonts&)>& work, std::ostream& out, std::ostream& err) {
    if (files.empty()) {
        err << "lumo: no DXF files found\n";
        return kExitBadInput;
    }
    BatchSettings settings;
    settings.jobs = b.jobs;
    const std::string* fontsArg = b.fonts;
    settings.makeFonts = [fontsArg] { return OpenDefinitionFile(fontsArg); };
    settings.work = work;
    settings.textsDone = textsDone;
    settings.progress = ProgressStream(err);
    bool failed = false;
    std::vector<std::pair<BatchFile, FileOutcome>> rows;
    RunBatch(files, settings, [&](const BatchFile& file, const FileOutcome& outcome) {
        out << outcome.output << std::flush;
        err << outcome.messages;
        if (outcome.failed && !outcome.errors.empty()) err << "lumo: " << PathText(file.in) << ": " << outcome.errors << '\n';
        failed = failed || outcome.failed;
        if (b.report) rows.emplace_back(file, outcome);
    });
    if (b.report) {
        try {
            storage::DiskFiles().Replace(PathFromUtf8(*b.report), BatchReport(textsColumn, rows));
        } catch (const std::exception& e) {
            err << "lumo: " << e.what() << '\n';
            failed = true;
        }
    }
    return failed ? kExitBadInput : kExitOk;
}

std::ifstream OpenDrawing(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) throw std::runtime_error("it is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(fs::exists(path, ec) ? "it cannot be opened" : "there is no such file");
    return in;
}

std::string StyleNames(const std::vector<std::u16string>& names) {
    std::string s;
    for (const auto& n : names) {
        if (!s.empty()) s += ';';
        s += Utf16ToUtf8(n);
    }
    return s;
}

int RunScan(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    const auto parsed = ParseCommand(args, {"--fonts", "-j", "--jobs", "--report"}, {"--json", "--recursive"}, out);
    if (!parsed) return kExitOk;
    if (parsed->positionals.empty()) throw ArgumentError{"dxf scan needs a DXF file or a folder"};
    const BatchArgs b = ReadBatchArgs(*parsed);
    const bool json = parsed->Flag("--json");
    const auto work = [json](const BatchFile& file, TfrmFonts& fonts) {
        FileOutcome outcome;
        std::ifstream in = OpenDrawing(file.in);
        ScanListing listing(PathText(file.in), json);
        const dxf::ScanSummary summary = dxf::ScanDrawing(in, fonts, [&](const dxf::ScannedText& t) { listing.Add(t); });
        outcome.output = listing.Finish(summary);
        std::vector<std::u16string> hebrewStyles;
        for (std::size_t i = 0; i < summary.styles.size(); ++i) {
            if (summary.counts[i].hebrew > 0) hebrewStyles.push_back(summary.styles[i].name);
        }
        outcome.styles = StyleNames(hebrewStyles);
        outcome.texts = summary.hebrew;
        return outcome;
    };
    // A file that fails is listed as failed too, so a script reading the JSON sees every file.
    const auto guarded = [&](const BatchFile& file, TfrmFonts& fonts) {
        try {
            return work(file, fonts);
        } catch (const std::exception& e) {
            FileOutcome outcome;
            outcome.failed = true;
            outcome.errors = e.what();
            if (json) outcome.output = ScanListing::Failure(PathText(file.in), e.what());
            return outcome;
        }
    };
    return RunFiles(ExpandInputs(b.inputs, b.recursive, std::nullopt), b, "hebrew texts", "in Hebrew", guarded, out, err);
}

dxf::ConvertOptions ReadConvertOptions(const ParsedArgs& parsed, TfrmFonts& fonts) {
    dxf::ConvertOptions o;
    const std::string* to = parsed.Value("--to");
    if (to == nullptr) throw ArgumentError{"dxf convert needs --to truetype or --to logical"};
    if (AsciiEqualNoCase(*to, "truetype")) {
        o.target = dxf::ConvertTarget::TrueType;
    } else if (AsciiEqualNoCase(*to, "logical")) {
        o.target = dxf::ConvertTarget::Logical;
    } else {
        throw ArgumentError{"unknown form '" + *to + "' for --to (one of truetype, logical)"};
    }
    if (const std::string* font = parsed.Value("--font")) {
        if (o.target != dxf::ConvertTarget::TrueType) throw ArgumentError{"--font goes with --to truetype"};
        o.font = FontNameArg(*font);
    }
    const StyleContext target = dxf::DrawingStyleContext(fonts, o.font, 0);
    if (o.target == dxf::ConvertTarget::TrueType && target.type != fntType::TrueType) {
        throw ArgumentError{"--font " + Utf16ToUtf8(o.font) + " is no TrueType font to the add-in (its form would be " +
                            std::string(FontTypeKey(target.type)) + "); name a .ttf file"};
    }
    if (const auto it = parsed.repeated.find("--style"); it != parsed.repeated.end()) {
        for (const auto& name : it->second) o.styles.push_back(FontNameArg(name));
    }
    return o;
}

FileOutcome ConvertFile(const BatchFile& file, TfrmFonts& fonts, const dxf::ConvertOptions& options, bool inPlace) {
    FileOutcome outcome;
    std::error_code ec;
    if (!inPlace && fs::exists(file.out, ec) && fs::equivalent(file.in, file.out, ec)) {
        throw std::runtime_error("the output would overwrite the input; use --in-place to rewrite a file where it is");
    }
    std::ifstream in = OpenDrawing(file.in);
    storage::ReplacingFile replacing(inPlace ? file.in : file.out);
    dxf::ConvertSummary summary;
    try {
        bool first = true;
        const auto output = [&]() -> std::ostream& {
            if (first) {
                first = false;
                return replacing.stream();
            }
            return replacing.Restart();
        };
        summary = dxf::ConvertDrawing(in, output, fonts, options);
    } catch (const dxf::DxfError& e) {
        throw std::runtime_error(std::string(e.what()) + "; nothing was written");
    }
    // Windows renames no file that is open: the input is closed before it is kept as the backup.
    in.close();
    const std::string name = PathText(file.in);
    if (inPlace && !summary.changed) {
        outcome.output = name + ": nothing to convert, left as it is\n";
    } else {
        fs::path backup = file.in;
        backup += ".bak";
        replacing.Commit(inPlace ? backup : fs::path());
        outcome.output = name + (inPlace ? "" : " -> " + PathText(file.out)) + ": " + std::to_string(summary.texts) +
                         (summary.texts == 1 ? " text" : " texts") + " converted" +
                         (summary.styles.empty() ? std::string(", no style to convert")
                                                 : " in " + std::string(summary.styles.size() == 1 ? "style " : "styles ") +
                                                       StyleNames(summary.styles)) +
                         "\n";
    }
    outcome.styles = StyleNames(summary.styles);
    outcome.texts = summary.texts;
    for (const auto& note : summary.notes) {
        outcome.messages += "lumo: " + name + ": " + note + "\n";
    }
    if (summary.kept > 0) {
        // The file was written, but not every text of its styles is in the new form.
        outcome.failed = true;
        outcome.errors = std::to_string(summary.kept) + (summary.kept == 1 ? " text" : " texts") + " kept as stored";
    }
    return outcome;
}

int RunConvert(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    const auto parsed = ParseCommand(args, {"--fonts", "-j", "--jobs", "--report", "--to", "--font", "--out-dir"},
                                     {"--recursive", "--in-place"}, out, {"--style"});
    if (!parsed) return kExitOk;
    const bool inPlace = parsed->Flag("--in-place");
    const std::string* outDir = parsed->Value("--out-dir");
    if (inPlace && outDir) throw ArgumentError{"give --in-place or --out-dir, not both"};
    // The options are checked once, before any file, with a holder of the definitions given.
    const dxf::ConvertOptions options = ReadConvertOptions(*parsed, *OpenDefinitionFile(parsed->Value("--fonts")));
    BatchArgs b = ReadBatchArgs(*parsed);
    std::vector<BatchFile> files;
    if (inPlace || outDir) {
        if (b.inputs.empty()) throw ArgumentError{"dxf convert needs DXF files or folders"};
        files = ExpandInputs(b.inputs, b.recursive, outDir ? std::optional<fs::path>(PathFromUtf8(*outDir)) : std::nullopt);
    } else {
        if (b.inputs.size() != 2) {
            throw ArgumentError{"dxf convert needs IN.dxf and OUT.dxf (or --in-place or --out-dir DIR for several files)"};
        }
        std::error_code ec;
        if (fs::is_directory(b.inputs[0], ec)) throw ArgumentError{"a folder is converted with --in-place or --out-dir DIR"};
        files.push_back({b.inputs[0], b.inputs[1]});
    }
    const auto work = [&options, inPlace](const BatchFile& file, TfrmFonts& fonts) { return ConvertFile(file, fonts, options, inPlace); };
    return RunFiles(files, b, "texts converted", "converted", work, out, err);
}

}  // namespace

int RunDxf(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    if (args.empty()) throw ArgumentError{"dxf needs a command: scan or convert"};
    const std::string& command = args.front();
    if (command == "scan") return RunScan(args.subspan(1), out, err);
    if (command == "convert") return RunConvert(args.subspan(1), out, err);
    if (command == "--help" || command == "-h") {
        out << HelpText();
        return kExitOk;
    }
    throw ArgumentError{"unknown dxf command '" + command + "' (scan or convert)"};
}

}  // namespace lumo::cli
