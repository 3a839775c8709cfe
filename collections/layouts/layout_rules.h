// The layouts tab's rules over plain records: which layout cells the grid lists and in what order, and
// where and how big the large view's card opens on a screen.
#pragma once

#include <string>
#include <vector>

#include "online/payment/owned_item_info.h"

namespace qylvane {

class LayoutRules {
 public:
  // The open card's size in canvas units on a 9:16 screen.
  static constexpr float kOpenWidth = 900;
  static constexpr float kOpenHeight = 1350;

  // The distinct owned ids that start with "layout.", in the order of their first appearance; the
  // amount is not looked at.
  static std::vector<std::string> GridKeys(const std::vector<OwnedItemInfo>& items);
  // Whether the player owns an illustration, which the make-card editor needs for a background.
  static bool OwnsIllustration(const std::vector<OwnedItemInfo>& items);

  struct Size {
    float width = 0;
    float height = 0;
    bool operator==(const Size&) const = default;
  };
  // The open size times the wide-screen factor: smaller on screens wider than 9:16, unchanged else.
  static Size OpenSize(int width, int height);

  struct Point {
    float x = 0;
    float y = 0;
    bool operator==(const Point&) const = default;
  };
  // The open card's centre in screen pixels (halves by integer division), raised over the make-card
  // entry.
  static Point OpenTarget(int width, int height, float canvasScaleFactor);
};

}  // namespace qylvane
