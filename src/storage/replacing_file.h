#pragma once
// A file written anew in a temporary file beside it, which replaces it in one rename only
// when the writing is done: a reader never sees half a file, and a failure leaves the old file
// as it was and no temporary file behind. For files written as a stream, too large to hold.

#include <filesystem>
#include <fstream>
#include <ostream>

#include "storage/file_store.h"

namespace lumo::storage {

class ReplacingFile {
public:
    // Creates the file's folder when missing and opens the temporary file. Throws
    // FileWriteError when the folder cannot be made, the file is read-only (the user's "do
    // not change", refused on every platform as Windows refuses it) or nothing can be written.
    explicit ReplacingFile(std::filesystem::path file);
    // Removes the temporary file unless Commit put it in place.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    std::ostream& stream() noexcept { return out_; }
    // The temporary file emptied, to be written again from its start.
    std::ostream& Restart();

    // Puts what was written in the file's place. With `keepOldAs`, the old file is first moved
    // there (replacing what was there), and moved back when the new one cannot take its place.
    // Throws FileWriteError; the old file is then where it was.
    void Commit(const std::filesystem::path& keepOldAs = {});

private:
    std::filesystem::path file_;
    std::filesystem::path temp_;
    std::ofstream out_;
    bool committed_ = false;
};

}  // namespace lumo::storage
