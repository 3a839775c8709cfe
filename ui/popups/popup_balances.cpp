/*
 * Fetches the PopupBalances service that belongs to the current engine runtime.
 */
#include "ui/popups/popup_balances.h"

#include "engine/core/runtime.h"

namespace qylvane {

PopupBalances& PopupBalances::Current() { return engine::Runtime::Current().Get<PopupBalances>(); }

}  // namespace qylvane
