#pragma once
// One pass over a DXF file: its sections, the header values that say how strings are stored,
// the text style records of the STYLE table, and every TEXT, MTEXT, ATTRIB and ATTDEF, in
// model space, paper space and block definitions. The style records and the text entities are
// handed over whole (an entity's style may follow its string); every other group is handed
// over as it is read, so nothing but one record is ever held in memory.

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/group_reader.h"
#include "dxf/text_encoding.h"

namespace lumo::dxf {

// The groups of one entity or table record, as stored, from its group 0 to the next one.
class Record {
public:
    void Clear();
    void Add(const Group& group);

    std::size_t size() const noexcept { return groups_.size(); }
    int code(std::size_t i) const { return groups_[i].code; }
    std::size_t line(std::size_t i) const { return groups_[i].line; }
    std::string_view codeLine(std::size_t i) const;
    std::string_view valueLine(std::size_t i) const;
    std::string_view value(std::size_t i) const;
    // Every group's lines, as stored.
    std::string_view bytes() const noexcept { return bytes_; }
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    struct Stored {
        int code;
        std::size_t line;
        std::size_t begin;       // the code line
        std::size_t valueBegin;  // the value line
        std::size_t valueSize;   // the value without its line end
        std::size_t end;
    };
    std::string bytes_;
    std::vector<Stored> groups_;
};

struct StyleRecord {
    std::string_view name;      // group 2
    std::string_view fontFile;  // group 3
    int flags = 0;              // group 70; 1: a shape file, not a text style
    int generation = 0;         // group 71: 2 backwards, 4 upside down
};

struct TextEntity {
    std::string_view kind;    // "TEXT", "MTEXT", "ATTRIB" or "ATTDEF"
    std::string_view handle;  // group 5
    std::string_view layer;   // group 8
    std::string_view style;   // group 7 ("STANDARD" when the entity names none)
    std::string where;        // "model", "paper", or "block NAME"
    bool multiline = false;   // MTEXT: its string is codes and text runs
    // The groups that hold the string, in order: a long multiline text's 3 groups, then its 1.
    std::vector<std::size_t> stringGroups;

    // The stored string: the values of stringGroups one after the other.
    std::string StoredString(const Record& record) const;
};

class DrawingHandler {
public:
    virtual ~DrawingHandler() = default;
    // How the file stores strings; told once, before any style or text.
    virtual void Encoding(const TextEncoding& encoding) = 0;
    // A group that belongs to no style record and no text entity.
    virtual void Pass(const Group& group) = 0;
    virtual void Style(const Record& record, const StyleRecord& style) = 0;
    virtual void Text(const Record& record, const TextEntity& text) = 0;
    // The bytes after the end-of-file marker, as stored.
    virtual void Rest(std::string_view bytes) = 0;
};

// Reads the whole file; throws DxfError for a file that is binary, malformed or cut short.
void WalkDrawing(std::istream& in, DrawingHandler& handler);

}  // namespace lumo::dxf
