// A booted game world for the challenge screen's tests: the song selection's world (the game's boot,
// the demo pack, its English texts, the bottom bar) with the challenge screen's scene, a stand-in for
// the kept main menu's scene, and the pack's challenge table as the login would set it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/text/json_reader.h"
#include "gameplay/modes/in_level_controller.h"
#include "online/neighbours/challenge_data.h"
#include "songselect/challenge/challenge_control.h"
#include "songselect/challenge/challenge_template.h"
#include "tests/songselect/scene/level_select_world.h"

namespace qylvane::testing {

// A mode controller standing in for a run that has ended: made before the screen is entered, it
// registers itself as the challenge controller does, and hands over `result`.
class StandInRun : public InLevelController {
 public:
  InsideLevelResult result;

  InsideLevelParams GetInsideLevelParams(LevelInformation*) override { return {}; }
  void GetJudge(JudgeType, float) override {}
  void LevelOver() override {}
  void SetUiColor(engine::Color) override {}
  InsideLevelResult ControllerOver() override { return result; }
};

class ChallengeWorld {
 public:
  explicit ChallengeWorld(LevelSelectWorld::Options options = {}) : w(options) {
    ChallengeTemplate::Register();
    engine::SceneLoader::Current().Register(ChallengeControl::kMenuScene, [] {
      engine::World::Current().Create(ChallengeControl::kMenuScene).AddComponent<SceneStandIn>();
    });
    if (!options.online) SetTable(PackTable(), {});
  }

  static std::vector<ChallengeLevelInfo> PackTable() {
    std::ifstream file(std::string(kDemoPack) + "/ChallengeLevels.json", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto levels = engine::ReadJson<std::vector<ChallengeLevelInfo>>(text);
    EXPECT_TRUE(levels.ok()) << "the pack's challenge levels";
    return levels.ok() ? std::move(levels).value() : std::vector<ChallengeLevelInfo>{};
  }
  static void SetTable(std::vector<ChallengeLevelInfo> levels, std::vector<ChallengeProgressItem> progress) {
    ChallengeData::Set(std::make_shared<ChallengeLevelTable>(std::move(levels)), std::move(progress));
  }

  // Switches to the challenge screen and steps until it is shown.
  ChallengeControl* Enter() {
    EXPECT_TRUE(GameManager::CurrentSceneManager()->StartNextScene(ChallengeControl::kSceneName, 0));
    EXPECT_TRUE(w.world.StepUntil([] {
      ChallengeControl* screen = ChallengeControl::Instance();
      return screen && screen->phase() == kit::Screen::Phase::Shown;
    }));
    return ChallengeControl::Instance();
  }

  static std::string Path(const std::string& path) { return std::string(ChallengeControl::kSceneName) + "/" + path; }
  static std::string Card(int32_t levelId) { return "Content/Row/Level" + std::to_string(levelId); }
  bool Tap(const std::string& path) {
    const bool tapped = w.ui.Tap(Path(path));
    w.world.Step();
    return tapped;
  }
  static bool Shown(const std::string& path) {
    engine::GameObject* object = engine::testing::WidgetDriver::Find(Path(path));
    return object && object->activeInHierarchy();
  }
  static ChallengeLevelItem* Item(int32_t levelId) {
    engine::GameObject* object = engine::testing::WidgetDriver::Find(Path(Card(levelId)));
    return object ? object->GetComponent<ChallengeLevelItem>() : nullptr;
  }

  LevelSelectWorld w;
};

}  // namespace qylvane::testing
