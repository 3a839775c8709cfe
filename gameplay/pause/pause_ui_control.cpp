/*
 * Fills the pause card with a level's picture, song name and artist, and names the run that the
 * shared pause screen works on.
 */
#include "gameplay/pause/pause_ui_control.h"

#include "core/assets/addressable_image_loader.h"
#include "engine/ui/text.h"
#include "gameplay/modes/normal_mode_in_level_controller.h"

namespace qylvane {

void PauseUIControl::SetInfo(const std::string& illustrationId, const std::string& songName,
                             const std::string& artist) {
  // An empty id never reaches the loader, so a code set by an earlier call stays in place.
  if (AddressableImageLoader* loader = illustrationLoader.Get(); loader && !illustrationId.empty())
    loader->SetCode(illustrationId);
  if (engine::Text* text = musicNameText.Get()) text->SetText(songName);
  if (engine::Text* text = artistNameText.Get()) text->SetText(artist);
}

PausableRun* PauseUIControl::Run() const { return normalModeInLevelController.Get(); }

}  // namespace qylvane
