#include "cli/dxf_output.h"

#include <algorithm>

#include "codec/font_type.h"
#include "codec/utf8.h"
#include "dxf/style_forms.h"

namespace lumo::cli {

namespace {

std::string JsonString(std::string_view utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (b < 0x20) {
                    static constexpr char kDigits[] = "0123456789abcdef";
                    out += "\\u00";
                    out += kDigits[b >> 4];
                    out += kDigits[b & 0xF];
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string Json(std::u16string_view text) { return JsonString(Utf16ToUtf8(text)); }

std::string FormName(const dxf::DrawingStyle& s) {
    return dxf::FormIsKnown(s.context) ? std::string(FontTypeKey(s.context.type)) : std::string("unknown");
}

// "unknown (guess DosEnglish, 97%)" for a style of unknown form whose texts read as Hebrew.
std::string FormShown(const dxf::DrawingStyle& s, const dxf::StyleCount& count) {
    std::string form = FormName(s);
    if (count.guess.empty()) return form;
    return form + " (guess " + count.guess + ", " + std::to_string(static_cast<int>(count.confidence * 100 + 0.5)) + "%)";
}

bool IsCombining(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0591 && c <= 0x05BD) || c == 0x05BF || c == 0x05C1 || c == 0x05C2 ||
           c == 0x05C4 || c == 0x05C5 || c == 0x05C7 || c == 0x200E || c == 0x200F;
}

std::string Table(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
        widths.resize(std::max(widths.size(), row.size()));
        for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], DisplayWidth(row[i]));
    }
    std::string out;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            if (i + 1 < row.size()) line.append(widths[i] - DisplayWidth(row[i]) + 2, ' ');
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    return out;
}

}  // namespace

std::string Shown(std::u16string_view text) {
    std::u16string shown;
    for (const char16_t c : text) {
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
            shown += u'<';
            shown += kDigits[(c >> 4) & 0xF];
            shown += kDigits[c & 0xF];
            shown += u'>';
        } else {
            shown += c;
        }
    }
    return Utf16ToUtf8(shown);
}

std::size_t DisplayWidth(std::string_view utf8) {
    const auto text = Utf8ToUtf16(utf8);
    if (!text) return utf8.size();
    std::size_t width = 0;
    for (const char16_t c : *text) {
        if ((c >= 0xDC00 && c <= 0xDFFF) || IsCombining(c)) continue;
        ++width;
    }
    return width;
}

ScanListing::ScanListing(std::string file, bool json) : file_(std::move(file)), json_(json) {}

void ScanListing::Add(const dxf::ScannedText& t) {
    if (json_) {
        if (!jsonTexts_.empty()) jsonTexts_ += ',';
        jsonTexts_ += "{\"handle\":" + Json(t.handle) + ",\"entity\":" + JsonString(t.kind) + ",\"where\":" + JsonString(t.where) +
                      ",\"layer\":" + Json(t.layer) + ",\"style\":" + Json(t.style) + ",\"line\":" + std::to_string(t.line) +
                      ",\"stored\":" + Json(t.stored) + ",\"text\":" + Json(t.logical) +
                      ",\"hebrew\":" + (t.hebrew ? "true" : "false") + ",\"exact\":" + (t.exact ? "true" : "false") + "}";
        return;
    }
    rows_.push_back({Shown(t.handle), std::string(t.kind), t.where, Shown(t.layer), Shown(t.style), Shown(t.stored), Shown(t.logical)});
}

std::string ScanListing::Finish(const dxf::ScanSummary& summary) {
    if (json_) {
        std::string styles;
        for (std::size_t i = 0; i < summary.styles.size(); ++i) {
            const dxf::DrawingStyle& s = summary.styles[i];
            if (!styles.empty()) styles += ',';
            std::string guessed;
            if (!summary.counts[i].guess.empty()) {
                guessed = ",\"guess\":" + JsonString(summary.counts[i].guess) +
                          ",\"confidence\":" + std::to_string(summary.counts[i].confidence);
            }
            styles += "{\"name\":" + Json(s.name) + ",\"font\":" + Json(s.fontFile) + ",\"form\":" + JsonString(FormName(s)) + guessed +
                      ",\"backward\":" + (s.context.backward ? "true" : "false") + ",\"defined\":" + (s.defined ? "true" : "false") +
                      ",\"texts\":" + std::to_string(summary.counts[i].texts) + ",\"hebrew\":" + std::to_string(summary.counts[i].hebrew) + "}";
        }
        return "{\"file\":" + JsonString(file_) + ",\"version\":" + JsonString(summary.version) + ",\"encoding\":" +
               JsonString(summary.encoding) + ",\"texts\":" + std::to_string(summary.texts) + ",\"hebrew\":" +
               std::to_string(summary.hebrew) + ",\"styles\":[" + styles + "],\"entities\":[" + jsonTexts_ + "]}\n";
    }
    std::string out = file_ + ": " + (summary.version.empty() ? std::string("no version") : summary.version) + ", " +
                      summary.encoding + "; " + std::to_string(summary.texts) + (summary.texts == 1 ? " text, " : " texts, ") +
                      std::to_string(summary.hebrew) + " in Hebrew\n\n";
    std::vector<std::vector<std::string>> styles{{"style", "font", "form", "backward", "texts", "hebrew"}};
    for (std::size_t i = 0; i < summary.styles.size(); ++i) {
        const dxf::DrawingStyle& s = summary.styles[i];
        styles.push_back({Shown(s.name), s.defined ? Shown(s.fontFile) : std::string("(not defined)"), FormShown(s, summary.counts[i]),
                          s.context.backward ? "yes" : "no", std::to_string(summary.counts[i].texts),
                          std::to_string(summary.counts[i].hebrew)});
    }
    out += Table(styles);
    if (!rows_.empty()) {
        std::vector<std::vector<std::string>> texts{{"handle", "entity", "where", "layer", "style", "stored", "text"}};
        for (auto& row : rows_) texts.emplace_back(row.begin(), row.end());
        out += '\n';
        out += Table(texts);
    }
    return out + "\n";
}

std::string ScanListing::Failure(const std::string& file, const std::string& error) {
    return "{\"file\":" + JsonString(file) + ",\"error\":" + JsonString(error) + "}\n";
}

}  // namespace lumo::cli
