#include "dxf/scan.h"

#include <optional>

#include "guess/form_guess.h"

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
        if (samples_.size() <= index) samples_.resize(index + 1);
        if (!FormIsKnown(style.context) && samples_[index].size() < kSamples && !t.stored.empty()) samples_[index].push_back(t.stored);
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
        samples_.resize(summary_.styles.size());
        for (std::size_t i = 0; i < summary_.styles.size(); ++i) Guess(summary_.styles[i], samples_[i], counts_[i]);
        summary_.counts = std::move(counts_);
        return std::move(summary_);
    }

private:
    // A style of unknown form gets the form its first texts read best in; a few dozen texts
    // tell, and memory stays flat however many the drawing holds.
    static constexpr std::size_t kSamples = 64;

    void Guess(const DrawingStyle& style, const std::vector<std::u16string>& samples, StyleCount& count) {
        if (samples.empty()) return;
        const guess::FormGuess g = guess::GuessStoredForm(fonts_, style.context, samples);
        if (!g.readsHebrew || g.answers.empty()) return;
        for (const guess::StoredForm& f : g.answers.front().forms) {
            if (!count.guess.empty()) count.guess += " or ";
            count.guess += FontTypeKey(f.type);
            if (f.backward) count.guess += " backward";
        }
        count.confidence = g.answers.front().confidence;
    }

    TfrmFonts& fonts_;
    TextConversions conversions_;
    const std::function<void(const ScannedText&)>& onText_;
    std::optional<TextEncoding> encoding_;
    DrawingStyles styles_;
    std::vector<StyleCount> counts_;
    std::vector<std::vector<std::u16string>> samples_;  // beside the styles
    ScanSummary summary_;
};

}  // namespace

ScanSummary ScanDrawing(std::istream& in, TfrmFonts& fonts, const std::function<void(const ScannedText&)>& onText) {
    Scanner scanner(fonts, onText);
    WalkDrawing(in, scanner);
    return scanner.Finish();
}

}  // namespace lumo::dxf
