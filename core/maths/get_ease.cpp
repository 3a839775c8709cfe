/*
 * Computes the easing curves once as tables of samples and answers lookups from them.
 * Instantiation fills the tables by curve number, EaseInfos keeps the one shared copy, and both
 * lookups clamp the curve number before they index it. The numbers are positions in the array, so
 * reordering the curves would change what existing charts play.
 */
#include "core/maths/get_ease.h"

#include <cmath>

namespace qylvane::InLevel {

namespace {

// Rounds through single precision like every other step of the build.
float Pow(float base, int exponent) { return static_cast<float>(std::pow(static_cast<double>(base), exponent)); }
float Sqrt(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }
float Sin(float v) { return static_cast<float>(std::sin(static_cast<double>(v))); }
float Cos(float v) { return static_cast<float>(std::cos(static_cast<double>(v))); }

int ClampType(int type) { return type < 0 ? 0 : (type >= GetEase::kCurveCount ? GetEase::kCurveCount - 1 : type); }

}  // namespace

std::array<EaseInfor, GetEase::kCurveCount> GetEase::Instantiation() {
  std::array<EaseInfor, kCurveCount> curves{};
  for (int n = 0; n < kCurveCount; ++n) curves[n].code = n;
  auto sample = [](int j) { return static_cast<float>(j) / 100.0f; };

  for (int j = 0; j <= 100; ++j) curves[0].progress[j] = sample(j);

  for (int n = 1; n <= 10; n += 3) {
    // n = 1, 4, 7, 10 gives the powers 2, 3, 4, 5; each power fills three neighbouring curves: in,
    // out and in-out.
    int k = n / 3 + 2;
    auto& in = curves[n].progress;
    auto& out = curves[n + 1].progress;
    auto& inOut = curves[n + 2].progress;
    for (int j = 0; j <= 100; ++j) {
      float p = sample(j);
      in[j] = Pow(p, k);
      out[j] = 1.0f - Pow(1.0f - p, k);
    }
    for (int m = 0; m < 50; ++m) {
      // The halves are the in and out curves at double speed and half height. For the square,
      // sample 25 is 0.5 * 0.25 = 0.125 and sample 75 is 0.5 + 0.5 * 0.75 = 0.875. The loop ends
      // at sample 99, so the last one is set apart.
      inOut[m] = 0.5f * in[2 * m];
      inOut[50 + m] = 0.5f + 0.5f * out[2 * m];
    }
    inOut[100] = 1.0f;
  }

  const float pi = 3.1415927f;
  for (int j = 0; j <= 100; ++j) {
    float p = sample(j);
    float a = p * pi * 0.5f;
    curves[13].progress[j] = 0.0f;
    curves[14].progress[j] = 1.0f;
    curves[15].progress[j] = 1.0f - Sqrt(1.0f - p * p);
    curves[16].progress[j] = Sqrt(1.0f - (p - 1.0f) * (p - 1.0f));
    curves[17].progress[j] = Sin(a);
    curves[18].progress[j] = 1.0f - Cos(a);
  }
  return curves;
}

const std::array<EaseInfor, GetEase::kCurveCount>& GetEase::EaseInfos() {
  static const std::array<EaseInfor, kCurveCount> tables = Instantiation();
  return tables;
}

float GetEase::GetEaseWithProgress(float progress, int type) {
  const auto& s = EaseInfos()[ClampType(type)].progress;
  float x = progress * 100.0f;
  // Decided on the float before any conversion: converting NaN or infinity to int is undefined.
  if (!(x > -1.0f)) return s[0];
  if (x >= 100.0f) return s[100];
  // x is below 100 here, so i + 1 is at most 100. Progress 0.255 on curve 1 reads halfway between
  // 0.0625 and 0.0676, about 0.065.
  int i = static_cast<int>(x);
  return s[i] + (x - static_cast<float>(i)) * (s[i + 1] - s[i]);
}

float GetEase::GetEaseWithIndex(int index, int type) {
  const auto& s = EaseInfos()[ClampType(type)].progress;
  return s[index < 0 ? 0 : (index > 100 ? 100 : index)];
}

}  // namespace qylvane::InLevel
