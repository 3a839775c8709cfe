/*
 * Steps a two-stage editor forward or back and names the action its caller must carry out. Each
 * operation first takes the lock, which EndFrame gives back, so a second one in the same frame
 * changes nothing.
 */
#include "collections/editors/make_card_stage.h"

namespace qylvane {

bool MakeCardStage::Take() {
  if (opLock_) return false;
  opLock_ = true;
  return true;
}

bool MakeCardStage::SelectArt(const std::string& key) {
  if (!Take()) return false;
  background_ = key;
  return true;
}

MakeCardStage::Action MakeCardStage::Confirm() {
  if (!Take()) return Action::None;
  switch (step_) {
    case Step::ChooseBackground: step_ = Step::AtPlayerBar; return Action::FlyToPlayerBar;
    case Step::AtPlayerBar: step_ = Step::Saved; return Action::Save;
    // A finished stage answers None but has still used up the frame's lock.
    default: return Action::None;
  }
}

MakeCardStage::Action MakeCardStage::Cancel() {
  if (!Take()) return Action::None;
  switch (step_) {
    case Step::AtPlayerBar: step_ = Step::ChooseBackground; return Action::BackToChoose;
    case Step::ChooseBackground: step_ = Step::Cancelled; return Action::Close;
    default: return Action::None;
  }
}

std::optional<std::string> MakeCardStage::TemplateOf(const std::string& layoutId) {
  constexpr std::string_view kPrefix = "layout.";
  if (layoutId.rfind(kPrefix, 0) != 0) return std::nullopt;
  return "qylcard." + layoutId.substr(kPrefix.size());
}

float MakeCardStage::CardScale(float targetHeight) {
  // 72 units come off before scaling: a height of 872 leaves 800 and gives 0.8.
  const float h = targetHeight - 72.0f;
  return h < 1000.0f ? h / 1000.0f : 1.0f;
}

}  // namespace qylvane
