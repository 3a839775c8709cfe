// The challenge mode's pause screen: its card shows the challenge level's short title on its badge and
// the level's name, and it pauses, resumes and skips the challenge run. The challenge controller hands
// itself over as its run (it must be a PausableRun).
#pragma once

#include <cstdint>

#include "engine/core/ref.h"
#include "gameplay/pause/pause_screen_control.h"

namespace engine {
class Text;
}

namespace qylvane {

class ChallengeLevelTable;
class InLevelController;

class ChallengePauseUIControl : public PauseScreenControl {
 public:
  engine::Ref<InLevelController> challengeInLevelController;
  // The badge's title (the level's short title) and the level's name.
  engine::Ref<engine::Text> iconTitleText;
  engine::Ref<engine::Text> levelNameText;

  // The level `levelId` of `table`: its short title and its localised name; a level the table does not
  // hold leaves both empty.
  void SetInfo(int32_t levelId, const ChallengeLevelTable& table);

 protected:
  PausableRun* Run() const override;
};

}  // namespace qylvane
