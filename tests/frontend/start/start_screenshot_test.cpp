// The first scenes drawn at the 1080 x 1920 reference size through a real start against the local
// game server, one picture a stage: the gate (before_game.png), signed in with the bar shown
// (game_start_signed_in.png), the size prompt (game_start_prompt.png), downloading
// (game_start_downloading.png), ready with the start button (game_start_ready.png) and the account panel
// (game_start_account.png), all under build/<preset>/screenshots/. The checks read the bar's fill and
// the prompt's buttons where they must be.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/backend/sdl/world_renderer.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text_measurer_service.h"
#include "frontend/gate/get_server_config.h"
#include "frontend/start/fake_game_start.h"
#include "tests/frontend/start/start_world.h"
#include "tests/support/screenshot.h"
#include "ui/kit/theme.h"

namespace qylvane {
namespace {

using engine::testing::SoftwareRenderTarget;
using testing::DevServer;
using testing::FrontWorld;
using testing::ScratchDir;
using testing::StartWorld;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// Draws the current world into an off-screen target, saves it as a picture and reads single pixels
// back. Save has to come before At, which reads what was last drawn.
class Pictures {
 public:
  // Needs a running world, because the measurer is installed in the current runtime. Text is then
  // measured with the same fonts it is drawn with, so the layout fits the picture.
  Pictures() : target_(kWidth, kHeight) {
    EXPECT_TRUE(target_.ok()) << target_.error();
    if (auto created = engine::SdlTextMeasurer::Create()) {
      // The fonts are taken first, since the next statement moves the measurer out of the result.
      fonts_ = (*created)->fonts();
      engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
          std::shared_ptr<engine::TextMeasurer>(std::move(created).value()));
    }
  }
  void Save(const std::string& file) {
    // The world goes first and the canvases after it, so the interface lies on top.
    engine::WorldRenderer world(target_.renderer());
    world.Draw();
    testing::DrawCanvases(target_.renderer(), fonts_);
    const auto saved = testing::SaveScreenshot(target_.renderer(), file);
    EXPECT_TRUE(saved.ok()) << (saved.ok() ? "" : saved.error());
  }
  // The colour at a point of the reference screen (y up).
  SDL_Color At(engine::Vector2 p) {
    // Pixel rows count from the top while screen points count from the bottom: y = 0 reads row
    // 1919 and y = 1919 reads row 0.
    auto c = target_.ReadPixel(static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y));
    EXPECT_TRUE(c);
    return c.value_or(SDL_Color{});
  }
  // A point given as fractions of the widget's rectangle, from corner 0 to the opposite corner 2.
  // The checks on buttons use values near a corner, such as 0.1 and 0.2, to hit the background and
  // not the label in the middle.
  static engine::Vector2 Inside(const std::string& path, float fx, float fy) {
    engine::GameObject* object = engine::testing::WidgetDriver::Find(path);
    EXPECT_TRUE(object) << path;
    if (!object) return {};
    const auto c = engine::RectTransform::Of(*object).WorldCorners();
    return {c[0].x + (c[2].x - c[0].x) * fx, c[0].y + (c[2].y - c[0].y) * fy};
  }

 private:
  SoftwareRenderTarget target_;
  std::shared_ptr<engine::SdlFontSet> fonts_;
};

// Adding 0.5 before the cast rounds to the nearest step, so 0.5 becomes 128 and not 127. The
// tolerance allows for small differences in blending.
bool Near(SDL_Color c, engine::Color want, int tolerance = 12) {
  return SoftwareRenderTarget::Near(c, static_cast<int>(want.r * 255 + 0.5f), static_cast<int>(want.g * 255 + 0.5f),
                                    static_cast<int>(want.b * 255 + 0.5f), tolerance);
}

TEST(StartPictures, EachStageOfAFreshStart) {
  DevServer server([] {
    DevServer::Options options;
    options.contentDir = testing::kDemoPack;
    return options;
  }());
  ScratchDir cache;
  StartWorld s(server, cache.path());
  // Built after the world it draws, whose runtime receives the text measurer.
  Pictures pictures;
  const kit::Theme& theme = kit::Theme::Game();

  // The gate, held before the configuration answers.
  {
    // Saved without a world step in between, so the configuration has had no frame in which to
    // answer and the gate is still up.
    ASSERT_TRUE(engine::SceneLoader::Current().LoadScene(GetServerConfig::kSceneName));
    pictures.Save("before_game.png");
  }
  GameStart* start = s.Enter();
  ASSERT_TRUE(start);
  ASSERT_TRUE(s.Await([] { return StartWorld::Bar().state() == 0; }));
  s.w.world.StepFor(0.6);
  pictures.Save("game_start_signed_in.png");

  ASSERT_TRUE(s.Await([] { return StartWorld::Bar().state() == 1; }));
  s.w.world.StepFor(0.9);
  pictures.Save("game_start_prompt.png");
  EXPECT_TRUE(
      Near(pictures.At(Pictures::Inside("GameStart/NowBar/Confirm/Download", 0.1f, 0.2f)), theme.colours.accent))
      << "the download button";
  EXPECT_TRUE(Near(pictures.At(Pictures::Inside("GameStart/NowBar/Confirm/Cancel", 0.1f, 0.2f)), theme.colours.quiet))
      << "the cancel button";
  ASSERT_TRUE(s.w.Tap("GameStart/NowBar/Confirm/Download"));
  // Waits on the fill as shown, not on its target, because the picture is checked against what is
  // drawn. State 3 ends the wait too, so a download that finished too soon is reported below
  // instead of timing out.
  ASSERT_TRUE(s.Await([] { return StartWorld::Bar().nowProgress() > 0.3f || StartWorld::Bar().state() == 3; }));
  if (StartWorld::Bar().state() == 2) {
    // No step runs between this reading and the picture, so both describe the same frame. Half of
    // the shown part is surely filled: at 0.4 the sample lies at 0.2 of the width. The track is
    // sampled at 0.99, close to its far end.
    const float shown = StartWorld::Bar().nowProgress();
    pictures.Save("game_start_downloading.png");
    EXPECT_TRUE(Near(pictures.At(Pictures::Inside("GameStart/NowBar/Fill", shown * 0.5f, 0.5f)), theme.colours.accent))
        << "the filled part";
    EXPECT_TRUE(Near(pictures.At(Pictures::Inside("GameStart/NowBar/Track", 0.99f, 0.5f)), theme.colours.quiet))
        << "the part still to fill";
  } else {
    ADD_FAILURE() << "the download ended before the bar could be drawn";
  }
  ASSERT_TRUE(s.Await([&] { return start->loadOver(); }));
  // Loading is over before the picture is; the extra time lets the shown fill and the start button
  // catch up.
  s.w.world.StepFor(1.5);
  pictures.Save("game_start_ready.png");
  ASSERT_TRUE(s.w.Tap("GameStart/Account/Open"));
  s.w.world.StepFor(0.3);
  pictures.Save("game_start_account.png");
  EXPECT_TRUE(FrontWorld::Shown("GameStart/AccountSettings/Panel"));
  EXPECT_TRUE(FrontWorld::Shown("GameStart/AccountSettings/Panel/ExtraArea/DataTrans/Receive"));
  // The agreement has not been scrolled in this run, so the button must still have the disabled
  // colour.
  EXPECT_TRUE(
      Near(pictures.At(Pictures::Inside("GameStart/AccountSettings/Panel/ExtraArea/DataTrans/Receive", 0.05f, 0.2f)),
           theme.colours.disabled))
      << "receive waits for the agreement to be read";

  // The title screen over the same world, and the gate's retry window.
  ASSERT_TRUE(engine::SceneLoader::Current().LoadScene(FakeGameStart::kSceneName));
  s.w.world.StepFor(2);
  pictures.Save("fake_game_start.png");
  ASSERT_TRUE(s.w.Tap("FakeGameStart/Account"));
  s.w.world.StepFor(0.3);
  pictures.Save("fake_game_start_account.png");
}

TEST(StartPictures, TheGatesRetryWindow) {
  FrontWorld w;
  Pictures pictures;
  // The scripted result holds no valid configuration, which makes the gate open its retry window
  // instead of going on to the start screen.
  w.sdk->results = {SDKGetConfigResult::NoValidConfig()};
  ASSERT_TRUE(engine::SceneLoader::Current().LoadScene(GetServerConfig::kSceneName));
  w.world.StepFor(0.5);
  ASSERT_TRUE(FrontWorld::TopWindow());
  pictures.Save("before_game_retry.png");
  // The window's own object name is the root of the path, so the lookup follows whichever window
  // is on top.
  EXPECT_TRUE(Near(pictures.At(Pictures::Inside(FrontWorld::TopWindow()->gameObject().name() + "/Panel/Buttons/Confirm",
                                                0.1f, 0.2f)),
                   kit::Theme::Game().colours.accent));
}

}  // namespace
}  // namespace qylvane
