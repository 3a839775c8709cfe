// The small emblem of a challenge level: its short title ("Challenge 2", "Topic 1") drawn twice, the
// second time as a shadow, over the challenge or the topic mark. On the challenge cards and on the
// challenge screen's cut-in.
#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace qylvane {

class ChallengeIcon : public engine::Behaviour {
 public:
  // Scene references; any may be empty.
  engine::Ref<engine::GameObject> challengeIcon;
  engine::Ref<engine::GameObject> topicIcon;
  engine::Ref<engine::Text> littleText;
  engine::Ref<engine::Text> manualShadow;

  // Shows the level of that id from the challenge table; a level the table lacks shows no title.
  void SetInfo(int32_t levelId);
};

}  // namespace qylvane
