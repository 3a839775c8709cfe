/*
 * Stores the callback before the mark, since SceneStart waits for the mark and then takes the
 * callback.
 */
#include "songselect/discs/disc_select_predicator.h"

#include <utility>

#include "songselect/discs/disc_select_control.h"

namespace qylvane {

void DiscSelectPredicator::OnWaitForPrepare(std::function<void()> prepared) {
  DiscSelectControl::SetPlayIntro(std::move(prepared));
  DiscSelectControl::SetFromMainMenu(true);
}

}  // namespace qylvane
