/*
 * Turns a challenge level into a parsed chart and passes it to the mode controller, stopping at
 * the first failure. The routine takes the text handle, waits until its load has settled, reads
 * the chart, gives the handle back and only then hands over the run's parameters. Each early exit
 * goes through the same fail step, which logs the chart key and tells the caller.
 */
#include "songselect/challenge/challenge_level_start.h"

#include <utility>

#include "core/assets/asset_store.h"
#include "engine/assets/text_asset.h"
#include "engine/core/log.h"
#include "gameplay/judge/in_level_settings.h"
#include "songselect/level/chart_text_hold.h"

namespace qylvane {

namespace {

// A text this short holds no chart ("{}" at most).
constexpr size_t kShortestChart = 2;

}  // namespace

engine::Routine ChallengeLevelStart::LoadLevel(ChallengeLevelInfo level,
                                               engine::Ref<ChallengeInLevelController> controller,
                                               FailedCallback onFailed) {
  const std::string key = ChartKey(level);
  // The captured references point into the coroutine frame, so they stay valid across the wait
  // below.
  auto fail = [&onFailed, &key](const std::string& why) {
    engine::Log::Error("LoadLevel: challenge chart `" + key + "` is not playable: " + why);
    if (onFailed) onFailed(false);
  };
  ChartTextHold text;
  // A key held under another type comes back as a failed handle, logged by the store.
  text.Hold(AssetStore::Current().Get<engine::TextAsset>(key));
  if (!text.Held()) {
    fail("no such text");
    co_return;
  }
  if (!text.Text().IsReadyOrFailed()) {
    engine::WaitUntil prepared = text.Text().WaitForPrepare();
    co_await prepared;
  }
  const std::shared_ptr<engine::TextAsset> asset = text.Text().Obj();
  // The test is strictly greater: "{}" has 2 bytes and is reported as empty without being parsed.
  engine::Result<InLevel::Chart> chart = asset && asset->bytes.size() > kShortestChart
                                             ? text.ReadChart()
                                             : engine::Result<InLevel::Chart>(engine::Error("the text is empty"));
  if (!chart) {
    fail(chart.error());
    text.Release(true);
    co_return;
  }
  text.Release(false);
  // Checked after the wait, not at the start, because the controller can go away while the text
  // loads.
  if (!controller) {
    fail("the mode controller is gone");
    co_return;
  }
  controller->SetInsideLevelParams(
      InsideLevelParams(ChallengeInLevelController::kGameplayId, nullptr, 0, std::move(chart).value(),
                        InLevelSettings::JudgeDataList().at(0), MusicId(level)),
      level);
}

}  // namespace qylvane
