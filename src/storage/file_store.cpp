#include "storage/file_store.h"

#include <fstream>
#include <system_error>

#include "storage/replacing_file.h"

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
        ReplacingFile replacing(file);
        replacing.stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        replacing.Commit();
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
