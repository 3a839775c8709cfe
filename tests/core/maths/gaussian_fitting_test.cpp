#include "core/maths/gaussian_fitting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/runtime.h"

namespace qylvane {
namespace {

class GaussianFittingTest : public testing::Test {
 protected:
  GaussianFittingTest() {
    runtime.log().SetStderr(false);
    runtime.log().AddSink(sink);
  }

  // Bins one unit wide, so a bin's count is the total times the density at its position.
  static std::vector<std::int32_t> Histogram(const std::vector<float>& x, double mean, double sd, double total) {
    std::vector<std::int32_t> counts;
    for (float xi : x) {
      double z = (xi - mean) / sd;
      counts.push_back(
          static_cast<std::int32_t>(std::lround(total * std::exp(-0.5 * z * z) / (sd * std::sqrt(2 * M_PI)))));
    }
    return counts;
  }

  static std::vector<float> Positions(int from, int to) {
    std::vector<float> x;
    for (int i = from; i <= to; ++i) x.push_back(static_cast<float>(i));
    return x;
  }

  engine::Runtime runtime;
  std::shared_ptr<engine::CapturingLogSink> sink = std::make_shared<engine::CapturingLogSink>();
};

TEST_F(GaussianFittingTest, RecoversTheMeanAndDeviationOfASyntheticHistogram) {
  struct Case {
    double mean, sd, total;
    int from, to;
  };
  // Small totals: the descent's steps grow with the square of the counts (see the header).
  for (Case c : {Case{10.3, 2.5, 100, 0, 20}, Case{-4.0, 6.0, 100, -30, 20}, Case{0.6, 1.5, 50, -5, 8}}) {
    std::vector<float> x = Positions(c.from, c.to);
    auto fit = GaussianFitting::OptimizeParameters(x, Histogram(x, c.mean, c.sd, c.total));
    ASSERT_TRUE(fit.has_value());
    EXPECT_NEAR(fit->mean, c.mean, 0.05) << c.mean;
    // Counts are whole numbers, so a few percent of the spread is lost to rounding.
    EXPECT_NEAR(fit->stdDev, c.sd, 0.2) << c.sd;
  }
}

TEST_F(GaussianFittingTest, EveryStepIsLoggedAtDebugLevel) {
  std::vector<float> x = Positions(0, 20);
  auto fit = GaussianFitting::OptimizeParameters(x, Histogram(x, 10, 3, 100));
  ASSERT_TRUE(fit.has_value());
  EXPECT_EQ(sink->Count(engine::LogLevel::Debug), 1200u);
  EXPECT_EQ(sink->entries.size(), 1200u);
  EXPECT_EQ(sink->entries.front().text.rfind("mean: 10, stdDev: 3.3333333, error: ", 0), 0u)
      << sink->entries.front().text;
  EXPECT_NE(sink->entries.front().text.find(", meanGradient: "), std::string::npos);
  EXPECT_NE(sink->entries[300].text.find(", stdDevGradient: "), std::string::npos);
}

TEST_F(GaussianFittingTest, AFlatHistogramGivesItsCentreAndAWideFiniteDeviation) {
  std::vector<float> x = Positions(0, 10);
  std::vector<std::int32_t> counts(x.size(), 40);
  auto fit = GaussianFitting::OptimizeParameters(x, counts);
  ASSERT_TRUE(fit.has_value());
  EXPECT_NEAR(fit->mean, 5.0, 0.05);
  EXPECT_TRUE(std::isfinite(fit->stdDev));
  EXPECT_GT(fit->stdDev, 10.0 / 6);

  // No counts at all: nothing pulls the start values anywhere.
  std::vector<std::int32_t> empty(x.size(), 0);
  fit = GaussianFitting::OptimizeParameters(x, empty);
  ASSERT_TRUE(fit.has_value());
  EXPECT_FLOAT_EQ(fit->mean, 5.0f);
}

TEST_F(GaussianFittingTest, InputsThatCannotBeFittedGiveAnErrorResult) {
  std::vector<float> none;
  std::vector<std::int32_t> noCounts;
  EXPECT_FALSE(GaussianFitting::OptimizeParameters(none, noCounts).has_value());
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "Gaussian fit: no bins"));

  std::vector<float> three = {1, 2, 3};
  std::vector<std::int32_t> two = {5, 6};
  std::vector<std::int32_t> four = {5, 6, 7, 8};
  EXPECT_FALSE(GaussianFitting::OptimizeParameters(three, two).has_value());
  EXPECT_FALSE(GaussianFitting::OptimizeParameters(three, four).has_value());
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "Gaussian fit: 3 bin positions but 2 counts"));

  // All bins at one position leave no spread: the first gradient is not a number.
  std::vector<float> same = {2, 2};
  EXPECT_FALSE(GaussianFitting::OptimizeParameters(same, two).has_value());
  EXPECT_EQ(sink->Count(engine::LogLevel::Error), 4u);
}

}  // namespace
}  // namespace qylvane
