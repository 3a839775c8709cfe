/*
 * Records a finished run, then starts its upload and its presentation. Process builds the last
 * result first, because the best score, the upload and the saved copy are all made from it; the
 * upload is started before the level-over presentation. Runs that are skipped, played by autoplay
 * or without a level or difficulty leave early with nullopt, after allowing toasts and telling the
 * presentation.
 */
#include "songselect/results/after_play_processing.h"

#include <utility>

#include "core/app/game_manager.h"
#include "core/catalogue/level_control.h"
#include "core/save/chosen_mods.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "online/server/qylvane_server.h"
#include "online/session/session_hooks.h"
#include "songselect/results/after_play_score.h"
#include "songselect/results/auto_offset_learner.h"
#include "songselect/results/last_result_store.h"
#include "ui/toasts/toast_control.h"

namespace qylvane {

namespace {

std::string UserId() {
  const User* user = SessionHooks::Current().User();
  return user ? user->_id : std::string();
}

int32_t LevelSerial(const Level& level) {
  GameManager* root = GameManager::Instance();
  // Without a game manager or its level control, -1 stands for no serial, and the upload is still
  // started with it.
  if (!root || !root->levelControl) return -1;
  return root->levelControl->GetLevelSerialById(level.id);
}

std::string LocalNowText() {
  return AfterPlayScore::DateText(engine::Runtime::Current().Get<engine::Time>().wallClock().LocalNow());
}

}  // namespace

std::optional<AfterPlayProcessing::Recorded> AfterPlayProcessing::Process(const InsideLevelResult& result,
                                                                          Presentation presentation) {
  if (result.skip || ChosenMods::AutoPlay()) {
    // No level-over routine will follow to allow toasts at its end, so it is done here.
    ToastControl::SetAllowShowToast(true);
    if (presentation.nothingRecorded) presentation.nothingRecorded();
    return std::nullopt;
  }
  if (!result.level || !result.chartInfo) {
    // Only a normal-mode run comes back here, and it always names its level and difficulty.
    engine::Log::Error("After play: the run names no level or difficulty; nothing is recorded");
    ToastControl::SetAllowShowToast(true);
    if (presentation.nothingRecorded) presentation.nothingRecorded();
    return std::nullopt;
  }
  const ChartInfo& chart = *result.chartInfo->chartInfo;
  const std::string userId = UserId();

  Recorded recorded;
  recorded.rawRate = AfterPlayScore::RawRate(result);
  recorded.lastResult = AfterPlayScore::BuildLastResult(result, recorded.rawRate, LocalNowText());
  recorded.bestScoreBits = result.level->SetBestScore(AfterPlayScore::BuildBestScore(recorded.lastResult, chart.level));
  AutoOffsetLearner::Apply(userId, recorded.rawRate, result.judgeCount);
  // Only the upload member is moved out, so presentation.levelOver can still be called below.
  AfterPlayUpload::Start(QylvaneServer::BuildResultParams(result, recorded.lastResult), LevelSerial(*result.level),
                         std::move(presentation.upload));
  recorded.lastResultJson = LastResultStore::Save(chart.id, userId, recorded.lastResult);
  if (presentation.levelOver) {
    // The bits are a mask: the level goes along only if the rate bit is among them, whatever else
    // is set; otherwise the callback gets null.
    const bool rateRose = (recorded.bestScoreBits & Level::kRateImproved) != 0;
    presentation.levelOver(recorded.lastResultJson, rateRose ? result.level : nullptr);
  }
  return recorded;
}

}  // namespace qylvane
