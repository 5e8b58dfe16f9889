#include "storage/replacing_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>

namespace lumo::storage {

namespace fs = std::filesystem;

ReplacingFile::ReplacingFile(fs::path file) : file_(std::move(file)) {
    std::error_code ec;
    const fs::path folder = file_.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) throw FileWriteError(file_, "the folder cannot be created (" + ec.message() + ")");
    }
    // The rename below would replace a read-only file all the same where the folder allows it
    // (POSIX), so it is refused here on every platform, as Windows refuses it.
    if (const fs::file_status existing = fs::status(file_, ec);
        !ec && existing.type() == fs::file_type::regular && (existing.permissions() & fs::perms::owner_write) == fs::perms::none) {
        throw FileWriteError(file_, "the file is read-only");
    }
    // A name of our own next to the file, unlikely to meet another writer's.
    static std::atomic<unsigned> counter{0};
    const auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    temp_ = file_;
    temp_ += ".tmp" + std::to_string(stamp % 1000000007ull) + "-" + std::to_string(counter++);
    errno = 0;
    out_.open(temp_, std::ios::binary | std::ios::trunc);
    if (!out_) {
        const int error = errno;
        throw FileWriteError(file_, "the new contents cannot be written" +
                                        (error != 0 ? " (" + std::generic_category().message(error) + ")" : std::string()));
    }
}

ReplacingFile::~ReplacingFile() {
    if (committed_) return;
    out_.close();
    std::error_code ec;
    fs::remove(temp_, ec);
}

std::ostream& ReplacingFile::Restart() {
    out_.close();
    out_.open(temp_, std::ios::binary | std::ios::trunc);
    if (!out_) throw FileWriteError(file_, "the new contents cannot be written");
    return out_;
}

void ReplacingFile::Commit(const fs::path& keepOldAs) {
    // The stream keeps no error code of its own; the C library's errno says why it failed (a
    // full disk, a folder nobody may write in): set by the write that failed, or by the close.
    const bool writeFailed = !out_;
    int error = writeFailed ? errno : 0;
    if (!writeFailed) errno = 0;
    out_.close();
    if (!out_) {
        if (!writeFailed) error = errno;
        throw FileWriteError(file_, "the new contents cannot be written" +
                                        (error != 0 ? " (" + std::generic_category().message(error) + ")" : std::string()));
    }
    std::error_code ec;
    const bool keep = !keepOldAs.empty() && fs::exists(file_, ec);
    if (keep) {
        fs::rename(file_, keepOldAs, ec);
        if (ec) throw FileWriteError(file_, "the old file cannot be kept as \"" + keepOldAs.filename().string() + "\" (" + ec.message() + ")");
    }
    // Replaces an existing file in one step (MoveFileExW with MOVEFILE_REPLACE_EXISTING on Windows).
    fs::rename(temp_, file_, ec);
    if (ec) {
        const std::string reason = ec.message();
        std::error_code ignored;
        if (keep) fs::rename(keepOldAs, file_, ignored);
        throw FileWriteError(file_, "the new contents cannot replace the file (" + reason + ")");
    }
    committed_ = true;
}

}  // namespace lumo::storage
