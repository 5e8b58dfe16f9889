#include "storage/file_store.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <system_error>

namespace lumo::storage {

namespace {

namespace fs = std::filesystem;

std::string PathText(const fs::path& p) {
    const std::u8string u8 = p.u8string();
    return std::string(u8.begin(), u8.end());
}

class DiskFileStore final : public FileStore {
public:
    FileContents Read(const fs::path& file) const override {
        std::error_code ec;
        const fs::file_status st = fs::status(file, ec);
        if (st.type() == fs::file_type::not_found) return {FileContents::State::Missing, {}};
        FileContents out{FileContents::State::Unreadable, {}};
        if (st.type() != fs::file_type::regular) return out;
        std::ifstream in(file, std::ios::binary);
        if (!in) return out;
        char buffer[64 * 1024];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            out.bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
            if (in.eof()) break;
        }
        if (in.bad()) return {FileContents::State::Unreadable, {}};
        out.state = FileContents::State::Read;
        return out;
    }

    void Replace(const fs::path& file, std::string_view bytes) override {
        std::error_code ec;
        const fs::path folder = file.parent_path();
        if (!folder.empty()) {
            fs::create_directories(folder, ec);
            if (ec) throw FileWriteError(file, "the folder cannot be created (" + ec.message() + ")");
        }

        // A file marked read-only is the user's "do not change": the rename below would replace
        // it all the same where the folder allows it (POSIX), so it is refused here on every
        // platform, as Windows refuses it.
        if (const fs::file_status existing = fs::status(file, ec);
            !ec && existing.type() == fs::file_type::regular && (existing.permissions() & fs::perms::owner_write) == fs::perms::none) {
            throw FileWriteError(file, "the file is read-only");
        }

        // A name of our own next to the file, unlikely to meet another writer's.
        static std::atomic<unsigned> counter{0};
        const auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
        fs::path temp = file;
        temp += ".tmp" + std::to_string(stamp % 1000000007ull) + "-" + std::to_string(counter++);

        {
            // The stream keeps no error code of its own; the C library's errno says why it
            // failed (a full disk, a folder nobody may write in).
            errno = 0;
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            if (out) {
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                out.close();
            }
            if (!out) {
                const int error = errno;
                fs::remove(temp, ec);
                throw FileWriteError(file, "the new contents cannot be written" +
                                               (error != 0 ? " (" + std::generic_category().message(error) + ")" : std::string()));
            }
        }
        // Replaces an existing file in one step (MoveFileExW with MOVEFILE_REPLACE_EXISTING on Windows).
        fs::rename(temp, file, ec);
        if (ec) {
            const std::string reason = ec.message();
            fs::remove(temp, ec);
            throw FileWriteError(file, "the new contents cannot replace the file (" + reason + ")");
        }
    }
};

}  // namespace

FileWriteError::FileWriteError(const fs::path& file, const std::string& reason)
    : std::runtime_error("Cannot write the file \"" + PathText(file) + "\": " + reason), file_(file) {}

FileStore& DiskFiles() noexcept {
    static DiskFileStore disk;
    return disk;
}

}  // namespace lumo::storage
