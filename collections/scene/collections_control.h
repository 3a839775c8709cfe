// The collections scene ("Collections"): its entry (once the main menu's page switch has handed over
// its ready callback, `PlayIntro`, the intro plays and the covers go after 0.35 s), the scene-wide
// one-operation-per-frame lock, and the way back: every tab's OnBack, the outro, the kept main menu
// switched on again and, 0.71 s later, the switch to "FakeMainMenu" with input held in between. Only
// the first Back leaves.
#pragma once

#include <functional>
#include <vector>

#include "collections/scene/collections_tab_control.h"
#include "engine/core/ref.h"
#include "ui/kit/screen.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

class CollectionsControl : public kit::Screen {
 public:
  static constexpr const char* kSceneName = "Collections";
  static constexpr const char* kMenuScene = "FakeMainMenu";
  static constexpr double kCoverSeconds = 0.35;
  static constexpr double kLeaveSeconds = 0.71;
  static constexpr int32_t kBarOrder = 6;

  // Scene data.
  engine::Ref<TweenOneShootControl> introAnim, outroAnim;
  std::vector<engine::Ref<engine::GameObject>> objectsToDestroy;
  engine::Ref<CollectionsTabControl> collectionsTabControl;

  // Set by the main menu's page check (CollectionsPredicator::OnWaitForPrepare); run once by the
  // entry, then emptied.
  static std::function<void()>& PlayIntro();
  // True for the first guarded operation of a frame (a tab switch, a large view); false for the rest
  // of that frame.
  static bool GetOperationLock();
  // The live scene's controller; null once its scene has gone.
  static CollectionsControl* Instance();

  bool sceneChanged() const { return sceneChanged_; }
  bool introPlayed() const { return introPlayed_; }

 protected:
  void OnEntering() override;
  void OnBack() override;
  void OnDestroy() override;

 private:
  engine::Routine Entry();

  bool sceneChanged_ = false;
  bool introPlayed_ = false;
};

}  // namespace qylvane
