/*
 * Fits a mean and a deviation by walking down the squared error between a scaled normal curve and
 * the histogram. OptimizeParameters checks the input, takes its starting point and step sizes from
 * the span of the bin positions, and runs three phases over one Descent, which holds views of the
 * input and the summed counts. Each step starts from the values the previous one left, so the
 * order of the phases shapes the result. A gradient that is not a number ends the fit without a
 * result.
 */
#include "core/maths/gaussian_fitting.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/text/number_text.h"
#include "engine/core/log.h"

namespace qylvane {

namespace {

constexpr double kSqrtTwoPi = 2.5066282746310002;
// The probe offset is single precision; widening it keeps the divisor the descent has always used.
constexpr float kProbe = 0.001f;
constexpr double kGradientThreshold = 0.1;
constexpr float kFixedStep = 0.1f;

double Gaussian(double x, double mean, double stdDev) {
  double z = (x - mean) / stdDev;
  return 1.0 / (stdDev * kSqrtTwoPi) * std::exp(-0.5 * z * z);
}

double ComputeError(std::span<const float> xValues, std::span<const std::int32_t> counts, double total, float mean,
                    float stdDev) {
  double error = 0;
  for (size_t i = 0; i < xValues.size(); ++i) {
    // The density times the total is the count expected in a bin one unit wide: with a total of
    // 100 and a density of 0.04 the curve expects 4, and a count of 6 adds 4 to the error.
    double difference = Gaussian(xValues[i], mean, stdDev) * total - counts[i];
    error += difference * difference;
  }
  return error;
}

double Sign(double value) { return value > 0 ? 1.0 : value < 0 ? -1.0 : 0.0; }

void LogStep(float mean, float stdDev, double error, const char* gradientName, double gradient) {
  engine::Log::Debug("mean: " + number_text::Format(mean) + ", stdDev: " + number_text::Format(stdDev) + ", error: " +
                     number_text::Format(error) + ", " + gradientName + ": " + number_text::Format(gradient));
}

class Descent {
 public:
  Descent(std::span<const float> xValues, std::span<const std::int32_t> counts) : xValues_(xValues), counts_(counts) {
    for (std::int32_t count : counts) total_ += count;
  }

  // The error's slope in the mean at (mean, stdDev), logged; none once it is not a number.
  std::optional<double> MeanGradient(float mean, float stdDev) const {
    double error = Error(mean, stdDev);
    // A forward difference, so one gradient costs two full passes over the bins.
    double gradient = (Error(mean + kProbe, stdDev) - error) / static_cast<double>(kProbe);
    LogStep(mean, stdDev, error, "meanGradient", gradient);
    return Checked(gradient);
  }

  std::optional<double> StdDevGradient(float mean, float stdDev) const {
    double error = Error(mean, stdDev);
    double gradient = (Error(mean, stdDev + kProbe) - error) / static_cast<double>(kProbe);
    LogStep(mean, stdDev, error, "stdDevGradient", gradient);
    return Checked(gradient);
  }

 private:
  double Error(float mean, float stdDev) const { return ComputeError(xValues_, counts_, total_, mean, stdDev); }
  static std::optional<double> Checked(double gradient) {
    if (std::isnan(gradient)) return std::nullopt;
    return gradient;
  }

  std::span<const float> xValues_;
  std::span<const std::int32_t> counts_;
  double total_ = 0;
};

std::optional<GaussianFit> Fail(const std::string& why) {
  engine::Log::Error("Gaussian fit: " + why);
  return std::nullopt;
}

}  // namespace

std::optional<GaussianFit> GaussianFitting::OptimizeParameters(std::span<const float> xValues,
                                                               std::span<const std::int32_t> counts) {
  if (xValues.empty()) return Fail("no bins");
  // ComputeError indexes the counts by the position's index, so the lengths must match before the
  // descent starts.
  if (xValues.size() != counts.size())
    return Fail(std::to_string(xValues.size()) + " bin positions but " + std::to_string(counts.size()) + " counts");

  auto [lowest, highest] = std::minmax_element(xValues.begin(), xValues.end());
  float range = *highest - *lowest;
  float mean = (*highest + *lowest) * 0.5f;
  // Bins from -90 to 90 start at mean 0 and deviation 30, three deviations to each end; step is
  // then 0.18 and fineStep 0.018.
  float sd = range / 6;
  float step = range / 1000;
  float fineStep = range / 10000;
  Descent descent(xValues, counts);
  auto diverged = [] { return Fail("the descent left the numbers (all bins at one position?)"); };

  for (int i = 0; i < kStepsPerPhase; ++i) {
    auto g = descent.MeanGradient(mean, sd);
    if (!g) return diverged();
    // On a shallow slope a proportional step would hardly move the mean, so it goes a fixed 0.1
    // downhill instead; a slope of exactly 0 leaves it in place.
    if (std::fabs(*g) > kGradientThreshold)
      mean = static_cast<float>(mean - *g * step);
    else
      mean -= static_cast<float>(Sign(*g)) * kFixedStep;
  }

  for (int i = 0; i < kStepsPerPhase; ++i) {
    auto g = descent.StdDevGradient(mean, sd);
    if (!g) return diverged();
    if (std::fabs(*g) > kGradientThreshold) {
      double change = *g * step;
      // Limits a proportional step to a twelfth of the deviation, so a steep slope takes 30 no
      // lower than 27.5 and cannot push it through zero.
      if (std::fabs(change) >= sd / 12) change = sd / 12 * Sign(*g);
      sd = static_cast<float>(sd - change);
    } else {
      sd -= static_cast<float>(Sign(*g)) * kFixedStep;
    }
  }

  for (int i = 0; i < kStepsPerPhase; ++i) {
    auto g = descent.MeanGradient(mean, sd);
    if (!g) return diverged();
    double change = *g * fineStep;
    if (std::fabs(change) >= step) change = step * Sign(*g);
    mean = static_cast<float>(mean - change);

    // Measured at the mean just updated, not at the one this round began with.
    auto h = descent.StdDevGradient(mean, sd);
    if (!h) return diverged();
    double sdChange = *h * fineStep;
    if (std::fabs(sdChange) >= sd / 36) sdChange = sd / 36 * Sign(*h);
    sd = static_cast<float>(sd - sdChange);
  }
  return GaussianFit{mean, sd};
}

}  // namespace qylvane
