/*
 * Resolves `target` anew at each call, so the setter holds no reference to the control it
 * switches.
 */
#include "ui/behaviours/element_visible_setter.h"

#include "ui/behaviours/element_visible_control.h"

namespace qylvane::behaviours {

void ElementVisibleSetter::SetAsVisible() { ElementVisibleControl::SetVisible(target, true); }

void ElementVisibleSetter::SetAsInvisible() { ElementVisibleControl::SetVisible(target, false); }

}  // namespace qylvane::behaviours
