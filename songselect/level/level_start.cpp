/*
 * Runs as a chain of early exits: find the difficulty, load and parse its text, get a gameplay id,
 * then fill in the controller. Each exit reports through the same small lambda before it returns.
 * The text is given back as soon as it is parsed, so it is not held while the server answers. The
 * server's two callbacks meet the routine in one shared cell, which the routine polls.
 */
#include "songselect/level/level_start.h"

#include <optional>
#include <string>
#include <utility>

#include "core/assets/asset_store.h"
#include "core/audio/music_category.h"
#include "engine/assets/text_asset.h"
#include "engine/core/log.h"
#include "gameplay/chart/chart.h"
#include "gameplay/judge/in_level_settings.h"
#include "online/server/qylvane_server.h"
#include "songselect/level/chart_text_hold.h"

namespace qylvane {

namespace {

// Shared with the "game_start" callbacks, which may arrive after the routine was stopped.
struct GameplayIdCell {
  // Unset means no answer yet, an empty string a plain failure, the refusal marker a refusal
  // already shown, and other text the id itself.
  std::optional<std::string> id;
};

std::shared_ptr<LevelDifference> DifficultyOf(const std::shared_ptr<Level>& level, int32_t index) {
  if (!level || index < 0 || static_cast<size_t>(index) >= level->chartInfos.size()) return nullptr;
  return level->chartInfos[static_cast<size_t>(index)];
}

}  // namespace

// Codes from a JSON body are negative and HTTP statuses positive, so -403 and 403 both count.
bool LevelStart::ShownByRequestLayer(const server_reply::ErrorResult& error) {
  // A failure body that is JSON carries its own code; the status still tells what the layer showed.
  const bool code = error.code == -401 || error.code == -403 || error.code == -503;
  const bool status = error.status == 401 || error.status == 403 || error.status == 503;
  return code || status;
}

engine::Routine LevelStart::LoadLevel(std::shared_ptr<Level> level, int32_t difficultyIndex,
                                      engine::Ref<InLevelController> controller, FailedCallback onFailed) {
  auto fail = [&onFailed](bool refusedByServer) {
    if (onFailed) onFailed(refusedByServer);
  };
  std::shared_ptr<LevelDifference> difficulty = DifficultyOf(level, difficultyIndex);
  if (!difficulty) {
    engine::Log::Error("LoadLevel: difficulty " + std::to_string(difficultyIndex) + " is not one of the level's");
    fail(false);
    co_return;
  }
  const std::string chartId = difficulty->chartInfo->id;

  ChartTextHold text;
  // A key held under another type comes back as a failed handle, logged by the store.
  text.Hold(AssetStore::Current().Get<engine::TextAsset>(chartId));
  if (!text.Held()) {
    fail(false);
    co_return;
  }
  if (!text.Text().IsReadyOrFailed()) {
    engine::WaitUntil prepared = text.Text().WaitForPrepare();
    co_await prepared;
  }
  engine::Result<InLevel::Chart> chart = text.ReadChart();
  if (!chart) {
    engine::Log::Error("LoadLevel: chart `" + chartId + "` is not playable: " + chart.error());
    fail(false);
    // The explicit release is what asks for the copy to be dropped; leaving it to the destructor
    // would keep the unusable copy.
    text.Release(true);
    co_return;
  }
  text.Release(false);

  auto cell = std::make_shared<GameplayIdCell>();
  // Each callback owns a share of the cell and touches nothing of the routine's own, so a late
  // answer writes to live memory.
  QylvaneServer::GameStart([cell](const std::string& id) { cell->id = id; },
                           [cell](const server_reply::ErrorResult& error) {
                             cell->id = std::string(ShownByRequestLayer(error) ? kRefusalMarker : "");
                           });
  engine::WaitUntil answered([cell] { return cell->id.has_value(); });
  co_await answered;
  const std::string gameplayId = *cell->id;
  if (gameplayId.empty() || gameplayId == kRefusalMarker) {
    fail(gameplayId == kRefusalMarker);
    co_return;
  }
  // Checked only here because the controller may have been destroyed during the waits above.
  if (!controller) {
    engine::Log::Error("LoadLevel: the mode controller is gone");
    fail(false);
    co_return;
  }

  const JudgeData& judge = InLevelSettings::JudgeDataFor(difficulty->chartInfo->level);
  controller->SetInsideLevelParams(
      InsideLevelParams(gameplayId, level, difficultyIndex, std::move(chart).value(), judge, std::nullopt));
  MusicCategory::SetLowpass(1.0f);
}

}  // namespace qylvane
