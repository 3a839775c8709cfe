// The items-received panel and its tile, built in code for the 1080 x 1920 reference screen and
// registered as templates: a dimmed backdrop, a panel that grows to two or three rows of tiles under a
// tinted title band, the tiles popping in, and a closing hint that fades in last.
#pragma once

namespace qylvane {

class GetItemDispTemplate {
 public:
  static constexpr const char* kKey = "Popup.GetItemDisp";
  static constexpr const char* kItemKey = "Popup.GetItemDisp.Item";

  static constexpr float kPanelWidth = 960;
  static constexpr float kTwoLineHeight = 880;
  static constexpr float kThreeLineHeight = 1200;
  static constexpr float kTitleHeight = 120;
  static constexpr float kContentsTop = 160;

  // Registers both templates with engine::Templates (again: replaces them).
  static void Register();
};

}  // namespace qylvane
