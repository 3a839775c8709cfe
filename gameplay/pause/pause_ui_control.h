// The normal mode's pause screen: its card shows the level's illustration with the song's name and
// artist, and it pauses, resumes and skips the normal-mode run.
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "gameplay/pause/pause_screen_control.h"

namespace engine {
class Text;
}

namespace qylvane {

class AddressableImageLoader;
class NormalModeInLevelController;

class PauseUIControl : public PauseScreenControl {
 public:
  engine::Ref<NormalModeInLevelController> normalModeInLevelController;
  engine::Ref<AddressableImageLoader> illustrationLoader;
  engine::Ref<engine::Text> musicNameText;
  engine::Ref<engine::Text> artistNameText;

  // The card's image (an empty key leaves it blank), the song's name and its artist.
  void SetInfo(const std::string& illustrationId, const std::string& songName, const std::string& artist);

 protected:
  PausableRun* Run() const override;
};

}  // namespace qylvane
