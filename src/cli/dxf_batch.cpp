#include "cli/dxf_batch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "codec/ascii.h"

namespace lumo::cli {

namespace fs = std::filesystem;

namespace {

bool IsDxfName(const fs::path& p) {
    const std::u8string ext = p.extension().u8string();
    return AsciiEqualNoCase(std::string_view(reinterpret_cast<const char*>(ext.data()), ext.size()), ".dxf");
}

std::string CsvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// What the progress line says, kept under the batch's lock. The line is cleared with blanks,
// not an escape sequence, which a Windows console shows as it is unless told otherwise.
class Progress {
public:
    Progress(std::ostream* terminal, std::size_t total, std::string textsDone)
        : terminal_(terminal), total_(total), textsDone_(std::move(textsDone)) {}

    void Clear() {
        if (terminal_ && shown_ > 0) *terminal_ << '\r' << std::string(shown_, ' ') << '\r' << std::flush;
        shown_ = 0;
    }
    void Count(const FileOutcome& outcome) {
        ++done_;
        texts_ += outcome.texts;
        if (outcome.failed) ++errors_;
    }
    void Show() {
        if (!terminal_) return;
        const std::string line = std::to_string(done_) + "/" + std::to_string(total_) + " files, " + std::to_string(texts_) +
                                 " texts " + textsDone_ + ", " + std::to_string(errors_) + (errors_ == 1 ? " error" : " errors");
        *terminal_ << '\r' << line << std::flush;
        shown_ = line.size();
    }
    void End() {
        if (terminal_ && shown_ > 0) *terminal_ << '\n' << std::flush;
    }

private:
    std::ostream* terminal_;
    std::size_t total_;
    std::string textsDone_;
    std::size_t done_ = 0, texts_ = 0, errors_ = 0;
    std::size_t shown_ = 0;  // the length of the line on the terminal
};

}  // namespace

std::string PathText(const fs::path& path) {
    const std::u8string u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

std::vector<BatchFile> ExpandInputs(const std::vector<fs::path>& inputs, bool recursive, const std::optional<fs::path>& outDir) {
    std::vector<BatchFile> files;
    for (const fs::path& input : inputs) {
        std::error_code ec;
        if (!fs::is_directory(input, ec)) {
            files.push_back({input, outDir ? *outDir / input.filename() : fs::path()});
            continue;
        }
        std::vector<fs::path> found;
        const auto take = [&](const fs::directory_entry& entry) {
            std::error_code e;
            if (entry.is_regular_file(e) && IsDxfName(entry.path())) found.push_back(entry.path());
        };
        if (recursive) {
            for (fs::recursive_directory_iterator it(input, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
                 it.increment(ec)) {
                take(*it);
            }
        } else {
            for (fs::directory_iterator it(input, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
                 it.increment(ec)) {
                take(*it);
            }
        }
        std::sort(found.begin(), found.end());
        for (auto& f : found) {
            fs::path out;
            if (outDir) out = *outDir / f.lexically_relative(input);
            files.push_back({std::move(f), std::move(out)});
        }
    }
    return files;
}

void RunBatch(const std::vector<BatchFile>& files, const BatchSettings& settings,
              const std::function<void(const BatchFile&, const FileOutcome&)>& done) {
    std::mutex lock;
    std::vector<std::optional<FileOutcome>> outcomes(files.size());
    std::size_t nextToHand = 0;
    std::atomic<std::size_t> nextToRun{0};
    Progress progress(settings.progress, files.size(), settings.textsDone);

    const auto finish = [&](std::size_t index, FileOutcome outcome) {
        const std::lock_guard<std::mutex> guard(lock);
        progress.Count(outcome);
        outcomes[index] = std::move(outcome);
        progress.Clear();
        while (nextToHand < files.size() && outcomes[nextToHand]) {
            done(files[nextToHand], *outcomes[nextToHand]);
            outcomes[nextToHand].reset();
            ++nextToHand;
        }
        progress.Show();
    };
    const auto worker = [&] {
        std::unique_ptr<TfrmFonts> fonts;
        for (;;) {
            const std::size_t index = nextToRun++;
            if (index >= files.size()) return;
            FileOutcome outcome;
            try {
                if (!fonts) fonts = settings.makeFonts();
                outcome = settings.work(files[index], *fonts);
            } catch (const std::exception& e) {
                outcome.failed = true;
                outcome.errors = e.what();
            }
            finish(index, std::move(outcome));
        }
    };
    const std::size_t jobs = std::clamp<std::size_t>(settings.jobs, 1, std::max<std::size_t>(files.size(), 1));
    if (jobs == 1) {
        worker();
    } else {
        std::vector<std::thread> threads;
        threads.reserve(jobs);
        for (std::size_t i = 0; i < jobs; ++i) threads.emplace_back(worker);
        for (auto& t : threads) t.join();
    }
    const std::lock_guard<std::mutex> guard(lock);
    progress.End();
}

std::string BatchReport(const std::string& textsColumn, const std::vector<std::pair<BatchFile, FileOutcome>>& rows) {
    std::string csv = "file,styles," + textsColumn + ",errors\r\n";
    for (const auto& [file, outcome] : rows) {
        csv += CsvField(PathText(file.in)) + "," + CsvField(outcome.styles) + "," + std::to_string(outcome.texts) + "," +
               CsvField(outcome.errors) + "\r\n";
    }
    return csv;
}

}  // namespace lumo::cli
