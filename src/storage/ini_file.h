#pragma once
// Our own reader and writer of INI text in the shape the platform's private-profile functions
// read and write. We do not call those functions: under Wine they write code page 1252, and the
// definition file is Windows-1255. Keys and values are byte strings, kept byte for byte.
//
// Reading, as the private-profile readers do:
//   * lines end with CR LF, LF or a lone CR; the last line needs no line end;
//   * a UTF-8 byte-order mark at the very start is skipped (and kept when the file is rewritten);
//   * blanks (space, tab, vertical tab, form feed, and the DOS end-of-file mark 0x1A) around a
//     line, around a section name inside its brackets, around a key and around a value are
//     dropped; a value enclosed in a matching pair of single or double quotes loses the quotes;
//   * a line "[name]" opens section "name" (up to the last ']' on the line); a '[' line with
//     no ']' after it is an ordinary line;
//   * "key=value" splits at the first '='; a line starting with ';' is a comment; a line with
//     no '=' is kept but names no key; key lines before the first section belong to no section;
//   * section names and keys match without regard to the case of ASCII letters; of duplicate
//     sections or keys the first one counts, the others are ignored;
//   * an empty key ("=value") is not listed: the platform's key listing ends at an empty name,
//     so such a line never named a key there either.
//
// Writing replaces one section and leaves every other byte of the text as it was.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "storage/file_store.h"

namespace lumo::storage {

struct IniEntry {
    std::string key;
    std::string value;
    // Enclosed in quotes in the file, or to be written so whatever it holds: a reader that
    // gives values kinds (the settings file) tells a quoted "3" (text) from a bare 3 (a number).
    bool quoted = false;
};

// INI text parsed once; lookups do not change it.
class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(std::string bytes);

    const std::string& bytes() const noexcept { return bytes_; }

    // The keys of the section (first of duplicate keys, empty keys left out) with their values,
    // in file order. A missing section gives an empty list.
    std::vector<IniEntry> Entries(std::string_view section) const;
    // The sections' names, in file order, the first of duplicate sections only.
    std::vector<std::string> SectionNames() const;
    std::vector<std::string> KeyNames(std::string_view section) const;
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // The first entry of that key, with whether its value was enclosed in quotes.
    std::optional<IniEntry> Entry(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
    // A decimal integer ("-12"), or hexadecimal after "$" or "0x", in the 32-bit range; anything
    // else gives `fallback`.
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t fallback) const;

    // The text with the first section of that name replaced by `entries` ("key=value" lines,
    // CR LF), or with that section appended at the end when the text has none. The section's
    // header, its key lines and any odd lines among them are replaced; blank and comment lines
    // after its last key line stay, as they lead into what follows. Line breaks inside a key or
    // value are written as blanks so they cannot split a line. A value with a blank at either end,
    // or enclosed in a matching pair of quotes, is written in double quotes, which reading drops:
    // every value reads back as it was given. So is an entry marked `quoted`.
    std::string WithSection(std::string_view section, const std::vector<IniEntry>& entries) const;

private:
    enum class LineKind : std::uint8_t { Blank, Comment, Section, Entry, Other };
    // A run of bytes_; offsets rather than views so that copies and moves stay valid.
    struct Span {
        std::size_t pos = 0;
        std::size_t len = 0;
    };
    struct Line {
        std::size_t begin = 0;    // first byte of the line
        std::size_t end = 0;      // one past its line end
        LineKind kind = LineKind::Blank;
        Span name;                // section name, or key
        Span value;               // value as read (quotes stripped)
        bool quoted = false;      // the value was enclosed in quotes
    };
    struct Section {
        std::size_t header = 0;   // index of the header line
        std::size_t last = 0;     // index of the last line before the next header
    };

    void Classify(Line& line, std::size_t contentEnd);
    const Section* FindSection(std::string_view name) const;
    std::string_view View(Span s) const { return std::string_view(bytes_).substr(s.pos, s.len); }

    std::string bytes_;
    std::size_t bodyStart_ = 0;   // after the byte-order mark
    std::vector<Line> lines_;
    std::vector<Section> sections_;
    // Upper-cased section name -> index of its first section.
    std::unordered_map<std::string, std::size_t> sectionIndex_;
};

// The byte encoding an IniFile's keys and values are given and taken in.
enum class IniBytes : std::uint8_t { Windows1255, Utf8 };

// An INI file bound to a path in a file store (the disk unless told otherwise). Binding
// touches nothing.
//
// A file saved as UTF-16 (a byte-order mark FF FE or FE FF first, as Notepad's "Unicode"
// saves it) is read as the platform's readers read it: its text is given in the file's byte
// encoding (a character that encoding cannot hold reads as '?'). A rewrite keeps it UTF-16 in
// the same byte order and every code unit outside the rewritten section as it was.
class IniFile {
public:
    IniFile() = default;
    explicit IniFile(std::filesystem::path path, FileStore& files = DiskFiles(), IniBytes bytes = IniBytes::Windows1255)
        : path_(std::move(path)), files_(&files), bytes_(bytes) {}

    const std::filesystem::path& path() const noexcept { return path_; }

    // The file as it is now; a missing or unreadable file reads as empty. `state`, when given,
    // is told whether the file was read, missing or unreadable.
    IniDocument Read(FileContents::State* state = nullptr) const;

    // Rewrites the first section of that name from `entries`, keeping every other byte of the
    // file as it is now, and replaces the file in one step (FileStore::Replace; on disk a crash
    // never leaves half a file). Throws FileWriteError when the existing file cannot be read or
    // the new one cannot be written; the old file is then left as it was.
    void WriteSection(std::string_view section, const std::vector<IniEntry>& entries) const;
    // As WriteSection, the new entries made by `edit` from the section's entries in the file as
    // it is now (none when it has no such section).
    void EditSection(std::string_view section,
                     const std::function<std::vector<IniEntry>(std::vector<IniEntry>)>& edit) const;

private:
    std::filesystem::path path_;
    FileStore* files_ = &DiskFiles();
    IniBytes bytes_ = IniBytes::Windows1255;
};

}  // namespace lumo::storage
