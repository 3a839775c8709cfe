/*
 * Hands the call straight to the static `BottomBar::InvokeBack`, keeping no state here.
 */
#include "ui/behaviours/back_invoker.h"

#include "ui/navigation/bottom_bar.h"

namespace qylvane::behaviours {

void BackInvoker::InvokeBack() { BottomBar::InvokeBack(); }

}  // namespace qylvane::behaviours
