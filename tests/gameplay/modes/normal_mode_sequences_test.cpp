// The normal mode's start and end as its template builds them: the level's illustration behind the
// play and on the cut-out, the cut-out sliding over the field at the end, the all-perfect and failure
// cards, the mask that covers the switch back and fades in the scene entered, and the app root's camera
// and background particles switched back on.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/app/game_manager.h"
#include "core/assets/addressable_image_loader.h"
#include "core/catalogue/chart_info.h"
#include "core/catalogue/level.h"
#include "core/save/chosen_mods.h"
#include "engine/assets/asset_system.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/fake_asset_provider.h"
#include "engine/testing/test_world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/level/level_information.h"
#include "gameplay/modes/in_level_control.h"
#include "gameplay/modes/normal_mode_in_level_controller.h"
#include "gameplay/modes/normal_mode_template.h"
#include "ui/events/event_trigger.h"

namespace qylvane {
namespace {

using Controller = NormalModeInLevelController;

// Serves as the key in the asset provider and as the level's illustration id. The two have to
// match for the loaders to find the sprite.
constexpr const char* kIllustration = "illustration.demo";
// One frame at 60 frames per second, in seconds.
constexpr double kDt = 1.0 / 60;

// Runs the controller from its real template, with an illustration served from memory and a menu
// camera and particles that wait, switched off, to be turned on again at the end.
class NormalModeSequenceTest : public ::testing::Test {
 protected:
  // Comes before Start in each test, so the provider, the return scene and the app root's parts
  // are in place when the template is instantiated.
  void SetUp() override {
    appRoot.AddComponent<InLevelControl>();
    engine::SceneLoader::Current().DontDestroyOnLoad(appRoot);
    // The menu's camera and particles, switched off by the song selection for the level.
    gameManager = &appRoot.AddComponent<GameManager>();
    engine::GameObject& cameraObject = world.Create("MenuCamera");
    gameManager->mainCamera = &cameraObject.AddComponent<engine::Camera>();
    engine::GameObject& particleObject = world.Create("MenuParticles");
    gameManager->mainParticle = &particleObject;
    // Both objects have to survive the switch to the return scene, since the tests look at them
    // after it.
    engine::SceneLoader::Current().DontDestroyOnLoad(cameraObject);
    engine::SceneLoader::Current().DontDestroyOnLoad(particleObject);
    // They start inactive; otherwise finding them active at the end would prove nothing.
    cameraObject.SetActive(false);
    particleObject.SetActive(false);

    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = kIllustration;
    sprite->width = sprite->height = 2;
    // 16 values: four for each of the 2 x 2 pixels.
    sprite->pixels.assign(16, 200);
    provider->Add(kIllustration, sprite);
    world.runtime().Get<engine::AssetSystem>().SetProvider(provider);
    // Stands in for the level selection and only counts how often it is entered.
    engine::SceneLoader::Current().Register(Controller::kReturnScene, [this] { ++levelSelectLoads; });
  }

  // Registers the template, then instantiates it by key, and hands over the parameters before the
  // context. A test may call this more than once, provided the previous controller is destroyed
  // first.
  void Start(int allComboNum, int challengeTimeComboNum, const std::string& difficultyClass = "IN") {
    auto chart = std::make_shared<ChartInfo>();
    chart->id = "demo.chart";
    chart->level = difficultyClass;
    auto level = std::make_shared<Level>();
    level->id = "demo";
    level->illustrationInfo = std::make_shared<IllustrationInfo>();
    level->illustrationInfo->id = kIllustration;
    level->chartInfos.push_back(std::make_shared<LevelDifference>(chart, std::map<std::string, engine::Color>{}));
    info = &world.Create("Level").AddComponent<LevelInformation>();
    info->allComboNum = allComboNum;
    info->challengeTimeComboNum = challengeTimeComboNum;
    NormalModeTemplate::Register();
    controller = engine::Instantiate(NormalModeTemplate::kKey)->GetComponent<Controller>();
    InsideLevelParams params;
    params.levelInfo = level;
    controller->SetInsideLevelParams(params);
    controller->GetInsideLevelParams(info);
    // A few frames let the illustration load and the controller run its first updates before the
    // test looks at it.
    world.StepFrames(3, kDt);
  }

  // The judgements arrive between frames, all with a deltaTime of 0, so no game time passes while
  // they are given.
  void Judge(JudgeType type, int times) {
    for (int i = 0; i < times; ++i) controller->GetJudge(type, 0.0f);
  }
  // Looks at the whole hierarchy: an object whose parent is switched off is not active. An unset
  // or destroyed reference counts as not active too.
  static bool Active(const engine::Ref<engine::GameObject>& object) { return object && object->activeInHierarchy(); }

  // Declared first because appRoot is created from it during member initialisation.
  engine::testing::TestWorld world{kDt};
  engine::GameObject& appRoot = world.Create("AppRoot");
  GameManager* gameManager = nullptr;
  std::shared_ptr<engine::testing::FakeAssetProvider> provider = std::make_shared<engine::testing::FakeAssetProvider>();
  LevelInformation* info = nullptr;
  Controller* controller = nullptr;
  int levelSelectLoads = 0;
};

TEST_F(NormalModeSequenceTest, TheLevelsIllustrationShowsBehindThePlayAndWaitsOnTheCutout) {
  Start(10, 0);
  ASSERT_TRUE(controller->illustrationLoader);
  // The illustration is requested at the start for both places, so the cut-out does not have to
  // wait for it at the end.
  EXPECT_EQ(controller->illustrationLoader->Code(), kIllustration);
  ASSERT_TRUE(controller->illustrationLoader->Sprite());
  EXPECT_EQ(controller->illustrationLoader->Sprite()->name, kIllustration);
  ASSERT_TRUE(controller->cutoutIllustrationLoader);
  EXPECT_EQ(controller->cutoutIllustrationLoader->Code(), kIllustration);
  EXPECT_FALSE(Active(controller->cutout)) << "the cut-out waits for the end";
  EXPECT_FALSE(Active(controller->cutoutMask));
}

// Follows one end through its two phases: up to the level-over time the cut-out covers the field
// in the old scene, afterwards the mask covers the new one.
TEST_F(NormalModeSequenceTest, AtTheEndTheCutoutSlidesOverTheFieldThenTheMaskCoversTheSwitchBack) {
  Start(10, 0);
  Judge(JudgeType::Perfect, 10);
  controller->LevelOver();
  ASSERT_TRUE(Active(controller->cutout));
  // One frame has to pass before the position is read, so that the slide has placed the cut-out at
  // its starting point.
  world.Step(kDt);
  const float start = controller->cutoutTransform->anchoredPosition().y;
  EXPECT_LT(start, -1000.0f) << "it comes from below the screen";
  // The slide ends within this time, well before the switch, so the field is fully covered when
  // the scene changes.
  world.StepFor(0.6, kDt);
  EXPECT_NEAR(controller->cutoutTransform->anchoredPosition().y, 0.0f, 1e-3f);
  ASSERT_TRUE(controller->cutoutIllustrationLoader->Sprite()) << "the cut-out shows the illustration";
  EXPECT_EQ(levelSelectLoads, 0);
  // The menu's camera stays off until the switch; the level is still the scene on show.
  EXPECT_FALSE(gameManager->mainCamera->gameObject().activeSelf());

  world.StepFor(1.3, kDt);  // past the level-over time of 1.8 s
  EXPECT_EQ(levelSelectLoads, 1);
  // After the switch the cut-out is hidden and rests at 0, the field's panel and illustration are
  // off, and the mask alone still covers the screen.
  EXPECT_FALSE(Active(controller->cutout));
  EXPECT_EQ(controller->cutoutTransform->anchoredPosition().y, 0.0f);
  EXPECT_TRUE(Active(controller->cutoutMask));
  EXPECT_FALSE(Active(controller->safeAreaPanel));
  EXPECT_FALSE(Active(engine::Ref<engine::GameObject>(&controller->illustrationLoader->gameObject())));
  EXPECT_TRUE(gameManager->mainCamera->gameObject().activeSelf()) << "the menu's camera is on again";
  EXPECT_TRUE(gameManager->mainParticle->activeSelf()) << "and its particles";
}

// The two ends share one table because they differ only in which card shows, which way the bar
// ends and how much longer the end takes.
TEST_F(NormalModeSequenceTest, AnAllPerfectOrACrashShowsItsCardWithTheIllustration) {
  struct Case {
    const char* name;
    int challengeUnits;
    JudgeType judgement;
    int times;
    const char* difficultyClass;
    bool allPerfect;
  };
  const std::vector<Case> cases{{"all perfect", 10, JudgeType::QylTimeMaxPerfect, 10, "IN", true},
                                {"a crash", 0, JudgeType::Miss, 30, "HD", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // times is both the number of units and the number of judgements, so each case judges its
    // whole chart: ten challenge-time units all hit at their best, or 30 misses on HD, the number
    // that crashes it.
    Start(c.times, c.challengeUnits, c.difficultyClass);
    Judge(c.judgement, c.times);
    // In the crash case the 30th miss has already marked the level as over; this call comes on top
    // of it, as the clock's would.
    controller->LevelOver();
    world.StepFrames(3, kDt);
    const auto& anim = c.allPerfect ? controller->apAnim : controller->failedAnim;
    const auto& other = c.allPerfect ? controller->failedAnim : controller->apAnim;
    const auto& loader = c.allPerfect ? controller->apIllustrationLoader : controller->failedIllustrationLoader;
    EXPECT_TRUE(Active(anim));
    EXPECT_FALSE(Active(other));
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->Code(), kIllustration);
    EXPECT_TRUE(loader->Sprite());
    // The card lengthens the end: 1.8 + 0.735 = 2.535 s for all perfect, 1.8 + 0.235 = 2.035 s for
    // a crash.
    EXPECT_FLOAT_EQ(controller->state().levelOverTime, c.allPerfect ? 1.8f + 0.735f : 1.8f + 0.235f);
    ASSERT_TRUE(controller->lifeBarFill);
    // The fill's right anchor carries the life: 1 is a full bar, 0 an empty one.
    EXPECT_EQ(controller->lifeBarFill->anchorMax().x, c.allPerfect ? 1.0f : 0.0f) << "the bar shows the end";
    // Takes the finished controller away, and the step lets the removal happen before the next
    // case builds its own.
    engine::Destroy(&controller->gameObject());
    world.Step(kDt);
  }
}

// Starts where the previous scene ends, with the opaque mask up. The fade and the removal both
// begin with ControllerOver, not with the scene switch.
TEST_F(NormalModeSequenceTest, InTheSceneEnteredTheMaskFadesAwayAndTheControllerGoes) {
  Start(4, 0);
  Judge(JudgeType::Perfect, 4);
  controller->LevelOver();
  // Longer than the level-over time of 1.8 s, so the switch has taken place.
  world.StepFor(2.0, kDt);
  ASSERT_TRUE(Active(controller->cutoutMask));
  // Made while the controller is alive, so its removal can be seen at the end without touching the
  // raw pointer.
  engine::Ref<Controller> ref(controller);
  // A raw pointer into the controller's mask. It is last read while the controller is still there.
  auto* mask = controller->cutoutMask->GetComponent<engine::Image>();
  ASSERT_NE(mask, nullptr);
  EXPECT_FLOAT_EQ(mask->color().a, 1.0f);

  controller->ControllerOver();
  world.StepFor(0.25, kDt);
  EXPECT_GT(mask->color().a, 0.0f);
  EXPECT_LT(mask->color().a, 1.0f) << "fading";
  // 0.6 s after ControllerOver in all. The mask is switched off, not just left transparent.
  world.StepFor(0.35, kDt);
  EXPECT_FALSE(Active(controller->cutoutMask)) << "gone once faded";
  // At 1.6 s the controller itself is gone too, after its mask, so the fade is not cut short.
  world.StepFor(1.0, kDt);
  EXPECT_FALSE(ref) << "the controller is removed after its cut-out";
}

}  // namespace
}  // namespace qylvane
