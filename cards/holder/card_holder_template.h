// The card holder's templates, built with the layout builder for the 1080 x 1920 reference screen: the
// holder ("CardHolder": its own canvas, the top bar with the tab buttons and a close button, the
// pages), a page ("CardHolder.Page": a scrolled 1080-unit flow of month headers and cards), a month
// header, a card item and the large card.
#pragma once

namespace qylvane {

class CardHolderTemplate {
 public:
  static constexpr const char* kKey = "CardHolder";
  static constexpr const char* kLargeKey = "CardHolder.LargeCard";
  static constexpr float kTopBarHeight = 300;
  static constexpr float kItemWidth = 320;
  static constexpr float kItemHeight = 480;
  static constexpr float kSpacing = 20;
  // Set tab buttons the top bar has room for.
  static constexpr int kSetButtons = 3;

  static void Register();
};

}  // namespace qylvane
