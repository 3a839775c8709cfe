/*
 * Runs one hint's life against the level clock. SetInfoAndStart overwrites what the last hint left
 * and sets `isLive`; Update then starts the outro and, after `outroTime`, reports the slot and
 * calls Dead. Dead itself does not call `onComplete`, so a caller that ends an item early must
 * free its slot.
 */
#include "gameplay/hints/challenge_hint_item.h"

#include <utility>

#include "core/text/multi_language_service.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/level/level_information.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

void ChallengeHintItem::SetInfoAndStart(LevelInformation* level, const ChallengeHintInfo& info, int slot,
                                        std::function<void(int)> complete) {
  if (engine::RectTransform* rect = rectTransform.Get()) {
    rect->SetAnchors(info.anchor, info.anchor);
    rect->SetPivot(info.pivot);
    rect->SetAnchoredPosition({0.0f, kStartY});
  }
  if (engine::Text* shown = text.Get()) shown->SetText(MultiLanguageService::GetLocaleText(info.contentKey));
  levelInfo = level;
  onComplete = std::move(complete);
  index = slot;
  bornTime = info.bornTime;
  lifeTime = info.lifeTime;
  outroStarted_ = false;
  // A reused item may still be fading out from its last hint.
  if (TweenOneShootControl* out = outro.Get()) out->Stop();
  if (TweenOneShootControl* in = intro.Get()) in->Play();
  isLive = true;
}

void ChallengeHintItem::Dead() {
  // Its tweens would otherwise bring the text back after a clear.
  if (TweenOneShootControl* in = intro.Get()) in->Stop();
  if (TweenOneShootControl* out = outro.Get()) out->Stop();
  // Only alpha changes, so the colour itself survives.
  for (engine::Graphic* shown : {static_cast<engine::Graphic*>(text.Get()), backing.Get()}) {
    if (!shown) continue;
    engine::Color color = shown->color();
    color.a = 0.0f;
    shown->SetColor(color);
  }
  isLive = false;
}

void ChallengeHintItem::Update() {
  if (!isLive) return;
  const LevelInformation* level = levelInfo.Get();
  if (level == nullptr) return;
  const float now = level->nowRealTime;
  const float outroAt = bornTime + lifeTime;
  // The flag keeps the outro from restarting on later frames. Born at 10 with a life of 3, a hint
  // starts it after 13 and ends after 13.3333 with the default `outroTime`.
  if (!outroStarted_ && now > outroAt) {
    outroStarted_ = true;
    if (TweenOneShootControl* out = outro.Get()) out->Play();
  }
  if (now > outroAt + outroTime) {
    if (onComplete) onComplete(index);
    Dead();
  }
}

}  // namespace qylvane
