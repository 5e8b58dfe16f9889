#pragma once
// A DXF file read group by group: each group is two lines, a group code (an integer) and its
// value. The reader hands out the raw bytes of both lines, line ends included, so that a
// rewriter can copy what it does not change byte for byte, and keeps only a window of the file
// in memory however long the file is.

#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lumo::dxf {

// A file that is not a readable ASCII DXF file. `line` is the line the fault was found on
// (counted from 1), 0 where no one line is to blame.
class DxfError : public std::runtime_error {
public:
    DxfError(std::size_t line, const std::string& message);
    std::size_t line() const noexcept { return line_; }

private:
    std::size_t line_;
};

struct Group {
    int code = 0;
    std::string_view codeLine;   // the code line as stored, line end included
    std::string_view valueLine;  // the value line as stored, line end included
    std::string_view lines;      // both lines as stored, one after the other
    std::string_view value;      // the value line without its line end
    std::size_t line = 0;        // the code line's number
};

// The line end a stored line carries: "\r\n", "\n", or nothing for a last line without one.
std::string_view LineEnd(std::string_view rawLine);

class GroupReader {
public:
    // Refuses a binary DXF file (DxfError) before anything else is read.
    explicit GroupReader(std::istream& in, std::size_t windowBytes = 1 << 20);

    // The next group; false at the end of the file. The views stay valid until the next call.
    // Throws DxfError for a group code that is not a number and for a code with no value line.
    bool Next(Group& group);

    // The bytes after the last group read, as stored (what follows the end-of-file marker);
    // handed to `sink` piece by piece.
    template <typename Sink>
    void ReadRest(Sink&& sink) {
        for (;;) {
            if (begin_ < end_) sink(std::string_view(buffer_).substr(begin_, end_ - begin_));
            begin_ = end_ = 0;
            if (!Refill()) return;
        }
    }

    std::size_t linesRead() const noexcept { return line_; }

private:
    // The next line from begin_ on: its length with the line end, or 0 at the end of the file.
    std::size_t LineLength(std::size_t from);
    bool Refill();

    std::istream& in_;
    std::string buffer_;
    std::size_t begin_ = 0;  // first unread byte
    std::size_t end_ = 0;    // end of the bytes read so far
    bool eof_ = false;
    std::size_t line_ = 0;
};

}  // namespace lumo::dxf
