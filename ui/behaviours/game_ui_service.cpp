/*
 * Passes the call to the bottom bar's static switch, keeping no state.
 */
#include "ui/behaviours/game_ui_service.h"

#include "ui/navigation/bottom_bar.h"

namespace qylvane::behaviours {

void GameUIService::SetBackButtonShow(bool show) { BottomBar::SetBackButtonShow(show); }

}  // namespace qylvane::behaviours
