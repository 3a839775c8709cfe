/*
 * Presents a finished play as a chain of routines. StartLevelOver clears the shared state and
 * starts LevelOver, which shows the result and waits until drops are published; it then starts
 * Drops, which ends by running ExtraDataRun. Beside that chain, StartDot runs Dot when the upload
 * is answered, and Dot publishes the answer's drops, while PublishUnlessAnswered publishes the
 * upload's own when no answer came. Displays made here are held as Refs and fetched again after a
 * wait, since they may be destroyed meanwhile.
 */
#include "songselect/results/after_play_presentation.h"

#include <utility>

#include "core/app/game_manager.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "songselect/panel/song_panel_hooks.h"
#include "ui/kit/bound.h"
#include "ui/toasts/toast_control.h"

namespace qylvane {

namespace {

struct ProcessorRegistry {
  std::vector<engine::Ref<ExtraDataProcessor>> processors;
};

ProcessorRegistry& Registry() { return engine::Runtime::Current().Get<ProcessorRegistry>(); }

template <class T>
T* Make(const char* key, engine::GameObject* parent) {
  engine::GameObject* made = engine::Instantiate(key, parent);
  T* control = made ? made->GetComponent<T>() : nullptr;
  if (!control) engine::Log::Error(std::string("The after-play presentation cannot make ") + key);
  return control;
}

}  // namespace

void AfterPlayPresentation::AddExtraDataProcessor(ExtraDataProcessor& processor) {
  Registry().processors.emplace_back(&processor);
}

AfterPlayProcessing::Presentation AfterPlayPresentation::Callbacks() {
  AfterPlayProcessing::Presentation presentation;
  presentation.nothingRecorded = kit::Bound(*this, [](AfterPlayPresentation& self) {
    if (self.host.uiAppear) self.host.uiAppear();
    SongPanelHooks::Current().BannerStatus(true);
  });
  presentation.levelOver = kit::Bound(*this, &AfterPlayPresentation::StartLevelOver);
  presentation.upload.granted = kit::Bound(*this, &AfterPlayPresentation::StartDot);
  presentation.upload.dropsDecided = kit::Bound(
      *this, [](AfterPlayPresentation& self, std::vector<OwnedItemInfo> items, std::vector<ExtraData> extra) {
        // The answer's own drops are published by the dot routine; these count only when no answer came.
        self.StartRoutine(self.PublishUnlessAnswered(std::move(items), std::move(extra)), "PublishUnlessAnswered");
      });
  return presentation;
}

bool AfterPlayPresentation::Touching() {
  for (const engine::Touch& touch : engine::Runtime::Current().Get<engine::Input>().Touches()) {
    if (touch.InProgress()) return true;
  }
  return false;
}

void AfterPlayPresentation::Publish(std::vector<OwnedItemInfo> items, std::vector<ExtraData> extra) {
  dropItems = std::move(items);
  extraData = std::move(extra);
}

engine::Routine AfterPlayPresentation::PublishUnlessAnswered(std::vector<OwnedItemInfo> items,
                                                             std::vector<ExtraData> extra) {
  // Waits a frame so that an answer arriving in the same frame can set answered_ first, whichever
  // callback is called before the other.
  co_await engine::NextFrame();
  if (!answered_) Publish(std::move(items), std::move(extra));
}

void AfterPlayPresentation::StartLevelOver(const std::string& lastResultJson, std::shared_ptr<Level> newLevel) {
  if (levelOver_.IsRunning()) StopRoutine(levelOver_);
  answered_ = false;
  waitAnime = false;
  // Has to be empty before LevelOver runs: drops left from the play before would satisfy its last
  // wait at once.
  dropItems.reset();
  extraData.reset();
  levelOver_ = StartRoutine(LevelOver(lastResultJson, std::move(newLevel)), "LevelOver");
}

engine::Routine AfterPlayPresentation::LevelOver(std::string lastResultJson, std::shared_ptr<Level> newLevel) {
  // The lock is a local of the routine, so input stays held across the waits until the routine
  // ends or is stopped.
  kit::InputLock lock = kit::InputLock::Take();
  stage_ = Stage::LevelOver;
  co_await engine::WaitSeconds(kLevelOverLead);
  if (SongInfoControl* panel = songPanel.Get()) {
    if (panel->SetLastResult(lastResultJson, true, std::move(newLevel))) {
      engine::Ref<SongInfoControl> shown = panel;
      double waited = 0;
      while (shown && shown->RefreshBestAnimRunning() && waited < kRefreshBound) {
        co_await engine::NextFrame();
        waited += engine::Time::Current().deltaTime();
      }
    }
  }
  co_await engine::WaitSeconds(kAfterLastResult);
  {
    // Holds while a dot change is on show. If the answer has not come yet, waitAnime is still
    // false and this passes; the wait for dropItems below then holds the routine.
    engine::WaitUntil shown([this] { return !waitAnime; });
    co_await shown;
  }
  const std::shared_ptr<Level> selected = host.selectedLevel ? host.selectedLevel() : nullptr;
  if (selected) {
    if (host.refreshTile) host.refreshTile(*selected);
    if (SongInfoControl* panel = songPanel.Get()) panel->RefreshProgressDisplay(*selected);
  }
  {
    // Set by the dot routine or the upload's give-up path; a screen left on a failed request never
    // sets it, and takes this routine with it.
    engine::WaitUntil decided([this] { return dropItems.has_value(); });
    co_await decided;
  }
  // Started, not awaited, so LevelOver can end and give up its input lock while the reveal goes
  // on.
  StartRoutine(Drops(), "Drops");
  if (host.uiAppear) host.uiAppear();
  SongPanelHooks::Current().BannerStatus(true);
}

void AfterPlayPresentation::StopLevelOverAnim() {
  // Once LevelOver has ended there is nothing to cut short: Drops runs as a routine of its own and
  // is left alone.
  if (!levelOver_.IsRunning()) return;
  StopRoutine(levelOver_);
  stage_ = Stage::Stopped;
  if (host.uiAppear) host.uiAppear();
  // Nothing else of this play is presented: the screen is left as after a presentation.
  SongPanelHooks::Current().BannerStatus(true);
  ToastControl::SetAllowShowToast(true);
}

void AfterPlayPresentation::StartDot(const AfterPlayResult& answer) {
  answered_ = true;
  StartRoutine(Dot(answer), "Dot");
}

engine::Routine AfterPlayPresentation::Dot(AfterPlayResult answer) {
  if (answer.deltaDot == 0) {
    Publish(answer.dropedItems, answer.extraData);
    co_return;
  }
  // Raised before the first wait, so a LevelOver that gets to its check meanwhile stays behind the
  // dot display.
  waitAnime = true;
  co_await engine::WaitSeconds(kDotLead);
  if (answer.deltaDot < 0) {
    DotFullControl* full = Make<DotFullControl>(DotFullControl::kTemplateKey, displayParent.Get());
    dotFull_ = full;
    if (full) full->SetDot(answer.newDot);
    co_await engine::WaitSeconds(kLossPublish);
    Publish(answer.dropedItems, answer.extraData);
    waitAnime = false;
    bool touched = false;
    // A touch within five seconds ends the wait, and bar and bubble go together. With none, the
    // bubble goes first and the bar stays until the next touch.
    for (double left = kTouchWindow; left > 0; left -= GameManager::DeltaTime()) {
      if (Touching()) {
        touched = true;
        break;
      }
      co_await engine::NextFrame();
    }
    if (!touched) {
      if (DotFullControl* shown = dotFull_.Get()) shown->HideBubble();
      engine::WaitUntil touch([] { return Touching(); });
      co_await touch;
    }
    if (DotFullControl* shown = dotFull_.Get()) {
      shown->HideBar();
      shown->HideBubble();
    }
    co_return;
  }
  DotControl* gain = Make<DotControl>(DotControl::kTemplateKey, displayParent.Get());
  dot_ = gain;
  if (gain) {
    // Starts from the total before the play: with a newDot of 120 and a deltaDot of 20, it is
    // given 100 and then 20 to add.
    gain->SetDot(answer.newDot - answer.deltaDot);
    gain->PreAddDot(answer.deltaDot);
    gain->SetState(1);
  }
  co_await engine::WaitSeconds(kGainAnime);
  if (DotControl* shown = dot_.Get()) shown->StartGetDotAnime();
  co_await engine::WaitSeconds(kGainPublish);
  // Comes 2.0 + 0.6 + 1.5 = 4.1 seconds after the routine starts and lets LevelOver go on to the
  // reveal; the touch awaited below only closes the display.
  Publish(answer.dropedItems, answer.extraData);
  waitAnime = false;
  engine::WaitUntil touch([] { return Touching(); });
  co_await touch;
  if (DotControl* shown = dot_.Get()) shown->SetState(0);
}

engine::Routine AfterPlayPresentation::Drops() {
  stage_ = Stage::Drops;
  if (dropItems && !dropItems->empty()) {
    {
      kit::InputLock lock = kit::InputLock::Take();
      co_await engine::WaitSeconds(kDropLock);
    }
    DropCollectionControl* made = Make<DropCollectionControl>(DropCollectionControl::kTemplateKey, nullptr);
    reveal_ = made;
    if (made) {
      std::vector<std::string> ids;
      for (const OwnedItemInfo& item : *dropItems) ids.push_back(item.itemAssetId);
      made->SetDrops(ids);
    }
    if (host.setLowpass) host.setLowpass(0.5f);
    double finishedFor = 0;
    // Ends when the reveal is destroyed and the Ref turns empty; if none was made, the loop is
    // skipped. The bound counts only time in which finished() is true, so the player may take any
    // time over the cards.
    while (DropCollectionControl* shown = reveal_.Get()) {
      if (shown->finished()) {
        finishedFor += engine::Time::Current().deltaTime();
        if (finishedFor > kRevealGoneBound) {
          engine::Log::Warning("The drop reveal did not go after its last card; it is removed");
          engine::Destroy(&shown->gameObject());
          break;
        }
      }
      co_await engine::NextFrame();
    }
    if (host.setLowpass) host.setLowpass(1.0f);
  }
  co_await ExtraDataRun();
}

engine::Routine AfterPlayPresentation::ExtraDataRun() {
  stage_ = Stage::ExtraData;
  auto& processors = Registry().processors;
  // The registry outlives scenes, so handlers destroyed with theirs are dropped first.
  std::erase_if(processors, [](const engine::Ref<ExtraDataProcessor>& p) { return !p; });
  const std::vector<ExtraData> entries = extraData.value_or(std::vector<ExtraData>{});
  // Both lists are walked as copies, because a handler may be added or new data published during
  // the waits, which would upset a loop over the originals.
  const std::vector<engine::Ref<ExtraDataProcessor>> registered = processors;
  for (const ExtraData& entry : entries) {
    for (const engine::Ref<ExtraDataProcessor>& ref : registered) {
      ExtraDataProcessor* processor = ref.Get();
      // Every live handler of the entry's type gets its turn, one after another; one registered
      // twice runs twice.
      if (!processor || processor->type != entry.type) continue;
      // Process takes no arguments, so the data has to be in place before it starts.
      processor->data = entry.data;
      const engine::RoutineHandle run = processor->StartRoutine(processor->Process(), "Process");
      double waited = 0;
      while (run.IsRunning() && waited < kProcessorBound) {
        co_await engine::NextFrame();
        waited += engine::Time::Current().deltaTime();
      }
      if (run.IsRunning()) {
        engine::Log::Warning("The extra-data handler of " + entry.type + " did not finish; the presentation goes on");
        if (ExtraDataProcessor* late = ref.Get()) late->StopRoutine(run);
      }
    }
  }
  // Reached even with no drops and no extra data, so a run that gets this far allows toasts again
  // in either case.
  ToastControl::SetAllowShowToast(true);
  stage_ = Stage::Done;
}

}  // namespace qylvane
