/*
 * Feeds the level's hint list into a growing pool of reusable items. Update does nothing until
 * SetInfo has given it a level; it then passes each due hint through Born to Start, whose callback
 * leads back to Release. `liveHintCounter` has to equal the number of busy slots, because Born
 * decides by it whether to grow the pool.
 */
#include "gameplay/hints/challenge_hint_control.h"

#include "core/catalogue/challenge_level_hints.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "gameplay/hints/challenge_hint_item.h"
#include "gameplay/level/level_information.h"

namespace qylvane {

void ChallengeHintControl::SetInfo(LevelInformation* information, int32_t levelId) {
  levelInformation = information;
  if (const ChallengeLevelHint* level = ChallengeLevelHints::Current().Find(levelId)) hintsConfig = level->hints;
}

void ChallengeHintControl::Update() {
  const LevelInformation* level = levelInformation.Get();
  if (level == nullptr) return;
  // A loop, so that one long frame bears all the hints it passed; a hint not yet due holds back
  // those listed after it.
  while (nextHintIndex < static_cast<int>(hintsConfig.size()) &&
         level->nowRealTime > hintsConfig[static_cast<size_t>(nextHintIndex)].bornTime) {
    Born(hintsConfig[static_cast<size_t>(nextHintIndex)]);
    ++nextHintIndex;
  }
}

void ChallengeHintControl::Born(const ChallengeHintInfo& info) {
  // With two slots both busy, 2 < 3 makes a third; with one of them freed, 2 < 2 fails and the
  // search below reuses it.
  if (static_cast<int>(hints.size()) < liveHintCounter + 1) {
    engine::GameObject* object = engine::Instantiate(hintTemplate, &gameObject());
    ChallengeHintItem* item = object ? object->GetComponent<ChallengeHintItem>() : nullptr;
    if (item == nullptr) {
      engine::Log::Error("The hint template \"" + hintTemplate + "\" makes no hint item; the hint is dropped");
      return;
    }
    hints.push_back({item, true});
    ++liveHintCounter;
    Start(static_cast<int>(hints.size()) - 1, info);
    return;
  }
  for (size_t i = 0; i < hints.size(); ++i) {
    if (hints[i].busy || !hints[i].item) continue;
    hints[i].busy = true;
    ++liveHintCounter;
    Start(static_cast<int>(i), info);
    return;
  }
}

void ChallengeHintControl::Start(int index, const ChallengeHintInfo& info) {
  hints[static_cast<size_t>(index)].item->SetInfoAndStart(levelInformation.Get(), info, index,
                                                          [this](int slot) { Release(slot); });
}

void ChallengeHintControl::Release(int index) {
  if (index < 0 || index >= static_cast<int>(hints.size())) return;
  Slot& slot = hints[static_cast<size_t>(index)];
  // A second release of the same slot must not lower the count twice.
  if (!slot.busy) return;
  slot.busy = false;
  --liveHintCounter;
}

void ChallengeHintControl::Clear() {
  for (size_t i = 0; i < hints.size(); ++i) {
    // Through the release path, so that the live count stays true for the hints born afterwards.
    Release(static_cast<int>(i));
    // Dead does not call `onComplete`, hence the explicit release above.
    if (ChallengeHintItem* item = hints[i].item.Get()) item->Dead();
  }
}

}  // namespace qylvane
