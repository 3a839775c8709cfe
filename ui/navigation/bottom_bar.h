// The bar at the bottom of the main menu and its pages. It owns the stack of back actions (the newest
// registration runs), checks the back key every frame (an open popup is cancelled first), and offers
// the screens its back-button and alpha animations, its colour and its drawing order. `BackLock`
// switches all back navigation off while transitions and server requests run.
//
// The statics live in the runtime. Registration indices are handed out once per runtime, so an index
// kept from a bar that a restart replaced never names a registration of the new bar.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "ui/blocking/multi_lock.h"
#include "ui/navigation/bottom_bar_view.h"
#include "ui/navigation/popup_stack.h"

namespace qylvane {

class BottomBar : public engine::Behaviour {
 public:
  // A page's back action (an event list of parameterless calls).
  using BackEvent = std::function<void()>;

  // The newest woken bar's AddOnBack; 0 (nothing registered) while no bar is there.
  static int32_t Back(BackEvent event);
  // The newest woken bar's RemoveOnBack; nothing while no bar is there.
  static void RemoveBack(int32_t index);
  static void IncreaseAlpha();
  static void DecreaseAlpha();
  static MultiLock& BackLock();
  // Runs the newest registered back action unless no bar is there or BackLock is held.
  static void InvokeBack();
  static void SetBackButtonShow(bool show);
  // The bar canvas's sort order; nothing without a canvas.
  static void SetOrder(int32_t layer);
  static void ResetOrder();
  static BottomBar* instance();
  // The popup layer's windows, cancelled before any back action; null while there is no popup layer.
  // The registrant clears it before it goes.
  static void SetPopupStack(PopupStack* popups);

  // Registers at the front; indices count 1, 2, 3, ... and are never reused.
  int32_t AddOnBack(BackEvent event);
  // Removes that registration wherever it stands; an unknown index changes nothing.
  void RemoveOnBack(int32_t index);
  // False takes one count of BackLock, true gives one back.
  void SetAllowBack(bool allowBack);
  void SetColor(const engine::Color& color);

  // Scene data: the tweens, coloured images and canvas.
  std::shared_ptr<BottomBarView> view;

  size_t registrationCount() const { return onBackIndexList_.size(); }

 protected:
  void Awake() override;
  void Start() override;

 private:
  struct Statics;
  static Statics& statics();
  void CheckBackKey();
  engine::Routine BackKeyLoop();

  std::map<int32_t, BackEvent> onBackEventMap_;
  std::list<int32_t> onBackIndexList_;  // newest first
};

}  // namespace qylvane
