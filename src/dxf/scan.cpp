#include "dxf/scan.h"

#include <optional>

namespace lumo::dxf {

namespace {

class Scanner final : public DrawingHandler {
public:
    Scanner(TfrmFonts& fonts, const std::function<void(const ScannedText&)>& onText)
        : fonts_(fonts), conversions_(fonts), onText_(onText) {}

    void Encoding(const TextEncoding& encoding) override { encoding_.emplace(encoding); }
    void Pass(const Group&) override {}
    void Rest(std::string_view) override {}

    void Style(const Record&, const StyleRecord& style) override {
        if ((style.flags & 1) == 0) styles_.Define(style, *encoding_, fonts_);
    }

    void Text(const Record& record, const TextEntity& entity) override {
        const DrawingStyle& style = styles_.Named(entity.style, *encoding_);
        ScannedText t;
        t.kind = entity.kind;
        t.handle = encoding_->Decode(entity.handle, false).text;
        t.layer = encoding_->Decode(entity.layer, false).text;
        t.style = style.name;
        t.where = entity.where;
        t.line = record.line(0);
        TextEncoding::Decoded stored = encoding_->Decode(entity.StoredString(record), entity.multiline);
        t.stored = std::move(stored.text);
        t.exact = stored.exact;
        t.logical = conversions_.Logical(style.context, t.stored, entity.multiline);
        t.hebrew = HoldsHebrew(t.logical);
        const std::size_t index = styles_.IndexOf(style);
        if (counts_.size() <= index) counts_.resize(index + 1);
        ++counts_[index].texts;
        ++summary_.texts;
        if (t.hebrew) {
            ++counts_[index].hebrew;
            ++summary_.hebrew;
        }
        onText_(t);
    }

    ScanSummary Finish() {
        summary_.version = encoding_ ? encoding_->version() : std::string();
        summary_.encoding = encoding_ ? encoding_->name() : std::string();
        summary_.styles = styles_.all();
        counts_.resize(summary_.styles.size());
        summary_.counts = std::move(counts_);
        return std::move(summary_);
    }

private:
    TfrmFonts& fonts_;
    TextConversions conversions_;
    const std::function<void(const ScannedText&)>& onText_;
    std::optional<TextEncoding> encoding_;
    DrawingStyles styles_;
    std::vector<StyleCount> counts_;
    ScanSummary summary_;
};

}  // namespace

ScanSummary ScanDrawing(std::istream& in, TfrmFonts& fonts, const std::function<void(const ScannedText&)>& onText) {
    Scanner scanner(fonts, onText);
    WalkDrawing(in, scanner);
    return scanner.Finish();
}

}  // namespace lumo::dxf
