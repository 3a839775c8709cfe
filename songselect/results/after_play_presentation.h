// What the song selection shows of a play while its result is uploaded: the level-over routine (the song
// panel's last result and new best), the dot gain beside it, the reveal of the dropped items one card at
// a time, and last the handlers of the answer's extra data. The routines meet only through `waitAnime`,
// `dropItems` and `extraData`. Input is held from the start of the level-over routine to its end and for
// the second before the reveal. Every wait on scene data (a refresh, a reveal that should destroy
// itself, a handler that should call Over) is bounded, so a faulty one never holds the presentation with
// toasts forbidden. Callbacks() gives AfterPlayProcessing the presentation it starts.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue/level.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "online/payment/owned_item_info.h"
#include "online/server/command_results.h"
#include "songselect/panel/song_info_control.h"
#include "songselect/results/after_play_processing.h"
#include "songselect/results/dot_control.h"
#include "songselect/results/drop_collection_control.h"
#include "songselect/results/extra_data_processor.h"
#include "ui/kit/input_lock.h"

namespace qylvane {

class AfterPlayPresentation : public engine::Behaviour {
 public:
  static constexpr double kLevelOverLead = 1.2;
  static constexpr double kAfterLastResult = 0.8;
  static constexpr double kDotLead = 2.0;
  static constexpr double kLossPublish = 1.35;
  static constexpr double kGainAnime = 0.6;
  static constexpr double kGainPublish = 1.5;
  static constexpr double kTouchWindow = 5.0;
  static constexpr double kDropLock = 1.0;
  // Bounds of the waits on scene data.
  static constexpr double kRefreshBound = 10.0;
  static constexpr double kRevealGoneBound = 2.0;
  static constexpr double kProcessorBound = 30.0;

  enum class Stage { Idle, LevelOver, Drops, ExtraData, Done, Stopped };

  struct Host {
    std::function<void(float)> setLowpass;
    // The song selection's selected level, whose tile ring and panel ring are redrawn.
    std::function<std::shared_ptr<Level>()> selectedLevel;
    std::function<void(const Level&)> refreshTile;
    // The main menu's appear events.
    std::function<void()> uiAppear;
  };
  Host host;
  engine::Ref<SongInfoControl> songPanel;
  // Where the dot displays are made (the song panel's parent).
  engine::Ref<engine::GameObject> displayParent;

  bool waitAnime = false;
  std::optional<std::vector<OwnedItemInfo>> dropItems;
  std::optional<std::vector<ExtraData>> extraData;

  // Appends to the registry that outlives scenes; no check for duplicates.
  static void AddExtraDataProcessor(ExtraDataProcessor& processor);

  // The presentation AfterPlayProcessing::Process starts, bound to this component.
  AfterPlayProcessing::Presentation Callbacks();

  void StartLevelOver(const std::string& lastResultJson, std::shared_ptr<Level> newLevel);
  // Called by the song panel when it cuts its refresh short: input is released, the banners shown and
  // toasts allowed again; the drops and extra data of this play are not presented.
  void StopLevelOverAnim();
  void StartDot(const AfterPlayResult& answer);
  // The drops and extra data to present (the dot routine's, or the upload's give-up path).
  void Publish(std::vector<OwnedItemInfo> items, std::vector<ExtraData> extra);

  Stage stage() const { return stage_; }
  bool levelOverRunning() const { return levelOver_.IsRunning(); }
  DotControl* dot() const { return dot_.Get(); }
  DotFullControl* dotFull() const { return dotFull_.Get(); }
  DropCollectionControl* reveal() const { return reveal_.Get(); }

 private:
  engine::Routine LevelOver(std::string lastResultJson, std::shared_ptr<Level> newLevel);
  engine::Routine Dot(AfterPlayResult answer);
  engine::Routine Drops();
  engine::Routine ExtraDataRun();
  engine::Routine PublishUnlessAnswered(std::vector<OwnedItemInfo> items, std::vector<ExtraData> extra);
  static bool Touching();

  Stage stage_ = Stage::Idle;
  engine::RoutineHandle levelOver_;
  bool answered_ = false;
  engine::Ref<DotControl> dot_;
  engine::Ref<DotFullControl> dotFull_;
  engine::Ref<DropCollectionControl> reveal_;
};

}  // namespace qylvane
