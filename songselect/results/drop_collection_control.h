// The drop reveal after a play: the dropped collection items one card at a time, each until the player
// taps continue, then the reveal hides and destroys itself. An item whose type has no card is passed
// over.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "songselect/results/drop_collection_item.h"

namespace qylvane {

class DropCollectionControl : public engine::Behaviour {
 public:
  static constexpr const char* kTemplateKey = "AfterPlay.DropReveal";
  static constexpr double kHideSeconds = 0.25;

  // The card template's key (a DropCollectionItem) and the parent the cards are made under.
  std::string cardTemplate;
  engine::Ref<engine::GameObject> cards;
  engine::Ref<engine::CanvasGroup> group;
  std::deque<std::string> dropList;
  bool continueClicked = false;

  void SetDrops(const std::vector<std::string>& itemIds);
  void Continue() { continueClicked = true; }

  // The card shown now; null between cards and once all are shown.
  DropCollectionItem* currentCard() const { return current_.Get(); }
  bool finished() const { return finished_; }

 private:
  engine::Routine Reveal();

  engine::Ref<DropCollectionItem> current_;
  bool revealing_ = false;
  bool finished_ = false;
};

}  // namespace qylvane
