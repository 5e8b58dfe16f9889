#include "storage/ini_file.h"

#include <cstring>
#include <limits>
#include <unordered_set>

#include "codec/ascii.h"
#include "codec/cp1255.h"
#include "codec/utf8.h"

namespace lumo::storage {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

// What the private-profile readers drop around names and values; 0x1A is the end-of-file
// mark that old DOS editors leave at the end of a text file.
constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1A';
}

std::string UpperKey(std::string_view s) { return AsciiUpper<char>(s); }

void AppendSanitised(std::string& out, std::string_view s) {
    for (const char c : s) out.push_back(c == '\r' || c == '\n' ? ' ' : c);
}

// True when a value written bare would read back as something else: the reader drops blanks at
// either end and one pair of matching quotes around it.
bool NeedsQuotes(std::string_view v) {
    if (v.empty()) return false;
    if (IsBlank(v.front()) || IsBlank(v.back())) return true;
    return v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
}

void AppendValue(std::string& out, std::string_view v, bool quoted) {
    const bool quote = quoted || NeedsQuotes(v);
    if (quote) out.push_back('"');
    AppendSanitised(out, v);
    if (quote) out.push_back('"');
}

std::optional<std::int32_t> ParseInteger(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    unsigned base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return std::nullopt;
    // Decimal must fit a signed 32-bit number; hexadecimal may use all 32 bits.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t v = 0;
    for (const char c : s) {
        const int d = AsciiHexValue(c);
        if (d < 0 || static_cast<unsigned>(d) >= base) return std::nullopt;
        v = v * base + static_cast<unsigned>(d);
        if (v > limit) return std::nullopt;
    }
    const auto bits = static_cast<std::uint32_t>(negative ? (0u - static_cast<std::uint32_t>(v)) : v);
    return static_cast<std::int32_t>(bits);
}

// ---- Files saved as UTF-16 ----

struct Utf16File {
    bool bigEndian = false;
    std::u16string units;   // after the byte-order mark
    std::string oddByte;    // a last byte that makes no code unit (a cut file), kept as it was
};

std::optional<Utf16File> AsUtf16(std::string_view bytes) {
    if (bytes.size() < 2) return std::nullopt;
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    Utf16File file;
    if (b0 == 0xFF && b1 == 0xFE) file.bigEndian = false;
    else if (b0 == 0xFE && b1 == 0xFF) file.bigEndian = true;
    else return std::nullopt;
    std::size_t i = 2;
    file.units.reserve((bytes.size() - 2) / 2);
    for (; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[file.bigEndian ? i + 1 : i]);
        const auto hi = static_cast<unsigned char>(bytes[file.bigEndian ? i : i + 1]);
        file.units.push_back(static_cast<char16_t>(hi << 8 | lo));
    }
    file.oddByte = std::string(bytes.substr(i));
    return file;
}

std::string Utf16Bytes(const Utf16File& file) {
    std::string out(file.bigEndian ? "\xFE\xFF" : "\xFF\xFE");
    out.reserve(2 + file.units.size() * 2 + file.oddByte.size());
    for (const char16_t u : file.units) {
        const char hi = static_cast<char>(u >> 8);
        const char lo = static_cast<char>(u & 0xFF);
        out.push_back(file.bigEndian ? hi : lo);
        out.push_back(file.bigEndian ? lo : hi);
    }
    return out.append(file.oddByte);
}

// UTF-8 that also writes an unpaired surrogate (as its own three bytes), so that any run of
// code units comes back unchanged from FromLooseUtf8. The INI parser only looks at ASCII bytes,
// which this never puts inside a character.
std::string ToLooseUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
            ++i;
        }
        char bytes[4];
        out.append(bytes, WriteUtf8(c, bytes));
    }
    return out;
}

// The inverse of ToLooseUtf8; a byte that starts no character it wrote becomes U+FFFD.
std::u16string FromLooseUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        bool whole = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k) whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!whole) {
            out.push_back(u'\xFFFD');
            ++i;
            continue;
        }
        std::uint32_t c = length == 1 ? b : length == 2 ? (b & 0x1Fu) : length == 3 ? (b & 0x0Fu) : (b & 0x07u);
        for (std::size_t k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(c > 0x10FFFF ? u'\xFFFD' : static_cast<char16_t>(c));
        }
        i += length;
    }
    return out;
}

}  // namespace

// ---- IniDocument ----

IniDocument::IniDocument(std::string bytes) : bytes_(std::move(bytes)) {
    if (bytes_.starts_with(kUtf8Bom)) bodyStart_ = kUtf8Bom.size();
    const std::size_t n = bytes_.size();
    std::size_t pos = bodyStart_;
    while (pos < n) {
        Line line;
        line.begin = pos;
        std::size_t contentEnd = bytes_.find_first_of("\r\n", pos);
        if (contentEnd == std::string::npos) {
            contentEnd = n;
            line.end = n;
        } else if (bytes_[contentEnd] == '\r' && contentEnd + 1 < n && bytes_[contentEnd + 1] == '\n') {
            line.end = contentEnd + 2;
        } else {
            line.end = contentEnd + 1;
        }
        Classify(line, contentEnd);
        const std::size_t index = lines_.size();
        if (line.kind == LineKind::Section) {
            sections_.push_back(Section{index, index});
            sectionIndex_.emplace(UpperKey(View(line.name)), sections_.size() - 1);  // first one stays
        } else if (!sections_.empty()) {
            sections_.back().last = index;
        }
        lines_.push_back(line);
        pos = line.end;
    }
}

void IniDocument::Classify(Line& line, std::size_t contentEnd) {
    std::size_t b = line.begin;
    std::size_t e = contentEnd;
    const auto trim = [this](std::size_t& from, std::size_t& to) {
        while (from < to && IsBlank(bytes_[from])) ++from;
        while (to > from && IsBlank(bytes_[to - 1])) --to;
    };
    trim(b, e);
    if (b == e) {
        line.kind = LineKind::Blank;
        return;
    }
    if (bytes_[b] == ';') {
        line.kind = LineKind::Comment;
        return;
    }
    if (bytes_[b] == '[') {
        std::size_t close = e - 1;
        while (close > b && bytes_[close] != ']') --close;
        if (close > b) {
            std::size_t nb = b + 1;
            std::size_t ne = close;
            trim(nb, ne);
            line.kind = LineKind::Section;
            line.name = Span{nb, ne - nb};
            return;
        }
        // No closing bracket: an ordinary line, as the platform reads it.
    }
    const void* eqp = std::memchr(bytes_.data() + b, '=', e - b);
    if (eqp == nullptr) {
        line.kind = LineKind::Other;
        return;
    }
    const auto eq = static_cast<std::size_t>(static_cast<const char*>(eqp) - bytes_.data());
    std::size_t kb = b;
    std::size_t ke = eq;
    std::size_t vb = eq + 1;
    std::size_t ve = e;
    trim(kb, ke);
    trim(vb, ve);
    if (ve - vb >= 2 && (bytes_[vb] == '"' || bytes_[vb] == '\'') && bytes_[ve - 1] == bytes_[vb]) {
        ++vb;
        --ve;
        line.quoted = true;
    }
    line.kind = LineKind::Entry;
    line.name = Span{kb, ke - kb};
    line.value = Span{vb, ve - vb};
}

const IniDocument::Section* IniDocument::FindSection(std::string_view name) const {
    const auto it = sectionIndex_.find(UpperKey(name));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

std::vector<IniEntry> IniDocument::Entries(std::string_view section) const {
    std::vector<IniEntry> out;
    const Section* s = FindSection(section);
    if (s == nullptr) return out;
    std::unordered_set<std::string> seen;
    for (std::size_t i = s->header + 1; i <= s->last; ++i) {
        const Line& line = lines_[i];
        if (line.kind != LineKind::Entry || line.name.len == 0) continue;
        const std::string_view key = View(line.name);
        if (!seen.insert(UpperKey(key)).second) continue;  // a later duplicate
        out.push_back(IniEntry{std::string(key), std::string(View(line.value)), line.quoted});
    }
    return out;
}

std::vector<std::string> IniDocument::SectionNames() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const std::string_view name = View(lines_[sections_[i].header].name);
        // Only the first of duplicate sections counts.
        if (sectionIndex_.at(UpperKey(name)) == i) out.emplace_back(name);
    }
    return out;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
    std::vector<std::string> out;
    for (auto& e : Entries(section)) out.push_back(std::move(e.key));
    return out;
}

std::optional<IniEntry> IniDocument::Entry(std::string_view section, std::string_view key) const {
    const Section* s = FindSection(section);
    if (s == nullptr || key.empty()) return std::nullopt;
    for (std::size_t i = s->header + 1; i <= s->last; ++i) {
        const Line& line = lines_[i];
        if (line.kind == LineKind::Entry && AsciiEqualNoCase(View(line.name), key)) {
            return IniEntry{std::string(View(line.name)), std::string(View(line.value)), line.quoted};
        }
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const {
    auto entry = Entry(section, key);
    if (!entry) return std::nullopt;
    return std::move(entry->value);
}

std::string IniDocument::ReadString(std::string_view section, std::string_view key,
                                    std::string_view fallback) const {
    auto v = Value(section, key);
    return v ? std::move(*v) : std::string(fallback);
}

std::int32_t IniDocument::ReadInteger(std::string_view section, std::string_view key,
                                      std::int32_t fallback) const {
    const auto v = Value(section, key);
    if (!v) return fallback;
    return ParseInteger(*v).value_or(fallback);
}

std::string IniDocument::WithSection(std::string_view section, const std::vector<IniEntry>& entries) const {
    std::string block;
    block.push_back('[');
    AppendSanitised(block, section);
    block.append("]").append(kLineEnd);
    for (const auto& e : entries) {
        AppendSanitised(block, e.key);
        block.push_back('=');
        AppendValue(block, e.value, e.quoted);
        block.append(kLineEnd);
    }

    std::string out;
    if (const Section* s = FindSection(section)) {
        // Replace from the header through the section's last key (or odd) line.
        std::size_t lastKey = s->header;
        for (std::size_t i = s->header + 1; i <= s->last; ++i) {
            const LineKind k = lines_[i].kind;
            if (k == LineKind::Entry || k == LineKind::Other) lastKey = i;
        }
        const std::size_t from = lines_[s->header].begin;
        const std::size_t to = lines_[lastKey].end;
        out.reserve(bytes_.size() - (to - from) + block.size());
        out.append(bytes_, 0, from).append(block).append(bytes_, to, std::string::npos);
    } else {
        out.reserve(bytes_.size() + kLineEnd.size() + block.size());
        out = bytes_;
        if (!lines_.empty() && out.back() != '\n' && out.back() != '\r') out.append(kLineEnd);
        out.append(block);
    }
    return out;
}

// ---- IniFile ----

IniDocument IniFile::Read(FileContents::State* state) const {
    FileContents file = files_->Read(path_);
    if (state != nullptr) *state = file.state;
    if (file.state != FileContents::State::Read) return IniDocument{};
    if (const auto wide = AsUtf16(file.bytes)) {
        if (bytes_ == IniBytes::Utf8) return IniDocument(Utf16ToUtf8(wide->units));
        // A second mark after the first is skipped, as the rewrite's UTF-8 view skips it (as a
        // UTF-8 mark): narrowed, it would be a '?' in front of the first line, and a section
        // written after it would not be found again.
        std::u16string_view text = wide->units;
        if (!text.empty() && text.front() == u'\xFEFF') text.remove_prefix(1);
        return IniDocument(Narrow(text));
    }
    return IniDocument(std::move(file.bytes));
}

void IniFile::WriteSection(std::string_view section, const std::vector<IniEntry>& entries) const {
    EditSection(section, [&](std::vector<IniEntry>) { return entries; });
}

void IniFile::EditSection(std::string_view section,
                          const std::function<std::vector<IniEntry>(std::vector<IniEntry>)>& edit) const {
    // Work on the file as it is now, so that whatever else it holds survives.
    FileContents current = files_->Read(path_);
    if (current.state == FileContents::State::Unreadable) throw FileWriteError(path_, "the existing file cannot be read");
    std::optional<Utf16File> wide = current.state == FileContents::State::Read ? AsUtf16(current.bytes) : std::nullopt;
    if (!wide) {
        const IniDocument doc(std::move(current.bytes));
        files_->Replace(path_, doc.WithSection(section, edit(doc.Entries(section))));
        return;
    }
    // UTF-16: the section is replaced in a UTF-8 form of the text, which turns back into the
    // same code units everywhere else; the entries cross in the file's byte encoding.
    const auto toText = [this](std::string_view s) {
        return bytes_ == IniBytes::Utf8 ? std::string(s) : Utf16ToUtf8(Widen(s));
    };
    const auto fromText = [this](std::string_view s) {
        const std::u16string units = FromLooseUtf8(s);
        return bytes_ == IniBytes::Utf8 ? Utf16ToUtf8(units) : Narrow(units);
    };
    const IniDocument doc(ToLooseUtf8(wide->units));
    std::vector<IniEntry> entries = doc.Entries(section);
    for (auto& e : entries) e = IniEntry{fromText(e.key), fromText(e.value), e.quoted};
    entries = edit(std::move(entries));
    for (auto& e : entries) e = IniEntry{toText(e.key), toText(e.value), e.quoted};
    wide->units = FromLooseUtf8(doc.WithSection(toText(section), entries));
    files_->Replace(path_, Utf16Bytes(*wide));
}

}  // namespace lumo::storage
