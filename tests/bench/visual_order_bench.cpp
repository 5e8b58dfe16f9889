// VisualOrder runs on every keystroke. Yardsticks: ICU's ubidi and GNU FriBidi on the same
// lines, each given its native string form (UTF-16, UTF-32) prepared outside the timed loop.
// Every benchmark resolves one 80-byte line per iteration, cycling through the set, and produces
// the visual order (ICU and FriBidi as a visual-to-logical map applied to the line), without
// mirroring. The argument is the paragraph direction: 0 left-to-right, 1 right-to-left.

#include <benchmark/benchmark.h>
#include <fribidi.h>
#include <unicode/ubidi.h>

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "codec/cp1255.h"
#include "codec/visual_order.h"

namespace {

constexpr std::size_t kLineBytes = 80;

// Drafting notes as they appear on drawings: Hebrew with dimensions, codes, standards, units,
// brackets and punctuation. Each is cut to 80 bytes.
constexpr std::array<std::u16string_view, 8> kSource{
    u"קיר בטון ב-30 בעובי 20 ס\"מ (ראה פרט A-12), חיפוי אבן לפי ת\"י 2378 חלק 2, גמר צבע RAL 9010.",
    u"Door D-04: 90/210 cm, דלת אש EI60 עם מחזיר שמן, ידית מנוף ונעילה; מפתח מאסטר לפי מפרט 2023",
    u"מפלס ±0.00 = +45.60 (אבסולוטי); שיפוע 2% לכיוון הניקוז [ראה גיליון S-201] - אושר 12/05/2023",
    u"הערה 3: כל המידות בס\"מ אלא אם צוין אחרת. Scale 1:50. אין למדוד מהשרטוט! טל 03-1234567 תודה",
    u"קורה 30x60 {B25}, זיון 4x16 מ\"מ תחתון + 2x12 עליון, חישוקים 8@20; כיסוי בטון 3.5 ס\"מ לפי תקן",
    u"עלות משוערת: ₪1,250,000 + מע\"מ 17% (כולל פיתוח). Budget ref. PRJ-2023/07, rev. C ואישור",
    u"חדר מדרגות מוגן (ממ\"ק) - דלת הדף 80/200, חלון 100/100 עם סגר הדף; אוורור לפי הנחיות פקע\"ר",
    u"WALL TYPE W3: גבס 2x12.5 מ\"מ + בידוד צמר סלעים 50 מ\"מ, R=1.25, STC 52 dB; פרופיל C75 + U75",
};

struct Line {
    std::string bytes;         // Windows-1255
    std::u16string utf16;      // for ICU
    std::vector<FriBidiChar> utf32;  // for FriBidi
};

const std::vector<Line>& Lines() {
    static const std::vector<Line> lines = [] {
        std::vector<Line> out;
        for (std::u16string_view source : kSource) {
            for (char16_t unit : source)
                if (!lumo::HasByte(unit)) throw std::logic_error("bench line outside Windows-1255");
            if (source.size() < kLineBytes) throw std::logic_error("bench line shorter than 80 bytes");
            Line line;
            line.bytes = lumo::Narrow(source.substr(0, kLineBytes));
            line.utf16 = lumo::Widen(line.bytes);
            line.utf32.assign(line.utf16.begin(), line.utf16.end());
            out.push_back(std::move(line));
        }
        return out;
    }();
    return lines;
}

lumo::ParagraphDirection Direction(const benchmark::State& state) {
    return state.range(0) == 0 ? lumo::ParagraphDirection::LeftToRight : lumo::ParagraphDirection::RightToLeft;
}

void BM_VisualOrder_Lumo(benchmark::State& state) {
    const auto& lines = Lines();
    const auto direction = Direction(state);
    std::size_t i = 0;
    for (auto _ : state) {
        std::string visual = lumo::VisualOrder(direction, lines[i].bytes);
        benchmark::DoNotOptimize(visual.data());
        i = (i + 1) % lines.size();
    }
}
BENCHMARK(BM_VisualOrder_Lumo)->Arg(0)->Arg(1);

// The same lines with a Hebrew point (qamats, NSM) after their first letter, still 80 bytes:
// pointed text should cost about the same.
void BM_VisualOrder_LumoWithPoints(benchmark::State& state) {
    std::vector<std::string> pointed;
    for (const Line& line : Lines()) {
        std::string bytes = line.bytes;
        const auto letter = bytes.find_first_of("\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE"
                                                "\xEF\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA");
        if (letter != std::string::npos) bytes.insert(letter + 1, 1, '\xC8');
        bytes.resize(kLineBytes);
        pointed.push_back(std::move(bytes));
    }
    const auto direction = Direction(state);
    std::size_t i = 0;
    for (auto _ : state) {
        std::string visual = lumo::VisualOrder(direction, pointed[i]);
        benchmark::DoNotOptimize(visual.data());
        i = (i + 1) % pointed.size();
    }
}
BENCHMARK(BM_VisualOrder_LumoWithPoints)->Arg(0)->Arg(1);

void BM_VisualOrder_IcuUbidi(benchmark::State& state) {
    const auto& lines = Lines();
    const UBiDiLevel level = state.range(0) == 0 ? 0 : 1;
    UErrorCode error = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_openSized(static_cast<int32_t>(kLineBytes), 0, &error);
    std::vector<int32_t> map(kLineBytes);
    std::string visual(kLineBytes, '\0');
    std::size_t i = 0;
    for (auto _ : state) {
        const Line& line = lines[i];
        ubidi_setPara(bidi, reinterpret_cast<const UChar*>(line.utf16.data()), static_cast<int32_t>(line.utf16.size()),
                      level, nullptr, &error);
        ubidi_getVisualMap(bidi, map.data(), &error);
        for (std::size_t k = 0; k < kLineBytes; ++k) visual[k] = line.bytes[static_cast<std::size_t>(map[k])];
        benchmark::DoNotOptimize(visual.data());
        i = (i + 1) % lines.size();
    }
    if (U_FAILURE(error)) state.SkipWithError(u_errorName(error));
    ubidi_close(bidi);
}
BENCHMARK(BM_VisualOrder_IcuUbidi)->Arg(0)->Arg(1);

void BM_VisualOrder_FriBidi(benchmark::State& state) {
    const auto& lines = Lines();
    const FriBidiParType requested = state.range(0) == 0 ? FRIBIDI_PAR_LTR : FRIBIDI_PAR_RTL;
    const auto n = static_cast<FriBidiStrIndex>(kLineBytes);
    std::vector<FriBidiCharType> types(kLineBytes);
    std::vector<FriBidiBracketType> brackets(kLineBytes);
    std::vector<FriBidiLevel> levels(kLineBytes);
    std::vector<FriBidiStrIndex> map(kLineBytes);
    std::string visual(kLineBytes, '\0');
    std::size_t i = 0;
    bool ok = true;
    for (auto _ : state) {
        const Line& line = lines[i];
        fribidi_get_bidi_types(line.utf32.data(), n, types.data());
        fribidi_get_bracket_types(line.utf32.data(), n, types.data(), brackets.data());
        FriBidiParType base = requested;
        ok &= fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) != 0;
        for (FriBidiStrIndex k = 0; k < n; ++k) map[static_cast<std::size_t>(k)] = k;
        ok &= fribidi_reorder_line(0, types.data(), n, 0, base, levels.data(), nullptr, map.data()) != 0;
        for (std::size_t k = 0; k < kLineBytes; ++k) visual[k] = line.bytes[static_cast<std::size_t>(map[k])];
        benchmark::DoNotOptimize(visual.data());
        i = (i + 1) % lines.size();
    }
    if (!ok) state.SkipWithError("fribidi failed");
}
BENCHMARK(BM_VisualOrder_FriBidi)->Arg(0)->Arg(1);

}  // namespace
