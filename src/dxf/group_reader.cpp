#include "dxf/group_reader.h"

#include <cstring>
#include <limits>

namespace lumo::dxf {

namespace {

constexpr std::string_view kBinarySentinel = "AutoCAD Binary DXF";

// A group code line: an integer with blanks around it.
bool ParseCode(std::string_view s, int& code) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s.size() > 9) return false;
    int value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    code = negative ? -value : value;
    return true;
}

std::string_view WithoutLineEnd(std::string_view raw) { return raw.substr(0, raw.size() - LineEnd(raw).size()); }

std::string Shown(std::string_view s) {
    std::string out;
    for (const char c : s.substr(0, 40)) {
        const auto b = static_cast<unsigned char>(c);
        out += (b < 0x20 || b == 0x7F) ? '?' : c;
    }
    return s.size() > 40 ? out + "..." : out;
}

}  // namespace

DxfError::DxfError(std::size_t line, const std::string& message)
    : std::runtime_error(line == 0 ? message : "line " + std::to_string(line) + ": " + message), line_(line) {}

std::string_view LineEnd(std::string_view rawLine) {
    if (rawLine.ends_with("\r\n")) return rawLine.substr(rawLine.size() - 2);
    if (rawLine.ends_with('\n')) return rawLine.substr(rawLine.size() - 1);
    return {};
}

GroupReader::GroupReader(std::istream& in, std::size_t windowBytes) : in_(in) {
    buffer_.resize(windowBytes < 64 ? 64 : windowBytes);
    Refill();
    if (std::string_view(buffer_).substr(begin_, end_ - begin_).starts_with(kBinarySentinel)) {
        throw DxfError(0, "this is a binary DXF file; lumo reads ASCII DXF only (save the drawing as ASCII DXF)");
    }
}

bool GroupReader::Refill() {
    if (eof_) return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    in_.read(buffer_.data() + end_, static_cast<std::streamsize>(buffer_.size() - end_));
    const auto got = static_cast<std::size_t>(in_.gcount());
    if (in_.bad()) throw DxfError(0, "the file cannot be read");
    end_ += got;
    if (got == 0) eof_ = true;
    return got > 0;
}

std::size_t GroupReader::LineLength(std::size_t from) {
    for (;;) {
        const char* start = buffer_.data() + from;
        if (const void* nl = std::memchr(start, '\n', end_ - from)) {
            return static_cast<std::size_t>(static_cast<const char*>(nl) - start) + 1;
        }
        if (eof_) return end_ - from;  // a last line without a line end, or nothing
        // Keep what is unread (the code line of the group too, which `from` may point past) and read on.
        const std::size_t offset = from - begin_;
        Refill();
        from = begin_ + offset;
    }
}

bool GroupReader::Next(Group& group) {
    const std::size_t codeLength = LineLength(begin_);
    if (codeLength == 0) return false;
    // The code line may have moved with a refill; its offset from begin_ has not.
    const std::size_t valueLength = LineLength(begin_ + codeLength);
    const std::string_view codeLine(buffer_.data() + begin_, codeLength);
    const std::size_t codeLineNumber = line_ + 1;
    // A UTF-8 byte order mark some programs put first is no part of the group code; it stays in
    // the line, so that a copy keeps it.
    std::string_view code = WithoutLineEnd(codeLine);
    if (codeLineNumber == 1 && code.starts_with("\xEF\xBB\xBF")) code.remove_prefix(3);
    if (!ParseCode(code, group.code)) {
        throw DxfError(codeLineNumber, "the group code '" + Shown(WithoutLineEnd(codeLine)) + "' is not a number");
    }
    if (valueLength == 0) {
        throw DxfError(codeLineNumber, "the file ends after group code " + std::to_string(group.code) +
                                           " with no value line (an odd number of lines: the file is cut short)");
    }
    group.codeLine = codeLine;
    group.valueLine = std::string_view(buffer_.data() + begin_ + codeLength, valueLength);
    group.value = WithoutLineEnd(group.valueLine);
    group.lines = std::string_view(buffer_.data() + begin_, codeLength + valueLength);
    group.line = codeLineNumber;
    line_ += 2;
    begin_ += codeLength + valueLength;
    return true;
}

}  // namespace lumo::dxf
