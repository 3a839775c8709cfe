// What the song selection does with a normal-mode run when it is entered again after the play: scores
// it into a LastResult, merges the best score into the level, learns the audio offset, uploads the run
// ("after_play") and stores the LastResult under the chart id and the user id, then starts the
// level-over presentation. An abandoned or auto-played run records nothing. The presentation itself is
// the screen's: it comes in as callbacks, each of which may be empty.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/catalogue/level.h"
#include "core/save/last_result.h"
#include "gameplay/modes/inside_level_result.h"
#include "songselect/results/after_play_upload.h"

namespace qylvane {

class AfterPlayProcessing {
 public:
  struct Presentation {
    // Nothing was recorded (the run was left from the pause screen, or auto-played): toasts are allowed
    // again already; the screen starts the main menu's appear events and shows the banners.
    std::function<void()> nothingRecorded;
    // The level-over presentation with the stored JSON text, and the level when its best rate rose
    // (else null).
    std::function<void(const std::string& lastResultJson, std::shared_ptr<Level> rateRoseOn)> levelOver;
    // From the upload (see AfterPlayUpload::Listener).
    AfterPlayUpload::Listener upload;
  };

  // What was recorded of a run.
  struct Recorded {
    float rawRate = 0.0f;
    LastResult lastResult;
    std::string lastResultJson;
    // Level::SetBestScore's bits.
    int bestScoreBits = 0;
  };

  // None when the run records nothing. The upload's answer arrives later, on the main thread.
  static std::optional<Recorded> Process(const InsideLevelResult& result, Presentation presentation);
};

}  // namespace qylvane
