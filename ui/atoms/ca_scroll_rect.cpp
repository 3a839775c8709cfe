/*
 * Subscribes to the scroll view of its own object when it wakes and sends the targets their
 * messages at each change. The listener holds a `Ref`, so changes after the atom is gone send
 * nothing.
 */
#include "ui/atoms/ca_scroll_rect.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"

namespace qylvane {

void CAScrollRect::Awake() {
  auto* scroll = gameObject().GetComponent<ScrollValueSource>();
  if (!scroll) {
    engine::Log::Error("CAScrollRect on `" + gameObject().name() + "` has no scroll view");
    return;
  }
  engine::Ref<CAScrollRect> self(this);
  scroll->onValueChanged().AddListener([self](engine::Vector2) {
    if (CAScrollRect* atom = self.Get())
      for (const CAMessageTarget& target : atom->onValueChanged) target.Send();
  });
}

}  // namespace qylvane
