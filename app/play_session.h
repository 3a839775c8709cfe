// One play started directly from the command line: the screen that starts the level (it makes the
// normal-mode controller from its template and hands it the parameters, as the song selection's
// loader does) and the screen that receives it (a stand-in "LevelSelect" that collects the result once
// and writes the report). Exit status: 0 after a finished run, 1 when the run could not be played (its
// song among it: then no result is printed or written) or its files not written, 2 for bad options. A run that the
// app's losing the focus paused waits on its pause screen until the player resumes it there (a pull-up or the back
// key), as in the game.
#pragma once

#include "app/play_options.h"

namespace qylvane::app {

int RunPlay(const PlayOptions& options);

}  // namespace qylvane::app
