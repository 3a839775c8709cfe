/*
 * Keeps one tab's texts, colour and button in step with the class it shows. lastDifficultyName is
 * the state the updates share: an empty name means the tab is cleared and its button is off, so
 * clearing twice does nothing. SetColor brings a cleared tab back before it compares names, while
 * SetDifficulty writes the number on its own.
 */
#include "songselect/panel/difficulty_selector_control.h"

namespace qylvane {

void DifficultySelectorControl::ClearInfo() {
  if (lastDifficultyName.empty()) return;
  if (difficultyImage) difficultyImage->SetColor(kClearedColour);
  if (difficultyNameText) difficultyNameText->SetText("");
  lastDifficultyName.clear();
  if (difficultyText) difficultyText->SetText("-");
  if (selectorButton) selectorButton->SetInteractable(false);
}

void DifficultySelectorControl::SetDifficulty(const std::string& difficulty) {
  if (difficultyText) difficultyText->SetText(difficulty);
}

void DifficultySelectorControl::SetColor(engine::Color color, const std::string& difficultyName) {
  // Only the step out of the cleared state turns the button on again; an unchanged name then skips
  // both the name and the colour.
  if (lastDifficultyName.empty() && selectorButton) selectorButton->SetInteractable(true);
  if (difficultyName == lastDifficultyName) return;
  if (difficultyNameText) difficultyNameText->SetText(difficultyName);
  lastDifficultyName = difficultyName;
  if (difficultyImage) difficultyImage->SetColor(color);
}

void DifficultySelectorControl::Open() {
  opened_ = true;
  if (openMark) openMark->SetActive(true);
}

void DifficultySelectorControl::Close() {
  opened_ = false;
  if (openMark) openMark->SetActive(false);
}

// The group is looked up or added on first need and then kept; until then alpha() answers 1.
engine::CanvasGroup& DifficultySelectorControl::Group() {
  if (!canvasGroup_) {
    engine::CanvasGroup* found = gameObject().GetComponent<engine::CanvasGroup>();
    canvasGroup_ = found ? found : &gameObject().AddComponent<engine::CanvasGroup>();
  }
  return *canvasGroup_;
}

void DifficultySelectorControl::SetVisible(bool value) {
  if (value == visible) return;
  visible = value;
  Group().SetAlpha(value ? 1.0f : 0.0f);
}

float DifficultySelectorControl::alpha() const { return canvasGroup_ ? canvasGroup_->alpha() : 1.0f; }

}  // namespace qylvane
