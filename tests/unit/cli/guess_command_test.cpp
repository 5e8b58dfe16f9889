#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/lumo_cli.h"

namespace lumo::cli {
namespace {

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

RunResult Guess(std::vector<std::string> args, const std::string& input) {
    args.insert(args.begin(), "guess");
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = RunLumo(args, in, out, err);
    return {status, out.str(), err.str()};
}

// "חדר שינה 3.40", "קומה 2" and "מטבח (ראשי)" on the Latin keys, in visual order.
const std::string kKeyboardStyle = " 3/40vbha rsj\n 2vnue\n(hatr )jcyn\n";

TEST(LumoGuess, RanksTheFormsOfAllLines) {
    const auto r = Guess({}, kKeyboardStyle);
    EXPECT_EQ(r.status, 0) << r.err;
    // The best answer first, with the forms it cannot tell apart, as decode's options name them.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "1  1.000  DosEnglish, DosEnglishR --backward  (these read every line alike)");
    EXPECT_NE(r.out.find("\n2  0.000  "), std::string::npos);
}

TEST(LumoGuess, JsonHoldsFormsConfidenceAndReadings) {
    const auto r = Guess({"--json"}, kKeyboardStyle);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("{\"readsHebrew\":true,\"answers\":[{\"forms\":[{\"type\":\"DosEnglish\",\"backward\":false},"
                          "{\"type\":\"DosEnglishR\",\"backward\":true}],\"confidence\":1.0000,",
                          0),
              0u)
        << r.out;
    EXPECT_NE(r.out.find("\"readings\":[\"חדר שינה 3.40\",\"קומה 2\",\"מטבח (ראשי)\"]"), std::string::npos) << r.out;
}

TEST(LumoGuess, PerLineRanksEachLineAlone) {
    // A keyboard line and a Windows-1255 line in visual order, in hex; the bad line is reported
    // and left out, and the exit status says so.
    const auto r = Guess({"--per-line", "--hex"}, "6F756B61\nzz\nEDE5ECF9\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("line 2: invalid hex"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("line 1\n  1  "), 0u) << r.out;
    EXPECT_NE(r.out.find("DosEnglish"), std::string::npos);
    const auto third = r.out.find("line 3\n  1  ");
    ASSERT_NE(third, std::string::npos) << r.out;
    const std::string best = r.out.substr(third + 7, r.out.find('\n', third + 7) - third - 7);
    EXPECT_NE(best.find("  Windows, TrueType --backward  (these read every line alike)"), std::string::npos) << best;
}

TEST(LumoGuess, SaysWhenNoReadingHoldsHebrew) {
    const auto r = Guess({}, "PVC 110\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("no reading holds a Hebrew letter"), std::string::npos) << r.out;
    EXPECT_EQ(Guess({"extra"}, "").status, 2);
    EXPECT_EQ(Guess({"--type", "Windows"}, "").status, 2);
}

}  // namespace
}  // namespace lumo::cli
