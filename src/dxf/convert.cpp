#include "dxf/convert.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>

#include "codec/ascii.h"
#include "codec/utf8.h"
#include "dxf/drawing_styles.h"
#include "dxf/drawing_walk.h"

namespace lumo::dxf {

namespace {

// The CAD program splits a long multiline string into groups of 250 characters.
constexpr std::size_t kChunk = 250;

// Bytes gathered and written in large pieces.
class Output {
public:
    explicit Output(std::ostream& out) : out_(out) { buffer_.reserve(kSize + 4096); }
    void Write(std::string_view bytes) {
        if (discarding_) return;
        buffer_ += bytes;
        if (buffer_.size() >= kSize) Flush();
    }
    // Nothing more is written: the pass is to be done again.
    void Discard() {
        discarding_ = true;
        buffer_.clear();
    }
    void Flush() {
        if (discarding_) return;
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
        if (!out_) throw std::runtime_error("the converted file cannot be written");
    }

private:
    static constexpr std::size_t kSize = 1 << 20;
    std::ostream& out_;
    std::string buffer_;
    bool discarding_ = false;
};

std::string Utf8(std::u16string_view s) { return Utf16ToUtf8(s); }

// Which styles a conversion takes: those asked for by name, or every style of a legacy form.
class StyleChoice {
public:
    explicit StyleChoice(const ConvertOptions& options) : options_(options), asked_(options.styles.size(), false) {}

    bool Chosen(const DrawingStyle& s) {
        if (options_.styles.empty()) return FormIsKnown(s.context) && IsLegacyHebrewForm(s.context.type);
        for (std::size_t i = 0; i < options_.styles.size(); ++i) {
            if (!AsciiEqualNoCase(std::u16string_view(options_.styles[i]), std::u16string_view(s.name))) continue;
            asked_[i] = true;
            if (!FormIsKnown(s.context)) {
                throw std::runtime_error("style " + Utf8(s.name) + ": the font definitions give its font \"" +
                                         Utf8(s.fontFile) + "\" no form; record it with 'lumo set-font-type " +
                                         Utf8(s.fontFile) + " TYPE'");
            }
            return true;
        }
        return false;
    }

    std::vector<std::u16string> NotFound() const {
        std::vector<std::u16string> names;
        for (std::size_t i = 0; i < asked_.size(); ++i) {
            if (!asked_[i]) names.push_back(options_.styles[i]);
        }
        return names;
    }

private:
    const ConvertOptions& options_;
    std::vector<bool> asked_;
};

// Why no conversion can take a stored string, or nothing when one can.
std::optional<std::string> Unconvertible(const DrawingStyle& style, const TextEncoding::Decoded& stored) {
    if (!stored.exact) return "it holds a character lumo cannot read exactly";
    if (!FormHoldsAll(style.context.type, stored.text)) return "it holds a character its style's form cannot have";
    return std::nullopt;
}

std::string Where(const Record& record, const TextEntity& entity) {
    std::string where = "line " + std::to_string(record.line(0)) + ": ";
    where += entity.kind;
    if (!entity.handle.empty()) (where += ' ') += entity.handle;
    return where;
}

class Converter final : public DrawingHandler {
public:
    Converter(std::ostream& out, TfrmFonts& fonts, const ConvertOptions& options, std::map<std::u16string, std::string> blocked)
        : out_(out), fonts_(fonts), conversions_(fonts), options_(options), choice_(options), blocked_(std::move(blocked)) {}

    void Encoding(const TextEncoding& encoding) override { encoding_.emplace(encoding); }

    void Pass(const Group& g) override { out_.Write(g.lines); }

    void Rest(std::string_view bytes) override { out_.Write(bytes); }

    void Style(const Record& record, const StyleRecord& style) override {
        if ((style.flags & 1) != 0) {
            out_.Write(record.bytes());
            return;
        }
        const DrawingStyle& s = styles_.Define(style, *encoding_, fonts_);
        const std::size_t index = styles_.IndexOf(s);
        if (choices_.size() <= index) choices_.resize(index + 1, Choice::Left);
        if (!choice_.Chosen(s)) {
            out_.Write(record.bytes());
            return;
        }
        if (const auto it = blocked_.find(AsciiUpper<char16_t>(s.name)); it != blocked_.end()) {
            choices_[index] = Choice::Blocked;
            summary_.notes.push_back("style " + Utf8(s.name) + " keeps its font and every text as stored: " + it->second);
            out_.Write(record.bytes());
            return;
        }
        choices_[index] = Choice::Converted;
        summary_.styles.push_back(s.name);
        if (options_.target != ConvertTarget::TrueType) {
            out_.Write(record.bytes());
            return;
        }
        targets_.resize(choices_.size());
        targets_[index] = DrawingStyleContext(fonts_, options_.font, s.generation);
        WriteRetargeted(record);
    }

    void Text(const Record& record, const TextEntity& entity) override {
        const DrawingStyle& style = styles_.Named(entity.style, *encoding_);
        const std::size_t index = styles_.IndexOf(style);
        const Choice choice = index < choices_.size() ? choices_[index] : Choice::Left;
        if (choice == Choice::Blocked && !entity.stringGroups.empty()) ++summary_.kept;
        if (choice != Choice::Converted || entity.stringGroups.empty()) {
            out_.Write(record.bytes());
            return;
        }
        const TextEncoding::Decoded stored = encoding_->Decode(entity.StoredString(record), entity.multiline);
        if (options_.target == ConvertTarget::TrueType && Blocks(record, entity, style, stored)) return;
        const std::optional<std::u16string> converted = Convert(record, entity, style, index, stored);
        if (!converted) {
            out_.Write(record.bytes());
            return;
        }
        WriteWithString(record, entity, *converted);
        ++summary_.texts;
        summary_.changed = true;
    }

    // True when a style already given its TrueType font holds a text no conversion can take:
    // the pass goes on only to find every such style, writing nothing, and is done again.
    bool restarting() const noexcept { return restarting_; }
    std::map<std::u16string, std::string> TakeBlocked() { return std::move(blocked_); }

    ConvertSummary Finish() {
        out_.Flush();
        if (unnoted_ > 0) summary_.notes.push_back("and " + std::to_string(unnoted_) + " more notes like these");
        for (const auto& name : choice_.NotFound()) summary_.notes.push_back("style " + Utf8(name) + " is not in the drawing");
        return std::move(summary_);
    }

private:
    enum class Choice : std::uint8_t { Left, Converted, Blocked };

    // A text of a style given the TrueType font that no conversion can take: in that font the
    // text left in its old form would show wrong, so the style is to keep its font and texts.
    // From the first such text on the pass writes nothing and only looks for more.
    bool Blocks(const Record& record, const TextEntity& entity, const DrawingStyle& style, const TextEncoding::Decoded& stored) {
        if (const auto why = Unconvertible(style, stored)) {
            blocked_.try_emplace(AsciiUpper<char16_t>(style.name), Where(record, entity) + ": " + *why);
            if (!restarting_) out_.Discard();
            restarting_ = true;
        }
        return restarting_;
    }

    // The notes of a drawing whose every text is kept stay a few: memory does not grow with it.
    void Note(std::string note) {
        if (summary_.notes.size() < kNotes) {
            summary_.notes.push_back(std::move(note));
        } else {
            ++unnoted_;
        }
    }

    // The new string of a text, or nullopt when it stays as stored (a note says why, where it
    // could not be converted).
    std::optional<std::u16string> Convert(const Record& record, const TextEntity& entity, const DrawingStyle& style,
                                          std::size_t index, const TextEncoding::Decoded& stored) {
        if (const auto why = Unconvertible(style, stored)) {
            ++summary_.kept;
            Note(Where(record, entity) + " kept as stored: " + *why);
            return std::nullopt;
        }
        const std::u16string logical = conversions_.Logical(style.context, stored.text, entity.multiline);
        std::u16string result = logical;
        if (options_.target == ConvertTarget::TrueType) {
            result = conversions_.Stored(targets_[index], logical, entity.multiline);
            // The TrueType form moves digits and brackets at the ends of some lines, for the
            // add-in's reading too, as it does for a text typed in the add-in: told, not kept in a
            // form the new font would show wrong.
            const std::u16string back = conversions_.Logical(targets_[index], result, entity.multiline);
            if (back != logical) Note(Where(record, entity) + ": the add-in reads its TrueType form as \"" + Utf8(back) + "\"");
        }
        if (result == stored.text) return std::nullopt;
        return result;
    }

    // The style record with the TrueType font in its group 3 and no big font in its group 4.
    void WriteRetargeted(const Record& record) {
        const std::string font = encoding_->Encode(options_.font);
        std::string bytes;
        bool fontWritten = false;
        for (std::size_t i = 0; i < record.size(); ++i) {
            const int code = record.code(i);
            bytes += record.codeLine(i);
            if (i > 0 && (code == 3 || code == 4)) {
                if (code == 3) bytes += font;
                bytes += LineEnd(record.valueLine(i));
                fontWritten = fontWritten || code == 3;
            } else {
                bytes += record.valueLine(i);
            }
        }
        if (!fontWritten) {
            const std::string_view end = LineEnd(record.valueLine(record.size() - 1));
            bytes += "  3";
            bytes += end;
            bytes += font;
            bytes += end;
        }
        if (bytes != record.bytes()) summary_.changed = true;
        out_.Write(bytes);
    }

    void WriteWithString(const Record& record, const TextEntity& entity, std::u16string_view text) {
        const std::size_t first = entity.stringGroups.front();
        const std::size_t last = entity.stringGroups.back();
        const std::string_view end = LineEnd(record.valueLine(last));
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (i == first) {
                WriteString(record, entity, text, end);
            } else if (std::find(entity.stringGroups.begin(), entity.stringGroups.end(), i) == entity.stringGroups.end()) {
                out_.Write(record.codeLine(i));
                out_.Write(record.valueLine(i));
            }
        }
    }

    // The string as the groups that hold it: for a multiline text pieces of 250 characters in
    // 3 groups, the last in the 1 group; the code lines written as the file wrote them.
    void WriteString(const Record& record, const TextEntity& entity, std::u16string_view text, std::string_view end) {
        const std::string_view oneCode = record.codeLine(entity.stringGroups.back());
        std::string threeCode;
        if (entity.stringGroups.size() > 1) {
            threeCode = record.codeLine(entity.stringGroups.front());
        } else {
            threeCode = "  3";
            threeCode += end;
        }
        while (entity.multiline && text.size() > kChunk) {
            std::size_t n = kChunk;
            if (text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;  // a surrogate pair stays whole
            out_.Write(threeCode);
            out_.Write(encoding_->Encode(text.substr(0, n)));
            out_.Write(end);
            text.remove_prefix(n);
        }
        out_.Write(oneCode);
        out_.Write(encoding_->Encode(text));
        out_.Write(end);
    }

    Output out_;
    TfrmFonts& fonts_;
    TextConversions conversions_;
    const ConvertOptions& options_;
    StyleChoice choice_;
    std::map<std::u16string, std::string> blocked_;  // upper-cased style name -> its first such text
    bool restarting_ = false;
    std::optional<TextEncoding> encoding_;
    DrawingStyles styles_;
    std::vector<Choice> choices_;        // beside the styles
    std::vector<StyleContext> targets_;  // the TrueType context of each style converted
    ConvertSummary summary_;
    static constexpr std::size_t kNotes = 100;
    std::size_t unnoted_ = 0;
};

}  // namespace

ConvertSummary ConvertDrawing(std::istream& in, const std::function<std::ostream&()>& output, TfrmFonts& fonts,
                              const ConvertOptions& options) {
    std::map<std::u16string, std::string> blocked;
    for (;;) {
        Converter converter(output(), fonts, options, std::move(blocked));
        WalkDrawing(in, converter);
        if (!converter.restarting()) return converter.Finish();
        // Again from the start, the styles found keeping their fonts; each pass adds at least one.
        blocked = converter.TakeBlocked();
        in.clear();
        in.seekg(0);
        if (!in) throw std::runtime_error("the drawing cannot be read a second time");
    }
}

}  // namespace lumo::dxf
