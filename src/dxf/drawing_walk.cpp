#include "dxf/drawing_walk.h"

#include <cstdint>
#include <optional>

#include "codec/ascii.h"

namespace lumo::dxf {

namespace {

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

int IntegerValue(std::string_view s) {
    s = Trimmed(s);
    bool negative = !s.empty() && s.front() == '-';
    if (negative) s.remove_prefix(1);
    long long v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
        if (v > 1'000'000'000) break;
    }
    return static_cast<int>(negative ? -v : v);
}

bool IsTextKind(std::string_view kind) { return kind == "TEXT" || kind == "MTEXT" || kind == "ATTRIB" || kind == "ATTDEF"; }

StyleRecord ReadStyle(const Record& r) {
    StyleRecord s;
    for (std::size_t i = 1; i < r.size(); ++i) {
        switch (r.code(i)) {
            case 2: s.name = r.value(i); break;
            case 3: s.fontFile = r.value(i); break;
            case 70: s.flags = IntegerValue(r.value(i)); break;
            case 71: s.generation = IntegerValue(r.value(i)); break;
            default: break;
        }
    }
    return s;
}

TextEntity ReadText(const Record& r, std::string_view kind, const std::string& where) {
    TextEntity t;
    t.kind = kind;
    t.multiline = kind == "MTEXT";
    t.style = "STANDARD";
    t.where = where;
    std::size_t one = Record::npos;
    std::vector<std::size_t> threes;
    for (std::size_t i = 1; i < r.size(); ++i) {
        const int code = r.code(i);
        // An attribute or multiline text of AutoCAD 2018 may carry an embedded multiline text
        // after group 101; its groups are not the entity's own.
        if (code == 101) break;
        switch (code) {
            case 5: t.handle = r.value(i); break;
            case 8: t.layer = r.value(i); break;
            case 7: t.style = Trimmed(r.value(i)); break;
            case 67:
                if (IntegerValue(r.value(i)) == 1 && where == "model") t.where = "paper";
                break;
            case 1:
                if (one == Record::npos) one = i;
                break;
            case 3:
                // In an attribute definition group 3 is the prompt, not part of the string.
                if (t.multiline && one == Record::npos) threes.push_back(i);
                break;
            default: break;
        }
    }
    if (one != Record::npos) {
        t.stringGroups = std::move(threes);
        t.stringGroups.push_back(one);
    }
    return t;
}

class Walker {
public:
    Walker(std::istream& in, DrawingHandler& handler) : reader_(in), handler_(handler) {}

    void Run() {
        Group g;
        while (reader_.Next(g)) {
            if (g.code == 0 && !record_.bytes().empty()) FinishRecord();
            if (!record_.bytes().empty() || (g.code == 0 && StartsRecord(g))) {
                record_.Add(g);
                continue;
            }
            if (!Structure(g)) {
                handler_.Pass(g);
                reader_.ReadRest([&](std::string_view bytes) { handler_.Rest(bytes); });
                return;
            }
            handler_.Pass(g);
        }
        const std::size_t last = reader_.linesRead();
        if (!section_.empty()) {
            throw DxfError(last, "the file ends inside its " + section_ + " section (opened at line " +
                                     std::to_string(sectionLine_) + "): it is cut short");
        }
        throw DxfError(last, "the file ends without its end-of-file marker (0 EOF): it is cut short");
    }

private:
    bool StartsRecord(const Group& g) {
        const std::string_view kind = Trimmed(g.value);
        if (sectionKind_ == Section::Tables) return kind == "STYLE";
        if (sectionKind_ == Section::Entities || sectionKind_ == Section::Blocks) return IsTextKind(kind);
        return false;
    }

    void FinishRecord() {
        const std::string_view kind = Trimmed(record_.value(0));
        if (kind == "STYLE") {
            handler_.Style(record_, ReadStyle(record_));
        } else {
            handler_.Text(record_, ReadText(record_, kind, Where()));
        }
        record_.Clear();
    }

    std::string Where() const {
        if (sectionKind_ == Section::Entities) return "model";
        if (AsciiStartsWithNoCase(std::string_view(block_), std::string_view("*Model_Space"))) return "model";
        if (AsciiStartsWithNoCase(std::string_view(block_), std::string_view("*Paper_Space"))) return "paper";
        return "block " + block_;
    }

    void TellEncoding() {
        if (encodingTold_) return;
        handler_.Encoding(TextEncoding::For(version_, codePage_));
        encodingTold_ = true;
    }

    // Follows the sections and the header; false at the end-of-file marker.
    bool Structure(const Group& g) {
        const std::string_view value = Trimmed(g.value);
        if (expectSectionName_) {
            expectSectionName_ = false;
            if (g.code != 2) throw DxfError(g.line, "a SECTION must be followed by its name (group 2)");
            section_ = std::string(value);
            sectionKind_ = value == "HEADER"     ? Section::Header
                    : value == "TABLES"   ? Section::Tables
                    : value == "BLOCKS"   ? Section::Blocks
                    : value == "ENTITIES" ? Section::Entities
                                          : Section::Other;
            if (sectionKind_ != Section::Header) TellEncoding();
            return true;
        }
        if (g.code == 0) {
            inBlockHeader_ = false;
            pendingVariable_.clear();
            if (value == "SECTION") {
                if (!section_.empty()) {
                    throw DxfError(g.line, "a section begins inside the " + section_ + " section (opened at line " +
                                               std::to_string(sectionLine_) + ")");
                }
                expectSectionName_ = true;
                sectionLine_ = g.line;
            } else if (value == "ENDSEC") {
                if (section_.empty()) throw DxfError(g.line, "ENDSEC outside any section");
                section_.clear();
                sectionKind_ = Section::None;
            } else if (value == "EOF") {
                if (!section_.empty()) {
                    throw DxfError(g.line, "the end-of-file marker comes inside the " + section_ +
                                               " section (opened at line " + std::to_string(sectionLine_) + ")");
                }
                TellEncoding();
                return false;
            } else if (sectionKind_ == Section::Blocks && value == "BLOCK") {
                inBlockHeader_ = true;
                block_.clear();
            }
            return true;
        }
        if (sectionKind_ == Section::Header) {
            if (g.code == 9) {
                pendingVariable_ = std::string(value);
            } else if (!pendingVariable_.empty()) {
                if (pendingVariable_ == "$ACADVER") version_ = std::string(value);
                if (pendingVariable_ == "$DWGCODEPAGE") codePage_ = std::string(value);
                pendingVariable_.clear();
            }
        } else if (inBlockHeader_ && g.code == 2 && block_.empty()) {
            block_ = std::string(g.value);
        }
        return true;
    }

    GroupReader reader_;
    DrawingHandler& handler_;
    Record record_;
    // The section the walk is in: its name for messages, its kind for every group.
    enum class Section : std::uint8_t { None, Header, Tables, Blocks, Entities, Other };
    std::string section_;
    Section sectionKind_ = Section::None;
    std::size_t sectionLine_ = 0;
    bool expectSectionName_ = false;
    bool encodingTold_ = false;
    std::string pendingVariable_;
    std::string version_, codePage_;
    bool inBlockHeader_ = false;
    std::string block_;
};

}  // namespace

void Record::Clear() {
    bytes_.clear();
    groups_.clear();
}

void Record::Add(const Group& g) {
    Stored s;
    s.code = g.code;
    s.line = g.line;
    s.begin = bytes_.size();
    s.valueBegin = s.begin + g.codeLine.size();
    s.valueSize = g.value.size();
    bytes_ += g.lines;
    s.end = bytes_.size();
    groups_.push_back(s);
}

std::string_view Record::codeLine(std::size_t i) const {
    const Stored& s = groups_[i];
    return std::string_view(bytes_).substr(s.begin, s.valueBegin - s.begin);
}
std::string_view Record::valueLine(std::size_t i) const {
    const Stored& s = groups_[i];
    return std::string_view(bytes_).substr(s.valueBegin, s.end - s.valueBegin);
}
std::string_view Record::value(std::size_t i) const {
    const Stored& s = groups_[i];
    return std::string_view(bytes_).substr(s.valueBegin, s.valueSize);
}

std::string TextEntity::StoredString(const Record& record) const {
    std::string s;
    for (const std::size_t i : stringGroups) s += record.value(i);
    return s;
}

void WalkDrawing(std::istream& in, DrawingHandler& handler) {
    Walker walker(in, handler);
    walker.Run();
}

}  // namespace lumo::dxf
