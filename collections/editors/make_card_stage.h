// The make-card editor's stages and its one-operation-per-frame lock: confirm flies the card to the
// player bar and then saves it, cancel steps back one stage at a time; what the save writes and the
// card's size in the panel.
#pragma once

#include <optional>
#include <string>

namespace qylvane {

class MakeCardStage {
 public:
  enum class Step { Cancelled = 0, ChooseBackground = 1, AtPlayerBar = 2, Saved = 3 };
  enum class Action { None, FlyToPlayerBar, Save, BackToChoose, Close };

  Step step() const { return step_; }
  // Picking a background; refused (false) once an operation ran this frame.
  bool SelectArt(const std::string& key);
  Action Confirm();
  Action Cancel();
  // After every frame: the next operation may run.
  void EndFrame() { opLock_ = false; }
  const std::optional<std::string>& background() const { return background_; }
  // The confirm button works once a background was picked.
  bool confirmEnabled() const { return background_.has_value(); }

  // What the save writes to the card: the layout always, the background only when one was picked.
  struct Save {
    std::optional<std::string> backgroundId;
    std::string layoutId;
  };
  Save SaveFor(const std::string& layoutId) const { return {background_, layoutId}; }
  // The card template of a layout id: "qylcard." + the id without "layout."; none for another id.
  static std::optional<std::string> TemplateOf(const std::string& layoutId);
  // The card's scale in the panel: shrunk to fit a target area lower than 1072 units, else unchanged (1).
  static float CardScale(float targetHeight);

 private:
  bool Take();
  Step step_ = Step::ChooseBackground;
  bool opLock_ = false;
  std::optional<std::string> background_;
};

}  // namespace qylvane
