// The one step between a chosen chart and the level scene: reads the chart text of the chosen
// difficulty into its record, asks the game server for a gameplay id ("game_start"), picks the judge
// windows of the difficulty class and hands all of it to the mode controller the caller created. It
// neither creates the controller nor switches the scene; the caller starts it, waits for it to end, and
// tells success from failure only by whether `onFailed` was called.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "core/catalogue/level.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "gameplay/modes/in_level_controller.h"
#include "online/server/resp.h"

namespace qylvane {

class LevelStart {
 public:
  // true: the server refused and the request layer has already shown its own window, so the caller
  // shows nothing more; false: any other failure, which the caller tells the player itself.
  using FailedCallback = std::function<void(bool refusedByServer)>;

  // What the gameplay-id cell holds once the server refused.
  static constexpr std::string_view kRefusalMarker = "!!!!";

  // A frame-stepped routine; `onFailed` (may be empty) is called exactly once on failure and never on
  // success. The chart text handle is released exactly once on every path, the routine being stopped
  // half-way included; only a chart that cannot be used drops the downloaded copy with it. On success
  // the controller holds a new InsideLevelParams and the songs' low-pass filter is open (1.0).
  static engine::Routine LoadLevel(std::shared_ptr<Level> level, int32_t difficultyIndex,
                                   engine::Ref<InLevelController> controller, FailedCallback onFailed);

  // Failures the request layer answers with a window of its own (signed out, refused, maintenance).
  static bool ShownByRequestLayer(const server_reply::ErrorResult& error);
};

}  // namespace qylvane
