// Links: core engine engine_testing
// The level catalogue ("AssetList"), as the content download carries it, through the catalogue load on
// a headless world: AssetManager loads it from the asset system, reads it and builds the level model.
// The input is the catalogue text, optionally followed by a NUL byte and the signed-in user's best
// results as a JSON list (without it no user is signed in; with it, every other level is one the user
// may see). Besides crashes, it checks what the API promises: a text that reads finishes the load and
// one that does not asks for the retry popup, and the level model answers for every level it holds.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/app_hooks.h"
#include "core/catalogue/asset_list.h"
#include "core/catalogue/asset_manager.h"
#include "core/catalogue/level.h"
#include "core/catalogue/level_control.h"
#include "core/catalogue/level_user_hooks.h"
#include "core/save/best_score.h"
#include "engine/assets/asset_system.h"
#include "engine/assets/text_asset.h"
#include "engine/core/game_object.h"
#include "engine/testing/fake_asset_provider.h"
#include "engine/testing/test_world.h"
#include "engine/text/json_reader.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qylvane;

  std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const std::string text(input.substr(0, split));
  const bool signedIn = split != std::string_view::npos;
  std::vector<BestScore> myBest;
  if (signedIn) {
    auto scores = engine::ReadJson<std::vector<BestScore>>(input.substr(split + 1));
    if (scores.ok()) myBest = std::move(*scores);
  }

  const auto read = AssetList::Read(text);
  const auto again = AssetList::Read(text);
  FUZZ_CHECK(read.ok() == again.ok());
  if (!read.ok()) FUZZ_CHECK(!read.error().empty() && read.error() == again.error());

  engine::testing::TestWorld world;
  auto provider = std::make_shared<engine::testing::FakeAssetProvider>();
  provider->Add(AssetList::kAssetKey, std::make_shared<engine::TextAsset>(engine::TextAsset{"AssetList", text}));
  engine::Runtime::Current().Get<engine::AssetSystem>().SetProvider(provider);

  int popups = 0;
  int quits = 0;
  AppHooks& hooks = AppHooks::Current();
  hooks.showPopup = [&popups](const AppHooks::PopupRequest&, AppHooks::PopupResult) { ++popups; };
  hooks.quit = [&quits] { ++quits; };

  std::vector<std::string> appearLevels;
  if (signedIn && read.ok()) {
    for (size_t i = 0; i < read->levels.size(); i += 2) appearLevels.push_back("track." + read->levels[i].id);
  }
  if (signedIn) {
    LevelUserHooks& user = LevelUserHooks::Current();
    user.appearLevels = [&appearLevels] { return &appearLevels; };
    user.myBest = [&myBest] { return &myBest; };
    user.userId = [] { return std::string("fuzz-user"); };
    user.trackUnlocked = [&appearLevels](const std::string& item) {
      for (const std::string& seen : appearLevels) {
        if (seen == item) return true;
      }
      return false;
    };
  }

  engine::GameObject& root = world.Create("AppRoot");
  LevelControl& levelControl = root.AddComponent<LevelControl>();
  AssetManager& assetManager = root.AddComponent<AssetManager>();
  int finished = 0;
  assetManager.StartRoutine(assetManager.LoadAssetList([&finished] { ++finished; }), AssetManager::kRoutineName);
  world.StepUntil([&] { return finished > 0 || popups > 0; }, 20);

  if (!read.ok()) {
    FUZZ_CHECK(finished == 0 && popups == 1 && !assetManager.loadAssetListOver);
    return 0;
  }
  FUZZ_CHECK(finished == 1 && popups == 0 && assetManager.loadAssetListOver);
  FUZZ_CHECK(assetManager.assetList != nullptr);

  if (signedIn) levelControl.LoadScoreInfo();
  const std::vector<std::string> ids = levelControl.GetAllLevelId();
  FUZZ_CHECK(ids.size() == levelControl.GetAllLevel().size());
  FUZZ_CHECK(ids.size() <= assetManager.assetList->levels.size());
  for (const std::string& id : ids) {
    auto level = levelControl.GetLevelById(id);
    if (id.empty()) {
      FUZZ_CHECK(level == nullptr);
      continue;
    }
    FUZZ_CHECK(level != nullptr);
    const int32_t serial = levelControl.GetLevelSerialById(id);
    FUZZ_CHECK(serial >= 1 && static_cast<size_t>(serial) <= assetManager.assetList->levels.size());
    (void)level->CheckIfHarderDifficultyUnlocked();
    (void)level->CheckIfNewLevel();
  }
  (void)levelControl.GetAllDiscs(true);
  (void)levelControl.GetAllDiscs(false);
  world.StepFrames(2);
  return 0;
}
