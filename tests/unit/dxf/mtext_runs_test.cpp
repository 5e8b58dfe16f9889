#include <gtest/gtest.h>

#include <string>

#include "dxf/mtext_runs.h"

namespace lumo::dxf {
namespace {

TEST(MtextRuns, OnlyTextRunsAreConvertedAndEveryCodeStaysWhereItIs) {
    const auto mark = [](std::u16string_view run) {
        std::u16string marked(1, u'<');
        (marked += run) += u'>';
        return marked;
    };
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"", u""},
        {u"abc", u"<abc>"},
        {u"{\\fArial|b0|i0;abc}\\Pdef", u"{\\fArial|b0|i0;<abc>}\\P<def>"},
        {u"\\H2.5x;a\\~b\\Lc\\l", u"\\H2.5x;<a>\\~<b>\\L<c>\\l"},
        {u"a\\\\b\\{c\\}", u"<a>\\\\<b>\\{<c>\\}"},
        {u"\\S1/2;x\\C1;y\\c255;z", u"\\S1/2;<x>\\C1;<y>\\c255;<z>"},
        {u"\\pxqc;t", u"\\pxqc;<t>"},
        {u"%%c50 %%d", u"<%%c50 %%d>"},
        {u"a\\M+1A4A2b", u"<a>\\M+1A4A2<b>"},
        {u"\\fArial", u"\\fArial"},  // a code cut short takes the rest
        {u"abc\\", u"<abc>\\"},
        {u"{}{{x}}", u"{}{{<x>}}"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(MapTextRuns(text, mark), expected);
}

}  // namespace
}  // namespace lumo::dxf
