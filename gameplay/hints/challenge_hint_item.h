// One hint text of an explain level: placed where its hint says, it plays its intro, stays for the
// hint's life, plays its outro and then frees its slot through `onComplete`. Items are reused: the
// hint control starts a free one again for a later hint.
#pragma once

#include <functional>

#include "core/catalogue/challenge_hint_info.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Graphic;
class RectTransform;
class Text;
}  // namespace engine

namespace qylvane {

class LevelInformation;
class TweenOneShootControl;

class ChallengeHintItem : public engine::Behaviour {
 public:
  // The item starts below its resting place and rises into it with the intro.
  static constexpr float kStartY = -50.0f;

  engine::Ref<engine::Text> text;
  // Drawn behind the text (template data, may be empty), so that the level's lines pass under the
  // hint instead of through it; it fades with the text and vanishes with it.
  engine::Ref<engine::Graphic> backing;
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<TweenOneShootControl> intro;
  engine::Ref<TweenOneShootControl> outro;
  float outroTime = 0.3333f;
  bool isLive = false;
  float bornTime = 0.0f;
  float lifeTime = 0.0f;
  // Its slot in the hint control.
  int index = 0;
  std::function<void(int)> onComplete;
  engine::Ref<LevelInformation> levelInfo;

  // Places and fills the item for `info`, remembers the slot and its callback, and plays the intro.
  void SetInfoAndStart(LevelInformation* levelInfo, const ChallengeHintInfo& info, int index,
                       std::function<void(int)> onComplete);
  // Ends at once: the text (and its backing) vanishes and the item is no longer live.
  void Dead();

  bool outroStarted() const { return outroStarted_; }

 protected:
  void Update() override;

 private:
  bool outroStarted_ = false;
};

}  // namespace qylvane
