// Comparing a scenario's result with the expected one: only the sections the expectation names,
// arrays of strings as a line diff.

#include <algorithm>
#include <utility>

#include "simhost/scenario.h"

namespace lumo::simhost {
namespace {

// ---- Comparing ----

struct Differ {
    // Differences in the order found; at most kLimit of them, then a single marker line.
    std::vector<std::string> out;
    static constexpr std::size_t kLimit = 200;

    // Once 200 lines are kept, the next call adds the marker and makes the size 201, so every
    // later call adds nothing.
    void Add(std::string line) {
        if (out.size() < kLimit) out.push_back(std::move(line));
        else if (out.size() == kLimit) out.push_back("... (more differences left out)");
    }

    // True for an empty array as well, so [] against ["x"] goes to the line diff.
    static bool AllStrings(const Json& j) {
        return std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_string(); });
    }

    // A line diff (longest common subsequence) with two lines of context around each change.
    void Lines(const std::string& path, const Json& expected, const Json& actual) {
        // lcs[i][k] is the length of the longest common subsequence of expected[i..] and
        // actual[k..]. It is filled from the end, and row n and column m stay 0. The table takes
        // (n+1)*(m+1) entries.
        const std::size_t n = expected.size(), m = actual.size();
        std::vector<std::vector<std::size_t>> lcs(n + 1, std::vector<std::size_t>(m + 1, 0));
        for (std::size_t i = n; i-- > 0;) {
            for (std::size_t k = m; k-- > 0;) {
                lcs[i][k] = expected[i] == actual[k] ? lcs[i + 1][k + 1] + 1 : std::max(lcs[i + 1][k], lcs[i][k + 1]);
            }
        }
        struct Row {
            char mark;
            std::string text;
        };
        std::vector<Row> rows;
        // Walks both arrays at once. Equal lines become context. Otherwise the expected line is
        // dropped when that keeps at least as long a common subsequence, so removals print before
        // additions. For example, [a, b] against [a, c] gives ' ' a, then '-' b (lcs[2][1]=0 >=
        // lcs[1][2]=0), then '+' c.
        std::size_t i = 0, k = 0;
        while (i < n || k < m) {
            if (i < n && k < m && expected[i] == actual[k]) {
                rows.push_back({' ', expected[i++].get<std::string>()});
                ++k;
            } else if (i < n && (k == m || lcs[i + 1][k] >= lcs[i][k + 1])) {
                rows.push_back({'-', expected[i++].get<std::string>()});
            } else {
                rows.push_back({'+', actual[k++].get<std::string>()});
            }
        }
        Add(path + ": differs (- expected, + actual)");
        // A row is shown when it or any row within two of it is a change. A skipped stretch
        // between shown rows prints one "    ...". For example, changes at rows 0 and 10 show rows
        // 0 to 2, then "...", then rows 8 to 12.
        std::size_t lastShown = 0;
        bool any = false;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            bool near = false;
            for (std::size_t d = (r >= 2 ? r - 2 : 0); d <= std::min(rows.size() - 1, r + 2); ++d) near = near || rows[d].mark != ' ';
            if (!near) continue;
            if (any && r > lastShown + 1) Add("    ...");
            Add(std::string("  ") + rows[r].mark + " " + rows[r].text);
            lastShown = r;
            any = true;
        }
    }

    // Objects are compared key by key both ways, so an extra key in a nested actual object is
    // reported. Arrays of strings get a line diff, other arrays are compared item by item, and
    // anything else is compared by equality.
    void Compare(const std::string& path, const Json& expected, const Json& actual) {
        if (expected.is_object() && actual.is_object()) {
            for (const auto& [key, value] : expected.items()) {
                if (!actual.contains(key)) Add(Child(path, key) + ": expected " + value.dump() + ", missing");
                else Compare(Child(path, key), value, actual[key]);
            }
            for (const auto& [key, value] : actual.items()) {
                if (!expected.contains(key)) Add(Child(path, key) + ": not expected, got " + value.dump());
            }
            return;
        }
        if (expected.is_array() && actual.is_array()) {
            if (expected == actual) return;
            if (AllStrings(expected) && AllStrings(actual)) return Lines(path, expected, actual);
            // The count is reported once; the common prefix is then compared and each surplus item
            // is listed on its own.
            if (expected.size() != actual.size()) {
                Add(path + ": expected " + std::to_string(expected.size()) + " items, got " + std::to_string(actual.size()));
            }
            for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) Compare(Child(path, i), expected[i], actual[i]);
            for (std::size_t i = expected.size(); i < actual.size(); ++i) Add(Child(path, i) + ": not expected, got " + actual[i].dump());
            for (std::size_t i = actual.size(); i < expected.size(); ++i) Add(Child(path, i) + ": expected " + expected[i].dump() + ", missing");
            return;
        }
        // Also catches differing kinds, such as 1 against "1" or an object against an array.
        if (expected != actual) Add(path + ": expected " + expected.dump() + ", got " + actual.dump());
    }
};

}  // namespace

std::vector<std::string> CompareResults(const Json& expected, const Json& actual) {
    Differ differ;
    // A result that is not an object is compared whole, under the path "result".
    if (!expected.is_object() || !actual.is_object()) {
        differ.Compare("result", expected, actual);
        return differ.out;
    }
    // Only the sections the expectation names, less those the target could not observe.
    const Json unobserved = actual.contains("unobserved") ? actual["unobserved"] : Json::array();
    // At the top level only the expected sections are walked, so an extra section in the actual
    // result is never reported, unlike an extra key deeper down.
    for (const auto& [key, value] : expected.items()) {
        // A section the actual result lists as unobserved is skipped even when the expectation
        // names it.
        if (std::find(unobserved.begin(), unobserved.end(), key) != unobserved.end()) continue;
        if (!actual.contains(key)) differ.Add(key + ": expected " + value.dump() + ", missing");
        else differ.Compare(key, value, actual[key]);
    }
    return differ.out;
}

}  // namespace lumo::simhost
