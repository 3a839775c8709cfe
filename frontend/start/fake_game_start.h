// The title screen "FakeGameStart": what the main menu's back action shows. It looks like the start
// screen but does no start-up work (the user, the catalogue and the kept menu are still alive): it
// shows the account line, prepares "FakeMainMenu", gives back the touch count the menu's back action
// took after 1.75 s, and a tap goes straight back into the kept menu, re-activated and cut in while the
// 1.7 s switch runs. Its logout asks first.
#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/events/event_trigger.h"
#include "ui/kit/screen.h"

namespace qylvane {

class FakeGameStart : public kit::Screen {
 public:
  static constexpr const char* kSceneName = "FakeGameStart";
  static constexpr const char* kMenuScene = "FakeMainMenu";
  static constexpr double kTouchReturnSeconds = 1.75;
  static constexpr double kSwitchSeconds = 1.7;
  static constexpr double kBackReturnSeconds = 2.3;

  // Scene data.
  engine::Ref<engine::Text> loggedInUsername;
  engine::Ref<EventTrigger> touchToStartAnim;
  engine::Ref<EventTrigger> audioSourceEvent;
  std::vector<engine::Ref<engine::GameObject>> dontDestroyOnLoadScene;
  engine::Ref<engine::RectTransform> extraArea;

  // The live title screen; null without one.
  static FakeGameStart* instance();

  bool isLeave() const { return isLeave_; }
  bool menuPrepared() const { return menuPrepared_; }

  void GoToMainMenu();
  void Logout();
  static void UpdateUsername();

  static void Register();
  static void Build(engine::GameObject& root);

 protected:
  void OnEntering() override;

 private:
  bool isLeave_ = false;
  bool menuPrepared_ = false;
};

}  // namespace qylvane
