// campaign_report: the confidence band of its win rates, and a short run
// drawn to a picture.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <ostream>
#include <string>

#include "support/SmokeRun.h"
#include "support/TempDir.h"
#include "tools/campaign_report/WilsonInterval.h"

namespace {

// One table row: the counts put in and the band expected, with both bounds as fractions from 0 to
// 1.
struct WilsonCase {
  int wins, attempts;
  double low, high;
};
// GoogleTest finds this by the argument's type and prints a failing case with it, as in "5 of 10
// -> 0.2366..0.7634".
std::ostream& operator<<(std::ostream& os, const WilsonCase& c) {
  return os << c.wins << " of " << c.attempts << " -> " << c.low << ".." << c.high;
}

class WilsonIntervalTest : public testing::TestWithParam<WilsonCase> {};

TEST_P(WilsonIntervalTest, MatchesTheScoreInterval) {
  const WilsonCase& c = GetParam();
  WilsonInterval band = WilsonInterval::Of(c.wins, c.attempts);
  // The table is rounded to four decimals, so the tolerance leaves room for that rounding.
  EXPECT_NEAR(band.low, c.low, 5e-4);
  EXPECT_NEAR(band.high, c.high, 5e-4);
}

// The extremes pin the one-sided bands: with z = 1.96, 1 of 1 gives a low bound of 1 / (1 + 3.84)
// = 0.2065, and 0 of 10 a high bound of 3.84 / 13.84 = 0.2775.
INSTANTIATE_TEST_SUITE_P(Rates, WilsonIntervalTest,
                         testing::Values(WilsonCase{5, 10, 0.2366, 0.7634}, WilsonCase{0, 10, 0.0, 0.2775},
                                         WilsonCase{10, 10, 0.7225, 1.0}, WilsonCase{1, 1, 0.2065, 1.0},
                                         WilsonCase{81, 100, 0.7222, 0.8749},
                                         // nothing played: nothing known
                                         WilsonCase{0, 0, 0.0, 1.0}));

#ifdef FOOTBALL_CAMPAIGN_REPORT

TEST(CampaignReportTest, PlotsTheWinRatesOfAShortRun) {
  testing_support::TempDir dir;
  const std::string png = (dir.path() / "campaign.png").string();
  std::string output;
  // The single quotes keep each path one shell word.
  int status = testing_support::RunLogged("'" FOOTBALL_CAMPAIGN_REPORT "' --plot '" + png + "' 1 3 1",
                                          dir.path() / "report.log", output);
  // An exit code can be read only from a process that ended by itself, so this check comes first.
  ASSERT_TRUE(WIFEXITED(status)) << output;
  ASSERT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_NE(output.find("| 95 % interval |"), std::string::npos) << output;
  EXPECT_NE(output.find("drew " + png), std::string::npos) << output;
  EXPECT_TRUE(testing_support::ReadImage(png)) << output;
  // Standard error is no terminal here: no progress line.
  EXPECT_EQ(output.find("seeds 1 / 1"), std::string::npos) << output;

  // Here --plot comes last with no path after it, which must end with exit code 2.
  status = testing_support::RunLogged("'" FOOTBALL_CAMPAIGN_REPORT "' --plot", dir.path() / "usage.log", output);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << output;
}

#endif

}  // namespace
