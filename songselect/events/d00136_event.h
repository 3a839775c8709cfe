// The star-total unlock event of one hidden track: once the player owns the prerequisite track, the
// hidden track's tile stays locked but can be tapped, and a page shows the stars gathered (counted
// locally from the best rates) against those the server requires. The track is unlocked only after
// the server has settled the event (an onlyCheck=false reply reporting the total reached); the page's
// unlock control does nothing before that.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/text.h"
#include "songselect/events/event_processer.h"
#include "songselect/grid/check_load.h"
#include "songselect/grid/level_item.h"
#include "ui/kit/node.h"

namespace qylvane {

// The event's page: the track's picture, the counter and the close and unlock controls.
class D00136EventUnlockPage : public engine::Behaviour {
 public:
  static constexpr const char* Code = "lWiMHvVGeF";
  // 0 hidden, 1 not enough stars, 2 enough.
  int32_t tweenState = 0;
  float unlockTextDuration = 1.0f;
  engine::Ref<engine::Text> unlockText;
  engine::Ref<engine::GameObject> page;
  engine::Ref<engine::GameObject> unlockButton;
  engine::Ref<AddressableImageLoader> imageLoader;
  std::string illustrationCode;
  engine::Color unlockTextColor{1.0f, 0.85f, 0.3f, 1};

  static D00136EventUnlockPage& Build(engine::GameObject& parent);

  void OpenPage(int32_t allStar, int32_t maxStar, std::function<void()> callback);
  void HidePage();
  void CheckLockIcon();

 private:
  engine::Routine Counter(int32_t allStar, int32_t maxStar);
  void SetState(int32_t state);

  std::function<void()> checkLockIcon_;
  engine::RoutineHandle counter_;
};

class D00136Event : public EventProcesser {
 public:
  static constexpr const char* kKey = "event.D00136";
  static constexpr const char* Code = "lWiMHvVGeF";
  static constexpr const char* kPrerequisite = "track.ZUVOVUDOZOVIR.kelvaro.0";
  // The cell the grid glides to when the page opens.
  static constexpr int kGlideCell = 36;

  static void Register();

  void StartEvent() override;
  void Show(LevelSelectControl& levelSelect) override;
  void Hide() override {}
  void OnClick();
  void CheckLockIcon();

  int32_t maxStar() const { return maxStar_; }
  int32_t allStar() const { return allStar_; }
  bool settled() const { return settled_; }
  D00136EventUnlockPage* page() const { return unlockInfo_.Get(); }

 private:
  void OpenPage();
  void Ask(bool onlyCheck);

  int32_t maxStar_ = 0;
  int32_t allStar_ = 0;
  // The server settled the event with the total reached: the unlock may go ahead.
  bool settled_ = false;
  engine::Ref<D00136EventUnlockPage> unlockInfo_;
  engine::Ref<CheckLoad> checkLock_;
  engine::Ref<LevelSelectControl> levelSelectControl_;
  engine::Ref<LevelItem> targetSongItem_;
  std::function<void()> onClickAfterUnlock_;
};

}  // namespace qylvane
