// The rules of one disc entry button, without a scene: its three counts and completion ring for a
// difficulty class, and its place, scale and visibility for a carousel position between -1 and 1.
#pragma once

#include <string_view>

#include "core/catalogue/disc_info.h"

namespace qylvane {

class DiscButtonRules {
 public:
  static constexpr float kFocusedScale = 0.92f;
  static constexpr float kNormalScale = 0.67f;
  static constexpr float kExtraMove = 210;

  struct Counts {
    int fullCombo = 0;
    int clear = 0;
    int total = 0;
    // The best completion rates (percent) of the counted songs.
    float rateSum = 0;
  };
  // Each shown level with a chart of the class counts once, by its first such chart; a hidden level
  // with one adds to the total only.
  static Counts Count(const DiscInfo& disc, std::string_view className);

  struct Ring {
    enum class Kind {
      // Leave the ring as the scene set it.
      Keep,
      // Full, in the full-combo colour.
      Full,
      Partial,
    };
    Kind kind = Kind::Keep;
    float fill = 0;
    // The tail marker's turn about the view axis, degrees.
    float tailDegrees = 0;
  };
  static Ring RingOf(const Counts& counts);

  struct Placement {
    bool visible = false;
    // Both anchors' x; y stays 0.5.
    float anchorX = 0.5f;
    float offsetX = 0;
    float scale = kFocusedScale;
  };
  static Placement Place(float position);
};

}  // namespace qylvane
