// The unlock-confirmation mark on a tile whose unlock has not been shown yet. Once the tile's cover
// has loaded (or failed to: a failed load ends that wait too), `offset` seconds later, once its key is
// set and once the mark is on screen inside the 0.3-unit margins, it deletes the key from the store and
// plays the unlock animation. A negative offset leaves it to `Unlock`; a mark that never came into
// view keeps its key, so it shows again the next time the grid is built.
#pragma once

#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "songselect/grid/tile_rules.h"
#include "ui/events/event_trigger.h"

namespace qylvane {

class CheckLoad : public engine::Behaviour {
 public:
  engine::Ref<EventTrigger> eventTrigger;
  float offset = 0.3f;
  std::string _key;
  // How the cover under the mark stands. Without it the parent's image is read: absent, or loading
  // until it has a sprite.
  std::function<UnlockMarkWait::Cover()> coverState;

  void SetKey(std::string key) { _key = std::move(key); }
  // Plays the unlock animation at once.
  void Unlock();
  // The mark fired on its own (key deleted, animation started).
  bool fired() const { return fired_; }

 protected:
  void Start() override;

 private:
  engine::Routine WaitUntilShown();
  UnlockMarkWait::Cover ParentCover() const;

  bool fired_ = false;
};

}  // namespace qylvane
