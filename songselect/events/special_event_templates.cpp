/*
 * Registers the event templates by key; this must run before SpecialEventControl::Init, which
 * instantiates processors from those keys.
 */
#include "songselect/events/special_event_templates.h"

#include "songselect/events/d00136_event.h"
#include "songselect/events/d00137_event.h"
#include "songselect/events/d00137_level_controller.h"

namespace qylvane {

void SpecialEventTemplates::Register() {
  D00136Event::Register();
  D00137LevelController::Register();
  D00137Event::Register();
}

}  // namespace qylvane
