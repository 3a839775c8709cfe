// One row of the achievements tab: name, description, the two bio titles, the achieve date and the
// new-item dot while the achievement has not been seen.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "online/neighbours/achievement_info.h"

namespace qylvane {

class AchievementItem : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> nameText, descriptionText, title1Text, title2Text, obtainedDateText;
  engine::Ref<engine::GameObject> newHintDot;

  void SetInfo(const AchievementInfo& info, const std::string& userId, std::chrono::seconds localUtcOffset);
  // Stores the achievement as seen and hides the dot; nothing when it showed none.
  void HideNewHintDot();
  const std::optional<std::string>& hintDotKey() const { return hintDotKey_; }

 private:
  std::optional<std::string> hintDotKey_;
};

}  // namespace qylvane
