/*
 * Fills the challenge card's two texts from the level table and tells the shared pause screen
 * which run it drives.
 */
#include "gameplay/pause/challenge_pause_ui_control.h"

#include <string>

#include "core/catalogue/challenge_level_table.h"
#include "core/text/multi_language_service.h"
#include "engine/ui/text.h"
#include "gameplay/modes/in_level_controller.h"
#include "gameplay/pause/pausable_run.h"

namespace qylvane {

void ChallengePauseUIControl::SetInfo(int32_t levelId, const ChallengeLevelTable& table) {
  const ChallengeLevelInfo* level = table.GetLevelById(levelId);
  if (engine::Text* text = iconTitleText.Get()) text->SetText(level ? table.GetLitTitle(levelId) : std::string());
  if (engine::Text* text = levelNameText.Get())
    text->SetText(level ? MultiLanguageService::GetLocaleText(level->name) : std::string());
}

PausableRun* ChallengePauseUIControl::Run() const {
  // An unset controller, or one that is not a PausableRun, gives null; Apply then skips the calls
  // on the run.
  return dynamic_cast<PausableRun*>(challengeInLevelController.Get());
}

}  // namespace qylvane
