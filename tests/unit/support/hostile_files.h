#pragma once
// Files in the states other programs, users and full disks leave them in, for the tests of what
// the add-in does with its own files: marked read-only, made immutable (the system refuses any
// change, as Windows refuses to replace a file another program holds open), on a full disk, or
// held by another program (through the file store seam: Linux has no mandatory locks). Each
// undoes itself when it goes; a state this machine cannot make says so (made() false), and the
// test of that case skips with the reason (GTEST_SKIP) rather than passing it untried: one
// test per case (TEST_P over the table, named by CaseName), so that a skip shows as one.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "storage/file_store.h"
#include "support/temp_files.h"

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace lumo::test {

// The file without its write permissions (on Windows: the read-only attribute) while this lives.
class ReadOnlyMark {
public:
    explicit ReadOnlyMark(std::filesystem::path file) : file_(std::move(file)) {
        namespace fs = std::filesystem;
        fs::permissions(file_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
    }
    ~ReadOnlyMark() {
        std::error_code ignored;
        std::filesystem::permissions(file_, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ignored);
    }
    ReadOnlyMark(const ReadOnlyMark&) = delete;
    ReadOnlyMark& operator=(const ReadOnlyMark&) = delete;

private:
    std::filesystem::path file_;
};

// The file immutable ("chattr +i"): no write, rename over it or removal succeeds, root's
// included. Needs the capability for it and a file system that keeps the flag.
class ImmutableMark {
public:
    explicit ImmutableMark(const std::filesystem::path& file) {
#ifdef __linux__
        fd_ = ::open(file.c_str(), O_RDONLY);
        int flags = 0;
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            made_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
#else
        (void)file;
#endif
    }
    ~ImmutableMark() {
#ifdef __linux__
        int flags = 0;
        if (made_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0) ::close(fd_);
#endif
    }
    ImmutableMark(const ImmutableMark&) = delete;
    ImmutableMark& operator=(const ImmutableMark&) = delete;
    bool made() const noexcept { return made_; }

private:
    int fd_ = -1;
    bool made_ = false;
};

// A file system of 64 KiB (tmpfs) mounted on the empty folder `folder` while this lives. The
// mount is made in a mount namespace of the test process's own, so that it vanishes with the
// process even when a test dies. Needs the capability to mount.
class SmallDisk {
public:
    static constexpr std::size_t kSize = 64 * 1024;

    explicit SmallDisk(const std::filesystem::path& folder) : folder_(folder) {
#ifdef __linux__
        static const bool ownNamespace =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        made_ = ownNamespace && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
#endif
    }
    ~SmallDisk() {
#ifdef __linux__
        if (made_) ::umount2(folder_.c_str(), MNT_DETACH);
#endif
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool made() const noexcept { return made_; }

private:
    std::filesystem::path folder_;
    bool made_ = false;
};

// The disk, except for the one file while another program holds it open without sharing (as
// Windows shows it): it cannot be read, and it cannot be replaced.
class HeldFiles final : public storage::FileStore {
public:
    storage::FileContents Read(const std::filesystem::path& file) const override {
        if (IsHeld(file)) return {storage::FileContents::State::Unreadable, {}};
        return storage::DiskFiles().Read(file);
    }
    void Replace(const std::filesystem::path& file, std::string_view bytes) override {
        if (IsHeld(file)) {
            throw storage::FileWriteError(file, "the new contents cannot replace the file (The process cannot access the "
                                                "file because it is being used by another process.)");
        }
        storage::DiskFiles().Replace(file, bytes);
    }

    std::filesystem::path held;  // the file held open; empty: none

private:
    bool IsHeld(const std::filesystem::path& file) const { return !held.empty() && file == held; }
};

enum class FileState {
    Plain,       // the bytes as given
    Folder,      // a folder (with a folder inside) where the file should be
    ReadOnly,    // marked read-only
    Immutable,   // made immutable
    FullDisk,    // on a disk of 64 KiB of its own
    Held,        // held open by another program throughout
    HeldAtLoad,  // held open until Release(): while the add-in loads it, not when it writes
};

// `file` with `bytes` in `state` while this lives, its folder made. The held states are played
// through `files`. unmade() says why this machine cannot make the state (nullptr when it did).
class FileInState {
public:
    FileInState(const std::filesystem::path& file, FileState state, const std::string& bytes, HeldFiles& files)
        : files_(files) {
        std::filesystem::create_directories(file.parent_path());
        if (state == FileState::FullDisk && !disk_.emplace(file.parent_path()).made()) {
            unmade_ = "no file system of our own can be mounted here";
            return;
        }
        if (state == FileState::Folder) {
            std::filesystem::create_directories(file / "inner");
        } else {
            WriteBytes(file, bytes);
        }
        if (state == FileState::ReadOnly) readOnly_.emplace(file);
        if (state == FileState::Immutable && !immutable_.emplace(file).made()) {
            unmade_ = "files cannot be made immutable here";
            return;
        }
        if (state == FileState::Held || state == FileState::HeldAtLoad) files.held = file;
    }
    ~FileInState() { files_.held.clear(); }
    FileInState(const FileInState&) = delete;
    FileInState& operator=(const FileInState&) = delete;

    const char* unmade() const noexcept { return unmade_; }
    // The other program lets go of the file.
    void Release() { files_.held.clear(); }

private:
    HeldFiles& files_;
    std::optional<SmallDisk> disk_;
    std::optional<ReadOnlyMark> readOnly_;
    std::optional<ImmutableMark> immutable_;
    const char* unmade_ = nullptr;
};

// A table case's words as a test name: "held open by another program" -> HeldOpenByAnotherProgram.
inline std::string CaseName(std::string_view words) {
    std::string name;
    bool wordStart = true;
    for (const char c : words) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) {
            wordStart = true;
            continue;
        }
        name.push_back(wordStart && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
        wordStart = false;
    }
    return name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for tables whose cases have a `what`.
struct NamedByWhat {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return CaseName(info.param.what);
    }
};

// Text as UTF-16 with its byte-order mark, little- or big-endian.
inline std::string Utf16Bytes(std::u16string_view text, bool bigEndian = false) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t u : text) {
        const char hi = static_cast<char>(u >> 8);
        const char lo = static_cast<char>(u & 0xFF);
        out.push_back(bigEndian ? hi : lo);
        out.push_back(bigEndian ? lo : hi);
    }
    return out;
}

}  // namespace lumo::test
