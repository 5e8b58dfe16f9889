/*
 * Gives each test its own fresh folder under the system temporary folder, plus helpers that write,
 * read and list files there as raw bytes. A TempFolder is made first, its path() is handed to
 * WriteBytes, ReadBytes and FileNames, and its destructor removes the folder and everything in it
 * when the object goes out of scope.
 */
#pragma once
// Temporary folders and whole-file bytes for the tests of files on disk.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace lumo::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    // The name is a prefix, up to 40 characters of the running test's name, and two random
    // numbers, so reruns and parallel tests rarely collide; a test named "Saves" gives
    // "lumo-test-Saves-" followed by two decimal numbers.
    TempFolder() {
        std::random_device rd;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "lumo-test-";
        // current_test_info is null outside a running test, and the test-name part is then left
        // out.
        if (info != nullptr) name += std::string(info->name()).substr(0, 40) + "-";
        name += std::to_string(rd()) + std::to_string(rd());
        // A separator such as the '/' of a parameterized test name would split the name into
        // nested folders, so it becomes an underscore.
        for (auto& c : name) {
            if (c == '/' || c == '\\') c = '_';
        }
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing, and a file that is still
        // held open simply stays behind.
        std::filesystem::remove_all(path_, ec);
    }
    // Copies are deleted so that two objects never remove the same folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    // trunc replaces any earlier contents, and binary writes the bytes exactly, with no newline
    // translation.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // ASSERT_TRUE returns only from this void helper, so the calling test goes on unless it checks
    // HasFatalFailure.
    ASSERT_TRUE(out.good()) << file;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A missing or unreadable file yields an empty string, not an error.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file name in `folder`, for spotting leftovers.
inline std::vector<std::string> FileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // Sorted so a test can compare against a fixed list, whatever order the file system gives.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace lumo::test
