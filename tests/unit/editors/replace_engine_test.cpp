// The find-and-replace engine on plain data, with no window and no host: the order of the
// gathered texts, the replace run with its answers, and which texts the closing writes back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "editors/replace_engine.h"

namespace lumo::editors {
namespace {

using Lines = std::vector<std::u16string>;

std::unique_ptr<rstrec> At(double x, double y, std::u16string s) {
    auto r = std::make_unique<rstrec>();
    r->x = x;
    r->y = y;
    r->s = std::move(s);
    return r;
}

Lines Order(TextRecords records) {
    OrderRecords(records);
    Lines names;
    for (const auto& r : records) names.push_back(r->s);
    return names;
}

TEST(OrderRecords, TopDownThenRightToLeftWithinAThousandth) {
    TextRecords records;
    records.push_back(At(0, 10, u"low left"));
    records.push_back(At(5, 10, u"low right"));
    records.push_back(At(2, 20, u"top"));
    records.push_back(At(1, 30, u"row left"));
    records.push_back(At(3, 30.0005, u"row right"));
    EXPECT_EQ(Order(std::move(records)), (Lines{u"row right", u"row left", u"top", u"low right", u"low left"}));
}

// Just past the tolerance the texts are two rows, the higher one first whatever their places
// across; just inside it they are one row, read from the right.
TEST(OrderRecords, RowsApartByMoreThanAThousandthAreTwoRows) {
    struct Case {
        double rise;
        Lines order;
    };
    const Case cases[] = {
        {0.0011, {u"higher left", u"lower right"}},
        {-0.0011, {u"lower right", u"higher left"}},
        {0.0009, {u"lower right", u"higher left"}},
        {0.002, {u"higher left", u"lower right"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rise);
        TextRecords records;
        records.push_back(At(50, 7, u"lower right"));
        records.push_back(At(10, 7 + c.rise, u"higher left"));
        EXPECT_EQ(Order(std::move(records)), c.order);
    }
}

// Equality within 0.001 is not transitive: 0 ~ 0.0006 ~ 0.0012 but 0 < 0.0012. The sort must
// still end with every record, and equal ones keep the selection's order.
TEST(OrderRecords, AComparisonThatIsNoStrictWeakOrderingStillSortsEveryRecord) {
    TextRecords records;
    for (int i = 0; i < 200; ++i) {
        const char16_t tag[] = {static_cast<char16_t>(u'A' + i % 26), static_cast<char16_t>(u'a' + i / 26), 0};
        records.push_back(At(100.0 - i, (i % 3) * 0.0006, tag));
    }
    const Lines sorted = Order(std::move(records));
    // Every record once: the same tags, none lost and none twice.
    Lines tags;
    for (int i = 0; i < 200; ++i) tags.push_back({static_cast<char16_t>(u'A' + i % 26), static_cast<char16_t>(u'a' + i / 26)});
    Lines sortedTags = sorted;
    std::sort(sortedTags.begin(), sortedTags.end());
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(sortedTags, tags);
    // In order: no text truly comes before the one ahead of it. Here every pair apart by
    // 0.0012 is two rows (the row at 0.0012 first), every other pair one row read from the
    // right, which the selection's order already is.
    const auto indexOf = [](const std::u16string& tag) { return (tag[1] - u'a') * 26 + (tag[0] - u'A'); };
    for (std::size_t k = 1; k < sorted.size(); ++k) {
        const int ahead = indexOf(sorted[k - 1]), here = indexOf(sorted[k]);
        SCOPED_TRACE(k);
        const bool aheadIsLowRow = ahead % 3 == 0, hereIsHighRow = here % 3 == 2;
        EXPECT_FALSE(aheadIsLowRow && hereIsHighRow) << "a text of the higher row after one of the lower";
        if (std::abs(ahead % 3 - here % 3) < 2) {
            EXPECT_LT(ahead, here) << "one row out of its right-to-left order";
        }
    }
    TextRecords same;
    same.push_back(At(1, 1, u"first"));
    same.push_back(At(1, 1.0002, u"second"));
    same.push_back(At(1.0003, 1, u"third"));
    EXPECT_EQ(Order(std::move(same)), (Lines{u"first", u"second", u"third"}));
}

TEST(OneLine, EveryLineBreakBecomesOneBlank) {
    struct Case {
        std::u16string text, line;
    };
    const Case cases[] = {
        {u"a\r\nb", u"a b"}, {u"a\rb", u"a b"}, {u"a\nb", u"a b"}, {u"a\n\rb", u"a  b"}, {u"\r\n", u" "}, {u"a\r", u"a "}, {u"ab", u"ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(OneLine(c.text), c.line);
    }
}

// A replace run with answers given in turn; what it asked is kept: each occurrence's line and
// column, and its line as it stood when asked.
struct Asked {
    std::size_t line;
    std::size_t column;
    std::u16string text;
    friend bool operator==(const Asked&, const Asked&) = default;
};

struct RunSeen {
    ReplaceRunResult result;
    std::vector<Asked> asked;
};

RunSeen Replace(const Lines& lines, std::u16string_view search, std::u16string_view replacement, bool prompting,
            std::deque<ReplaceAnswer> answers = {}) {
    RunSeen run;
    run.result = RunReplace(lines, search, replacement, prompting, [&](const Occurrence& o) {
        run.asked.push_back({o.line, o.column, o.lines.at(o.line)});
        if (answers.empty()) {
            ADD_FAILURE() << "asked once more than answered";
            return ReplaceAnswer::Cancel;
        }
        const ReplaceAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    });
    EXPECT_TRUE(answers.empty()) << "answers left over: the run asked too few times";
    return run;
}

// Without prompting: every occurrence, exactly as written, never one inside a replacement.
TEST(RunReplace, WithoutPromptingReplacesEveryOccurrenceOnce) {
    struct Case {
        const char* name;
        Lines lines;
        std::u16string search, replacement;
        Lines result;
        int count;
        std::vector<std::size_t> changedLines;
    };
    const Case cases[] = {
        {"every line", {u"א א", u"בא", u"ג"}, u"א", u"ש", {u"ש ש", u"בש", u"ג"}, 3, {0, 1}},
        {"replacement holds the search", {u"aa"}, u"a", u"aa", {u"aaaa"}, 2, {0}},
        {"search in the joint", {u"xab", u"ay"}, u"ba", u"!", {u"xab", u"ay"}, 0, {}},
        {"no overlaps", {u"aaa"}, u"aa", u"b", {u"ba"}, 1, {0}},
        {"empty replacement", {u"a-a-", u"-"}, u"-", u"", {u"aa", u""}, 3, {0, 1}},
        {"letter case counts", {u"Aa"}, u"a", u"b", {u"Ab"}, 1, {0}},
        {"empty search finds nothing", {u"abc"}, u"", u"x", {u"abc"}, 0, {}},
        {"no lines", {}, u"a", u"b", {}, 0, {}},
        {"a surrogate pair is two code units", {u"\U0001F600\U0001F601"}, u"\xD83D", u"-", {u"-\xDE00-\xDE01"}, 2, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunSeen run = Replace(c.lines, c.search, c.replacement, false);
        EXPECT_TRUE(run.asked.empty());
        EXPECT_EQ(run.result.lines, c.result);
        EXPECT_EQ(run.result.count, c.count);
        EXPECT_EQ(run.result.changedLines, c.changedLines);
        EXPECT_EQ(run.result.unseenChanges, c.count > 0);
    }
}

// With prompting, each answer: No skips and goes on after the occurrence, Yes replaces and goes
// on after the replacement, All replaces the rest without asking, Cancel ends the run with what
// it has replaced.
TEST(RunReplace, PromptingFollowsEachAnswer) {
    using enum ReplaceAnswer;
    struct Case {
        const char* name;
        std::deque<ReplaceAnswer> answers;
        std::vector<Asked> asked;
        Lines result;
        int count;
        std::vector<std::size_t> changedLines;
        bool unseen;
    };
    // Three occurrences of "aa": two in the first line (the second starting where the first ends),
    // one in the third.
    const Lines lines{u"aaaa", u"b", u"xaa"};
    const Case cases[] = {
        {"No to each", {No, No, No}, {{0, 0, u"aaaa"}, {0, 2, u"aaaa"}, {2, 1, u"xaa"}}, lines, 0, {}, false},
        {"Yes to each", {Yes, Yes, Yes}, {{0, 0, u"aaaa"}, {0, 3, u"aaaaa"}, {2, 1, u"xaa"}}, {u"aaaaaa", u"b", u"xaaa"}, 3, {0, 2}, false},
        {"Yes, then All", {Yes, All}, {{0, 0, u"aaaa"}, {0, 3, u"aaaaa"}}, {u"aaaaaa", u"b", u"xaaa"}, 3, {0, 2}, true},
        {"All at once", {All}, {{0, 0, u"aaaa"}}, {u"aaaaaa", u"b", u"xaaa"}, 3, {0, 2}, true},
        {"No, then All", {No, All}, {{0, 0, u"aaaa"}, {0, 2, u"aaaa"}}, {u"aaaaa", u"b", u"xaaa"}, 2, {0, 2}, true},
        {"Yes, then Cancel", {Yes, Cancel}, {{0, 0, u"aaaa"}, {0, 3, u"aaaaa"}}, {u"aaaaa", u"b", u"xaa"}, 1, {0}, false},
        {"Cancel at once", {Cancel}, {{0, 0, u"aaaa"}}, lines, 0, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunSeen run = Replace(lines, u"aa", u"aaa", true, c.answers);
        EXPECT_EQ(run.asked, c.asked);
        EXPECT_EQ(run.result.lines, c.result);
        EXPECT_EQ(run.result.count, c.count);
        EXPECT_EQ(run.result.changedLines, c.changedLines);
        EXPECT_EQ(run.result.unseenChanges, c.unseen);
    }
}

TEST(RunReplace, TellsTheCountInTheSystemsWords) {
    EXPECT_EQ(ReplacementsMessage(0), u"0 replacement was made");
    EXPECT_EQ(ReplacementsMessage(1), u"1 replacement was made");
    EXPECT_EQ(ReplacementsMessage(12), u"12 replacement was made");
}

std::unique_ptr<rstrec> Gathered(std::u16string s, bool update, std::u16string font) {
    auto r = std::make_unique<rstrec>();
    r->s = std::move(s);
    r->Update = update;
    r->style = StyleContext{fntType::DosEnglish, false, std::move(font)};
    return r;
}

// Written: a marked record whose line differs from what was gathered, with its own style
// context, in record order. Not written: an unmarked record (even with another line), a line
// that is again as gathered, a record Cancel released, a record past the memo's last line.
TEST(WriteBackPlan, WritesTheMarkedRecordsWhoseLinesChangedWithTheirOwnStyles) {
    TextRecords records;
    records.push_back(Gathered(u"one", true, u"F0"));    // changed
    records.push_back(Gathered(u"two", false, u"F1"));   // differs, but not marked
    records.push_back(Gathered(u"three", true, u"F2"));  // marked, and back as it was
    records.push_back(nullptr);                          // released
    records.push_back(Gathered(u"five", true, u"F4"));   // changed
    records.push_back(Gathered(u"six", true, u"F5"));    // past the memo's lines
    const Lines lines{u"ONE", u"TWO", u"three", u"FOUR", u"FIVE"};
    const std::vector<TextWrite> plan = WriteBackPlan(records, lines);
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].record, 0u);
    EXPECT_EQ(plan[0].line, u"ONE");
    EXPECT_EQ(plan[0].style.font, u"F0");
    EXPECT_EQ(plan[1].record, 4u);
    EXPECT_EQ(plan[1].line, u"FIVE");
    EXPECT_EQ(plan[1].style.font, u"F4");
    // Lines past the records (Enter adds them) and an empty memo write nothing.
    EXPECT_EQ(WriteBackPlan(records, {u"ONE", u"TWO", u"three", u"FOUR", u"five", u"six", u"extra"}).size(), 1u);
    EXPECT_TRUE(WriteBackPlan(records, {}).empty());
}

}  // namespace
}  // namespace lumo::editors
