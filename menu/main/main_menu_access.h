// What the screens reach of the kept main menu, which the front end builds and installs here as it
// wakes: whether it is working, the finger that opened a page by holding, its event lists, its
// background music, and the way back to it (a returning screen re-activates it before switching to
// "FakeMainMenu"). The menu's one-action lock is OpLock::MainMenu().
#pragma once

#include "core/audio/addressable_audio_source.h"
#include "engine/core/behaviour.h"
#include "ui/events/event_trigger.h"

namespace qylvane::menu {

class MainMenuAccess {
 public:
  virtual ~MainMenuAccess() = default;

  // The installed menu; null while none is installed or once its component has gone.
  static MainMenuAccess* Current();
  // `owner` is the menu's component: the access lasts while it does.
  static void Install(engine::Behaviour& owner, MainMenuAccess& access);
  // Drops `access` if it is the installed one.
  static void Uninstall(const MainMenuAccess& access);

  virtual bool Working() const = 0;
  // The touch that opened a page by holding its button; -1 when none.
  virtual int HoldingOutFingerId() const = 0;
  // The menu's event lists; null where the scene has none.
  virtual EventTrigger* uiAppear() = 0;
  virtual EventTrigger* uiDisappearFast() = 0;
  virtual EventTrigger* cutInAnim() = 0;
  virtual AddressableAudioSource* backgroundAudioSource() = 0;
  // Switches the menu's object on and enables its control.
  virtual void Reactivate() = 0;
  // Where page `page`'s button stands from the centre now, in page widths (0 centred); -1 when the page
  // is hidden or unknown. The banners that ride with a page follow it.
  virtual float GetButtonNowPosition(int page) const { return -1; }
};

}  // namespace qylvane::menu
