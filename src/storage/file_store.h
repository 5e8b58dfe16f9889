#pragma once
// Where our files are read and written whole: the seam between the code that knows a file's
// contents (the INI text of the font definitions, later the settings) and the disk. The real
// store is the disk with an atomic rewrite; whoever needs to watch or fake the files (the
// scenario runner counting the font file's writes, a test) gives its own store instead.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lumo::storage {

// A file could not be written (or, for a rewrite, not read first); what() names the file.
class FileWriteError : public std::runtime_error {
public:
    FileWriteError(const std::filesystem::path& file, const std::string& reason);
    const std::filesystem::path& file() const noexcept { return file_; }

private:
    std::filesystem::path file_;
};

struct FileContents {
    enum class State { Read, Missing, Unreadable };
    State state = State::Missing;
    std::string bytes;  // when Read
};

class FileStore {
public:
    virtual ~FileStore() = default;

    // The file's bytes. Only a regular file is read: a folder or a pipe of that name is
    // Unreadable, as is a file that cannot be opened or read.
    virtual FileContents Read(const std::filesystem::path& file) const = 0;

    // Replaces the file with `bytes`, or creates it; its folder is created (with its parents)
    // when missing. Throws FileWriteError when it cannot (a file marked read-only is not
    // replaced); the old file is then left as it was, and nothing else is left behind.
    virtual void Replace(const std::filesystem::path& file, std::string_view bytes) = 0;
};

// The disk. Replace writes the new text to a temporary file in the same folder, which then
// replaces the file in one rename, so a crash never leaves half a file. Holds no state.
FileStore& DiskFiles() noexcept;

}  // namespace lumo::storage
