/*
 * Fetches the one hooks object that the engine's runtime holds.
 */
#include "songselect/panel/song_panel_hooks.h"

#include "engine/core/runtime.h"

namespace qylvane {

SongPanelHooks& SongPanelHooks::Current() { return engine::Runtime::Current().Get<SongPanelHooks>(); }

}  // namespace qylvane
