// One play started directly from the command line: the screen that starts the level (it makes the
// normal-mode controller from its template and hands it the parameters, as the song selection's
// loader does) and the screen that receives it (a stand-in "LevelSelect" that collects the result once
// and writes the report). Exit status: 0 after a finished run, 1 when the run could not be played or
// its files not written, 2 for bad options.
#pragma once

#include <functional>

#include "app/play_options.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace qylvane {
class LevelInformation;
}

namespace qylvane::app {

int RunPlay(const PlayOptions& options);

// Stands in for the pause screen until it exists: a run that the mode paused because the app lost the
// focus or went to the background resumes, through the clock's countdown, once the app is back, so
// that the play never stays frozen.
class PausedRunResumer : public engine::Behaviour {
 public:
  // The level whose clock is watched, set once the level scene exists.
  engine::Ref<LevelInformation> level;
  // The pause screen's resume call.
  std::function<void()> resume;

 protected:
  void OnApplicationFocus(bool hasFocus) override { focused_ = hasFocus; }
  void OnApplicationPause(bool paused) override { inBackground_ = paused; }
  void Update() override;

 private:
  bool focused_ = true;
  bool inBackground_ = false;
};

}  // namespace qylvane::app
