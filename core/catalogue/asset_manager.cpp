/*
 * Loads the catalogue text in a routine, parses it and spreads the result over the services and
 * the level model. A good read goes through Apply, which fills the asset store and the hints
 * first, then joins levels to music, illustration and chart records by id, and gives the finished
 * list to a LevelControl. A bad load or parse goes to OnLoadFailed, whose popup can start the
 * routine again. The model's records point into the one shared AssetList rather than being copied.
 */
#include "core/catalogue/asset_manager.h"

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/app/app_hooks.h"
#include "core/assets/asset_store.h"
#include "core/catalogue/challenge_level_hints.h"
#include "core/catalogue/layout_color_table.h"
#include "core/catalogue/level_control.h"
#include "core/catalogue/level_user_hooks.h"
#include "engine/assets/asset_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace qylvane {

namespace {

// Index of the first record of each id; later records of the same id are logged and never used.
template <class Record>
std::unordered_map<std::string, size_t> FirstById(const std::vector<Record>& records, const char* what) {
  // Ids a, b, a give a=0 and b=1: emplace leaves the existing entry alone, so the third record is
  // only logged.
  std::unordered_map<std::string, size_t> index;
  for (size_t i = 0; i < records.size(); ++i) {
    if (!index.emplace(records[i].id, i).second) {
      engine::Log::Warning(std::string("Duplicate ") + what + " id " + records[i].id + " ignored");
    }
  }
  return index;
}

// Shares ownership of the whole catalogue, so a record outlives every holder of the catalogue.
template <class Record>
std::shared_ptr<Record> Share(const std::shared_ptr<AssetList>& list, Record& record) {
  // The aliasing constructor points at the record but counts references on the list. The record
  // sits inside one of the list's vectors, so those must not grow or be reordered once anything
  // has been shared.
  return std::shared_ptr<Record>(list, &record);
}

}  // namespace

engine::Routine AssetManager::LoadAssetList(std::function<void()> onFinished) {
  // The component may be destroyed while the load is awaited; this reference is tested after the
  // wait, before any member is touched.
  engine::Ref<AssetManager> self(this);
  // A load per login: the previous catalogue's handle is given back before the new one is taken.
  handle_.Release();
  // Only the flag is reset: `assetList` keeps the previous catalogue until Apply replaces it, also
  // when this load fails.
  loadAssetListOver = false;
  engine::AssetHandle<engine::TextAsset> handle =
      engine::Runtime::Current().Get<engine::AssetSystem>().provider().LoadAsset<engine::TextAsset>(
          AssetList::kAssetKey);
  // The member copy lets OnDestroy or the next load release the asset; the local one serves the
  // wait condition, which therefore doesn't touch the component.
  handle_ = handle;
  // Named, not a temporary of the co_await expression: this compiler destroys such temporaries twice.
  engine::WaitUntil loaded([handle] { return handle.IsDone(); });
  co_await loaded;
  if (!self) co_return;

  std::shared_ptr<engine::TextAsset> text = handle.Result();
  if (handle.Status() != engine::AsyncStatus::Succeeded || !text) {
    OnLoadFailed(handle.Error(), std::move(onFinished));
    co_return;
  }
  auto read = AssetList::Read(text->bytes);
  if (!read) {
    OnLoadFailed("unreadable catalogue: " + read.error(), std::move(onFinished));
    co_return;
  }
  Apply(std::make_shared<AssetList>(std::move(read).value()));
  // Set after Apply, so that `onFinished` finds both the flag and the whole level model in place.
  loadAssetListOver = true;
  if (onFinished) onFinished();
}

void AssetManager::OnLoadFailed(const std::string& why, std::function<void()> onFinished) {
  engine::Log::Error("Loading " + std::string(AssetList::kAssetKey) + " failed: " + why);
  handle_.Release();
  AppHooks::Current().ShowPopup(
      {"account.loginFailed", "system.networkErrorRetry", "300", true},
      [self = engine::Ref<AssetManager>(this), onFinished = std::move(onFinished)](int result) {
        // Quitting comes before the check of `self`, so a refusal ends the application even if the
        // component has gone meanwhile; a retry needs it alive.
        if (result != 1) {
          AppHooks::Current().Quit();
          return;
        }
        if (!self) return;
        self->StartRoutine(self->LoadAssetList(onFinished), kRoutineName);
      });
}

void AssetManager::Apply(std::shared_ptr<AssetList> list) {
  assetList = list;
  AssetStore::Current().SetResourceReplacements(list->resourceReplacements);
  ChallengeLevelHints::Current().SetAll(list->challengeLevelHints);

  std::map<std::string, engine::Color> colors;
  for (const DifficultyColorInfo& info : list->difficultyColors) {
    if (!colors.emplace(info.difficultyName, info.color).second) {
      engine::Log::Warning("Duplicate difficulty colour " + info.difficultyName + " ignored");
    }
  }

  // Hidden levels: only with a signed-in user, whose appearLevels name what may be seen.
  if (const std::vector<std::string>* appear = LevelUserHooks::Current().AppearLevels()) {
    // An empty list hides every level, while a null one skips this step and leaves the authored
    // types. It has to run before the levels are built below, which copy `appearType`.
    const std::set<std::string> visible(appear->begin(), appear->end());
    for (LevelInfo& info : list->levels) {
      if (!visible.count(info.TrackItemId())) info.appearType = LevelInfo::kHidden;
    }
  }

  const auto musics = FirstById(list->musics, "music");
  const auto illustrations = FirstById(list->illustrations, "illustration");
  const auto charts = FirstById(list->charts, "chart");

  std::vector<std::shared_ptr<Level>> levels;
  std::map<std::string, int32_t> serials;
  for (size_t i = 0; i < list->levels.size(); ++i) {
    LevelInfo& info = list->levels[i];
    // A serial is the catalogue position counted from 1, and a skipped duplicate still uses up its
    // position: ids A, B, A, C give A=1, B=2, C=4.
    if (!serials.emplace(info.id, static_cast<int32_t>(i + 1)).second) {
      engine::Log::Warning("Duplicate level id " + info.id + " ignored");
      continue;
    }
    auto level = std::make_shared<Level>();
    level->id = info.id;
    level->levelInfo = Share(list, info);
    if (auto it = musics.find(info.musicId); it != musics.end()) {
      level->musicInfo = Share(list, list->musics[it->second]);
    } else {
      engine::Log::Warning("Level " + info.id + " names music " + info.musicId + ", which is not in the catalogue");
    }
    if (auto it = illustrations.find(info.illustrationId); it != illustrations.end()) {
      level->illustrationInfo = Share(list, list->illustrations[it->second]);
    }
    for (const std::string& chartId : info.chartIds) {
      std::shared_ptr<ChartInfo> chart;
      if (auto it = charts.find(chartId); it != charts.end()) {
        chart = Share(list, list->charts[it->second]);
        if (!chart->level.empty() && !colors.count(chart->level)) {
          engine::Log::Warning("Difficulty class " + chart->level + " of chart " + chartId + " has no colour");
        }
      } else {
        engine::Log::Warning("Level " + info.id + " names chart " + chartId + ", which is not in the catalogue");
      }
      // An unknown chart still gets an entry, with a null chart, so that `chartInfos` keeps the
      // same positions as `chartIds`.
      level->chartInfos.push_back(std::make_shared<LevelDifference>(std::move(chart), colors));
    }
    level->appearType = info.appearType;
    levels.push_back(std::move(level));
  }

  if (LevelControl* control = TargetLevelControl()) {
    control->SetLevelControl(std::move(levels), std::move(serials));
    control->SetDiscs(list->discs);
  } else {
    engine::Log::Error("No LevelControl to hand the level model to");
  }
  LayoutColorTable::UpdateLayoutColor(list->layoutColors);
}

LevelControl* AssetManager::TargetLevelControl() {
  // An assigned reference wins; the component lookup is repeated on each call, and its null result
  // is handled by Apply.
  if (levelControl) return levelControl.Get();
  return gameObject().GetComponent<LevelControl>();
}

void AssetManager::OnDestroy() { handle_.Release(); }

}  // namespace qylvane
