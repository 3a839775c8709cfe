/*
 * Plays queued drops one after another in a single routine. SetDrops fills the queue and starts
 * the routine, which makes a card, waits for Continue to set the flag, hides the card and takes
 * the next.
 */
#include "songselect/results/drop_collection_control.h"

#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace qylvane {

void DropCollectionControl::SetDrops(const std::vector<std::string>& itemIds) {
  // Drops added while a card is showing join the same queue, and the running loop reaches them
  // without a second routine.
  dropList.insert(dropList.end(), itemIds.begin(), itemIds.end());
  if (revealing_) return;
  revealing_ = true;
  StartRoutine(Reveal(), "Reveal");
}

engine::Routine DropCollectionControl::Reveal() {
  continueClicked = false;
  while (!dropList.empty()) {
    const std::string itemId = dropList.front();
    dropList.pop_front();
    engine::GameObject* made = cards ? engine::Instantiate(cardTemplate, cards.Get()) : nullptr;
    DropCollectionItem* card = made ? made->GetComponent<DropCollectionItem>() : nullptr;
    if (!card || !card->Init(itemId)) {
      // A card that could not be filled is removed at once, without waiting for a tap.
      if (made) engine::Destroy(made);
      continue;
    }
    current_ = card;
    engine::WaitUntil tapped([this] { return continueClicked; });
    co_await tapped;
    if (DropCollectionItem* shown = current_.Get()) shown->Hide();
    current_ = nullptr;
    // Cleared after each card so that one tap dismisses only one.
    continueClicked = false;
  }
  finished_ = true;
  for (double t = 0; t < kHideSeconds; t += engine::Time::Current().deltaTime()) {
    if (group) group->SetAlpha(static_cast<float>(1 - t / kHideSeconds));
    co_await engine::NextFrame();
  }
  engine::Destroy(&gameObject());
}

}  // namespace qylvane
