// A test world with a scripted asset system, a preferences file of its own, an app root carrying the
// catalogue loader and the level model, and the popup, quit and user-record seams recorded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app/app_hooks.h"
#include "core/catalogue/asset_list.h"
#include "core/catalogue/asset_manager.h"
#include "core/catalogue/level_control.h"
#include "core/catalogue/level_user_hooks.h"
#include "engine/assets/asset_system.h"
#include "engine/assets/text_asset.h"
#include "engine/core/game_object.h"
#include "engine/platform/preferences.h"
#include "engine/testing/fake_asset_provider.h"
#include "engine/testing/test_world.h"

namespace qylvane::testing {

// Three levels on two discs; "b" names a music, a chart and a disc that do not exist.
inline const char* kFixtureCatalogue = R"({
 "levels": [
  {"id": "a", "musicId": "m.a", "illustrationId": "illustration.a", "chartIds": ["c.a.EZ", "c.a.HD", "c.a.IN"],
   "discName": "One", "isNewLevel": true},
  {"id": "b", "musicId": "m.none", "illustrationId": "illustration.none", "chartIds": ["c.b.EZ", "c.none"],
   "discName": "Nowhere"},
  {"id": "c", "musicId": "m.c", "illustrationId": "illustration.c", "chartIds": ["c.c.EZ", "c.c.SP"],
   "discName": "Two", "seriesIndex": 2}
 ],
 "musics": [
  {"id": "m.a", "musicName": "Song A", "artist": "X", "previewStartTime": 4.5,
   "themeUiColor": {"r": 0.5, "g": 0.25, "b": 1}},
  {"id": "m.c", "musicName": "Song C"}
 ],
 "illustrations": [{"id": "illustration.a", "artist": "P"}, {"id": "illustration.c", "artist": "Q"}],
 "charts": [
  {"id": "c.a.EZ", "level": "EZ", "difficulty": 2.5},
  {"id": "c.a.HD", "level": "HD", "difficulty": 7.25},
  {"id": "c.a.IN", "level": "IN", "difficulty": 12.0, "difficultyText": "12?"},
  {"id": "c.b.EZ", "level": "EZ", "difficulty": 1},
  {"id": "c.c.EZ", "level": "EZ", "difficulty": 3.75},
  {"id": "c.c.SP", "level": "SP", "difficulty": 0}
 ],
 "difficultyColors": [
  {"difficultyName": "EZ", "color": {"r": 0, "g": 1, "b": 0, "a": 1}},
  {"difficultyName": "HD", "color": {"r": 0, "g": 0, "b": 1, "a": 1}},
  {"difficultyName": "IN", "color": {"r": 1, "g": 0, "b": 0, "a": 1}}
 ],
 "layoutColors": [
  {"id": "dusk", "bgColor1": {"r": 0.25, "g": 0, "b": 0.5, "a": 1}, "bgColor2": {"r": 0.5, "g": 0, "b": 0.25, "a": 1},
   "fgColor": {"r": 1, "g": 1, "b": 0.5, "a": 1}}
 ],
 "discs": [
  {"name": "One", "shortName": "1", "product": 7, "title": "discTitle.One"},
  {"name": "Two", "shortName": "2", "requiredProduct": 3}
 ],
 "resourceReplacements": [{"withFeature": "regional", "pairs": [{"oldKey": "cover.a", "newKey": "cover.a.regional"}]}],
 "challengeLevelHints": [{"id": 5, "hints": [{"contentKey": "hint.first", "bornTime": 1.5, "lifeTime": 2,
                                               "anchor": {"x": 0.5, "y": 0.25}}]}]
})";

// Tests call ServeCatalogue, and SignIn if they need a user, before Load, then read the recorded
// state. A failed load leaves its popup pending until AnswerPopup.
class CatalogueFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the running test, so that tests do not share a preferences file.
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("catalogue-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Removes what an interrupted earlier run may have left, so each test starts with an empty
    // directory.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // The world is created before the services below are fetched through Runtime::Current().
    world_ = std::make_unique<engine::testing::TestWorld>();
    engine::Runtime::Current().Get<engine::Preferences>().SetPath(dir_ / "preferences.json");
    engine::Runtime::Current().Get<engine::AssetSystem>().SetProvider(provider);
    AppHooks& hooks = AppHooks::Current();
    // Records the request and keeps the callback instead of answering, so the test decides when
    // and how the popup closes.
    hooks.showPopup = [this](const AppHooks::PopupRequest& request, AppHooks::PopupResult onResult) {
      popups.push_back(request);
      pendingPopup = std::move(onResult);
    };
    hooks.quit = [this] { ++quits; };
    root = &world_->Create("AppRoot");
    levelControl = &root->AddComponent<LevelControl>();
    assetManager = &root->AddComponent<AssetManager>();
  }
  void TearDown() override {
    // The world goes first, while the members its hooks capture through this still exist and
    // before the directory of its preferences is removed.
    world_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Only sets what the next load will find; nothing is loaded here. Serving again after AddFailure
  // lets a retry succeed.
  void ServeCatalogue(const std::string& text) {
    provider->Add(AssetList::kAssetKey, std::make_shared<engine::TextAsset>(engine::TextAsset{"AssetList", text}));
  }
  // The entries of appear are item keys such as "track.a". The hooks return pointers to the
  // fixture's members or read them on each call, so a test can change those lists later without
  // signing in again.
  void SignIn(std::vector<std::string> appear) {
    appearLevels = std::move(appear);
    LevelUserHooks& user = LevelUserHooks::Current();
    user.appearLevels = [this] { return &appearLevels; };
    user.myBest = [this] { return &myBest; };
    user.userId = [] { return std::string("u1"); };
    user.trackUnlocked = [this](const std::string& item) {
      for (const auto& owned : unlockedTracks) {
        if (owned == item) return true;
      }
      return false;
    };
  }
  // Starts the load on the app root and steps until it finished (or the step limit).
  void Load() {
    // finished counts over the whole test, so a second Load must compare with the count at its own
    // start.
    const int before = finished;
    assetManager->StartRoutine(assetManager->LoadAssetList([this] { ++finished; }), AssetManager::kRoutineName);
    // An open popup also ends the wait, because the routine cannot finish before it is answered.
    // Tests tell the two outcomes apart by finished and popups.
    world().StepUntil([this, before] { return finished > before || pendingPopup != nullptr; }, 20);
  }
  // Needs a pending popup. In the loader's retry popup, 1 retries and 0 quits.
  void AnswerPopup(int result) {
    // The callback is taken out before it is called, so a popup opened by the answer can store its
    // own callback without losing it. The explicit null matters because a moved-from callback need
    // not be empty, and Load checks for null.
    auto answer = std::move(pendingPopup);
    pendingPopup = nullptr;
    answer(result);
  }

  engine::testing::TestWorld& world() { return *world_; }

  // Shared with the asset system, so the test can still read load and handle counts after the
  // loader is destroyed.
  std::shared_ptr<engine::testing::FakeAssetProvider> provider = std::make_shared<engine::testing::FakeAssetProvider>();
  // These three point to objects created in the world and must not be used once it is gone.
  engine::GameObject* root = nullptr;
  LevelControl* levelControl = nullptr;
  AssetManager* assetManager = nullptr;
  // Grows over the whole test and is not emptied by AnswerPopup, so its size also shows whether a
  // retry asked again.
  std::vector<AppHooks::PopupRequest> popups;
  // Null while no popup waits for an answer.
  AppHooks::PopupResult pendingPopup;
  int quits = 0;
  int finished = 0;
  std::vector<std::string> appearLevels;
  std::vector<BestScore> myBest;
  // Item keys such as "track.c", matched whole by the trackUnlocked hook.
  std::vector<std::string> unlockedTracks;

 private:
  std::filesystem::path dir_;
  // A pointer, so that SetUp can build the world after the directory and TearDown can destroy it
  // ahead of the other members.
  std::unique_ptr<engine::testing::TestWorld> world_;
};

}  // namespace qylvane::testing
