/*
 * Turns a list of grants into a timed grid of tiles and holds input while they appear. Show
 * filters the list with Showable, condenses it with Merge, replaces the old tiles and takes one
 * input lock; a chain of two delays then plays the hint and gives that lock back through
 * ReleaseLocks. Close does nothing while a lock is held, so the panel cannot be dismissed before
 * its hint.
 */
#include "online/items/get_item_disp_control.h"

#include <algorithm>

#include "core/app/game_manager.h"
#include "core/app/simple_coroutine.h"
#include "core/catalogue/level_control.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "ui/kit/bound.h"

namespace qylvane {

std::vector<VisibleItemInfo> GetItemDispControl::Merge(const std::vector<VisibleItemInfo>& items) {
  using Type = VisibleItemType;
  std::vector<VisibleItemInfo> list;
  for (const VisibleItemInfo& item : items) {
    // Compares the enum's numeric values, so the order of VisibleItemType matters: a type placed
    // after Bio is dropped here.
    if (static_cast<int32_t>(item.type) > static_cast<int32_t>(Type::Bio)) continue;
    const bool summed =
        item.type == Type::Dot || item.type == Type::Coin || item.type == Type::Layout || item.type == Type::Bio;
    // A summed type keeps the place and name of its first entry: Coin 5, Track, Coin 3 becomes
    // Coin 8, Track. Other types keep one tile per entry.
    if (summed) {
      auto earlier =
          std::find_if(list.begin(), list.end(), [&](const VisibleItemInfo& e) { return e.type == item.type; });
      if (earlier != list.end()) {
        earlier->num += item.num;
        continue;
      }
    }
    list.push_back(item);
  }
  // Twelve entries become the first eight plus an overflow tile of 4. Exactly nine stay as they
  // are, since the ninth needs no summary. The overflow number counts entries, not their amounts.
  if (list.size() > kMaxTiles) {
    const auto rest = static_cast<int32_t>(list.size() - (kMaxTiles - 1));
    list.resize(kMaxTiles - 1);
    list.emplace_back(Type::Overflow, "", rest);
  }
  return list;
}

// Without a GameManager or its level control no track can be looked up, so all tracks are left
// out.
std::vector<VisibleItemInfo> GetItemDispControl::Showable(const std::vector<VisibleItemInfo>& items) {
  GameManager* root = GameManager::Instance();
  const LevelControl* levels = root ? root->levelControl.Get() : nullptr;
  std::vector<VisibleItemInfo> showable;
  showable.reserve(items.size());
  for (const VisibleItemInfo& item : items) {
    if (item.type == VisibleItemType::Track && !(levels && levels->GetLevelById(item.name))) {
      engine::Log::Error("The items popup has no level '" + item.name + "': its tile is left out");
      continue;
    }
    showable.push_back(item);
  }
  return showable;
}

// Hiding forces the alpha to 0; showing restores touches but leaves the alpha as it is.
void GetItemDispControl::SetVisible(bool visible) {
  shown_ = visible;
  if (engine::CanvasGroup* g = group.Get()) {
    if (!visible) g->SetAlpha(0);
    g->SetBlocksRaycasts(visible);
    g->SetInteractable(visible);
  }
}

void GetItemDispControl::Close() {
  if (!shown_ || !heldLocks_.empty()) return;
  SetVisible(false);
}

void GetItemDispControl::Show(const std::vector<VisibleItemInfo>& items, engine::Color titleColor,
                              engine::Color itemColor) {
  if (items.empty()) return;
  if (titleImage) titleImage->SetColor(titleColor);
  const std::vector<VisibleItemInfo> list = Merge(Showable(items));
  tiles_.clear();
  if (contents) {
    // A copy, because detaching a child changes the list being walked.
    const std::vector<engine::GameObject*> old(contents->children().begin(), contents->children().end());
    for (engine::GameObject* child : old) {
      // Gone at the end of the frame; out of the grid at once.
      child->SetParent(nullptr);
      engine::Destroy(child);
    }
  }
  float delay = listAnimDelay;
  int placed = 0;
  for (const VisibleItemInfo& entry : list) {
    engine::GameObject* object = engine::Instantiate(itemPrefab, contents.Get());
    GetItemDispItemControl* tile = object ? object->GetComponent<GetItemDispItemControl>() : nullptr;
    if (!tile) {
      if (object) engine::Destroy(object);
      continue;
    }
    if (!tile->SetInfo(entry, itemColor)) {
      engine::Destroy(object);
      continue;
    }
    // Counts the tiles actually placed, so a failed one leaves no gap. With the default sizes, the
    // fifth tile (placed 4) goes to column 1, row 1, at x 300 and y -320.
    const int column = placed % columns;
    const int row = placed / columns;
    engine::RectTransform::Of(*object).SetAnchoredPosition(
        {column * (cellSize.x + spacing.x), -row * (cellSize.y + spacing.y)});
    ++placed;
    tile->PlayIntroAnim(delay);
    tiles_.emplace_back(tile);
    delay += intervalDelay;
  }
  if (placed < 7) {
    if (ToOneOrTwoLineLayout) ToOneOrTwoLineLayout->Play();
  } else if (ToThreeLineLayout) {
    ToThreeLineLayout->Play();
  }
  // Each Show adds one lock, so overlapping Shows keep the panel closed to dismissal until the
  // last of their timers has run.
  heldLocks_.push_back(kit::InputLock::Take());
  SetVisible(true);
  if (showAnim1) showAnim1->Play();
  if (showAnim2) showAnim2->Play();
  engine::Behaviour* host = GameManager::Instance();
  engine::Ref<GetItemDispControl> self(this);
  // `delay` has grown by one interval per placed tile, so the hint waits for the whole row of
  // intros to have started, plus its own delay.
  SimpleCoroutine::SimpleDelay(host ? *host : *this, delay + hintAnimDelay, [self] {
    if (!self) return;
    if (self->showAnim3) self->showAnim3->Play();
    engine::Behaviour* host = GameManager::Instance();
    SimpleCoroutine::SimpleDelay(host ? *host : *self.Get(), kUnlockAfterHint,
                                 kit::Bound(*self.Get(), &GetItemDispControl::ReleaseLocks));
  });
}

// The locks are interchangeable, so it does not matter which Show's lock is taken off. An empty
// list is accepted.
void GetItemDispControl::ReleaseLocks() {
  if (!heldLocks_.empty()) heldLocks_.pop_back();
}

void GetItemDispControl::OnDestroy() {
  // A panel destroyed before its hint gives back what it still holds.
  heldLocks_.clear();
}

}  // namespace qylvane
