#include "editors/replace_engine.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumo::editors {
namespace {

constexpr double kSameCoordinate = 0.001;

}  // namespace

std::u16string OneLine(std::u16string_view s) {
    std::u16string line;
    line.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') continue;
        line.push_back(s[i] == u'\r' || s[i] == u'\n' ? u' ' : s[i]);
    }
    return line;
}

bool ComesBefore(const rstrec& a, const rstrec& b) {
    double d = b.y - a.y;
    if (std::abs(d) < kSameCoordinate) d = b.x - a.x;
    if (std::abs(d) < kSameCoordinate) return false;
    return d < 0;
}

void OrderRecords(TextRecords& records) {
    TextRecords merged(records.size());
    for (std::size_t width = 1; width < records.size(); width *= 2) {
        for (std::size_t left = 0; left < records.size(); left += 2 * width) {
            const std::size_t middle = std::min(left + width, records.size());
            const std::size_t end = std::min(left + 2 * width, records.size());
            std::size_t i = left, j = middle, out = left;
            while (i < middle && j < end) {
                // The right one goes first only when it truly comes before: equal texts keep
                // their order.
                merged[out++] = ComesBefore(*records[j], *records[i]) ? std::move(records[j++]) : std::move(records[i++]);
            }
            while (i < middle) merged[out++] = std::move(records[i++]);
            while (j < end) merged[out++] = std::move(records[j++]);
        }
        records.swap(merged);
    }
}

ReplaceRunResult RunReplace(std::vector<std::u16string> lines, std::u16string_view search, std::u16string_view replacement,
                            bool prompting, const AskToReplace& ask) {
    ReplaceRunResult run;
    run.lines = std::move(lines);
    if (search.empty()) return run;
    for (std::size_t line = 0; line < run.lines.size(); ++line) {
        std::size_t column = 0;
        for (;;) {
            const std::size_t found = run.lines[line].find(search, column);
            if (found == std::u16string::npos) break;
            if (prompting) {
                const ReplaceAnswer answer = ask(Occurrence{line, found, run.lines});
                if (answer == ReplaceAnswer::Cancel) return run;
                if (answer == ReplaceAnswer::No) {
                    column = found + search.size();
                    continue;
                }
                if (answer == ReplaceAnswer::All) prompting = false;
            } else {
                run.unseenChanges = true;
            }
            run.lines[line].replace(found, search.size(), replacement);
            ++run.count;
            if (run.changedLines.empty() || run.changedLines.back() != line) run.changedLines.push_back(line);
            column = found + replacement.size();
        }
    }
    return run;
}

std::u16string ReplacementsMessage(int count) {
    const std::string digits = std::to_string(count);
    return std::u16string(digits.begin(), digits.end()) + std::u16string(kReplacementsMade);
}

std::vector<TextWrite> WriteBackPlan(const TextRecords& records, const std::vector<std::u16string>& lines) {
    std::vector<TextWrite> plan;
    for (std::size_t i = 0; i < records.size() && i < lines.size(); ++i) {
        const rstrec* r = records[i].get();
        if (r == nullptr || !r->Update || lines[i] == r->s) continue;
        plan.push_back({i, r->obj, r->style, lines[i]});
    }
    return plan;
}

}  // namespace lumo::editors
