// The layered image document the preview command is shown in the tests: 720 x 960, bottom first a blue
// backdrop fading down to purple, a card group (a near-white card with an orange bar), a soft-edged disc,
// a red cover that is hidden, a hidden closed group, a half-transparent green square and a three-plane
// yellow square at half opacity.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/ui/psd/support/psd_writer.h"

namespace qylvane::testing {

inline constexpr int kSampleWidth = 720;
inline constexpr int kSampleHeight = 960;

inline std::vector<uint8_t> SampleLayeredImage() {
  PsdTestDocument doc;
  doc.width = kSampleWidth;
  doc.height = kSampleHeight;

  PsdTestLayer backdrop = SolidLayer("Backdrop", 0, 0, kSampleWidth, kSampleHeight, 0, 0, 0);
  for (int y = 0; y < kSampleHeight; ++y) {
    for (int x = 0; x < kSampleWidth; ++x) {
      const size_t i = static_cast<size_t>(y) * kSampleWidth + static_cast<size_t>(x);
      backdrop.planes[1].bytes[i] = static_cast<uint8_t>(40 + y * 80 / kSampleHeight);   // red
      backdrop.planes[2].bytes[i] = 60;                                                  // green
      backdrop.planes[3].bytes[i] = static_cast<uint8_t>(200 - y * 60 / kSampleHeight);  // blue
    }
  }
  doc.layers.push_back(std::move(backdrop));

  PsdTestLayer card = SolidLayer("Card", 60, 100, 600, 300, 240, 240, 235, 230);
  card.rle = true;
  PsdTestLayer bar = SolidLayer("Accent", 60, 100, 600, 40, 255, 140, 0);
  bar.rle = true;
  for (auto& record : Group("Panel", {card, bar})) doc.layers.push_back(std::move(record));

  PsdTestLayer disc = SolidLayer("Disc", 210, 480, 300, 300, 255, 220, 90);
  disc.rle = true;
  disc.unicodeName = u"Disc \u25CF";
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 300; ++x) {
      const double d = std::hypot(x + 0.5 - 150, y + 0.5 - 150);
      disc.planes[0].bytes[static_cast<size_t>(y) * 300 + static_cast<size_t>(x)] =
          static_cast<uint8_t>(std::clamp((150 - d) * 16, 0.0, 255.0));
    }
  }
  doc.layers.push_back(std::move(disc));

  PsdTestLayer cover = SolidLayer("Hidden cover", 0, 0, kSampleWidth, kSampleHeight, 255, 0, 0);
  cover.rle = true;
  cover.hidden = true;
  doc.layers.push_back(std::move(cover));
  PsdTestLayer inside = SolidLayer("Inside", 0, 0, 200, 200, 0, 255, 0);
  for (auto& record : Group("Closed", {inside}, false, true)) doc.layers.push_back(std::move(record));

  PsdTestLayer half = SolidLayer("Half green", 460, 760, 200, 150, 0, 255, 0);
  half.opacity = 128;
  doc.layers.push_back(std::move(half));

  PsdTestLayer opaque = SolidLayer("Three planes", 60, 760, 200, 150, 255, 255, 0);
  opaque.planes.erase(opaque.planes.begin());  // no transparency plane
  opaque.opacity = 128;
  doc.layers.push_back(std::move(opaque));
  return WritePsd(doc);
}

}  // namespace qylvane::testing
