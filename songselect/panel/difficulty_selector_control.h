// One difficulty tab of the song panel: the difficulty number, the class name on the class's colour,
// an open mark, and its visibility (alpha only, so a hidden tab still takes taps). A slot without a
// chart is cleared to a grey, disabled "-".
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace qylvane {

class DifficultySelectorControl : public engine::Behaviour {
 public:
  static constexpr engine::Color kClearedColour{0.81f, 0.81f, 0.81f, 1};

  engine::Ref<engine::Text> difficultyText;
  engine::Ref<engine::Text> difficultyNameText;
  engine::Ref<engine::Image> difficultyImage;
  engine::Ref<engine::Button> selectorButton;
  // Shown while the tab is open.
  engine::Ref<engine::GameObject> openMark;
  std::string lastDifficultyName = "-1";
  bool visible = true;

  void ClearInfo();
  void SetDifficulty(const std::string& difficulty);
  void SetColor(engine::Color color, const std::string& difficultyName);
  void Open();
  void Close();
  void SetVisible(bool visible);

  bool opened() const { return opened_; }
  float alpha() const;

 private:
  engine::CanvasGroup& Group();

  engine::Ref<engine::CanvasGroup> canvasGroup_;
  bool opened_ = false;
};

}  // namespace qylvane
