// The pause screen's tip texts come from the pack's locale table on every road into a level: a run
// from the catalogue and a run of a chart file, each paused by a pull-down from the top edge and left
// waiting, show the tip on its band below the centre (screenshots/pause_tip_<road>.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/play_options.h"
#include "app/play_session.h"
#include "engine/backend/sdl/sdl_image_decoder.h"
#include "gameplay/pause/pause_template.h"

namespace qylvane::app {
namespace {

namespace fs = std::filesystem;

// Bright pixels on the tip's band, half a screen's rows around kTipBelowCentre below the centre.
int BrightPixelsOnTheTipBand(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto sprite = engine::DecodePngWithSdl(file.string(), bytes);
  EXPECT_TRUE(sprite.ok()) << file;
  if (!sprite.ok()) return -1;
  const int centre = sprite->height / 2 + static_cast<int>(PauseTemplate::kTipBelowCentre);
  int bright = 0;
  for (int y = centre - 70; y < centre + 70; ++y) {
    for (int x = 0; x < sprite->width; ++x) {
      const unsigned char* p = &sprite->pixels[(static_cast<size_t>(y) * sprite->width + x) * 4];
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++bright;
    }
  }
  return bright;
}

struct Road {
  const char* name;
  std::string level;
  std::string chart;
};

TEST(PauseTipScreenshot, EveryRoadIntoALevelShowsThePauseScreensTip) {
  const fs::path dir = fs::path(QV_BINARY_DIR) / "screenshots";
  fs::create_directories(dir);
  const fs::path config = fs::path(QV_BINARY_DIR) / "tests" / "app" / "config" / "pause_tip";
  const std::string here = std::string(QV_SOURCE_DIR) + "/tests/app/";
  for (const Road& road : {Road{"catalogue", "lumen", ""}, Road{"chart", "", here + "two_taps_chart.json"}}) {
    SCOPED_TRACE(road.name);
    fs::remove_all(config);
    fs::create_directories(config);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    PlayOptions options;
    options.headless = true;
    options.level = road.level;
    options.chart = road.chart;
    // Pulled down a second into the song and never resumed: the run waits on its pause screen.
    options.touches = here + "pull_down_and_stay.json";
    const fs::path shot = dir / ("pause_tip_" + std::string(road.name) + ".png");
    options.screenshot = shot.string();
    options.at = 9.0;
    options.frames = 1200;
    ASSERT_EQ(RunPlay(options), 0);
    EXPECT_GT(BrightPixelsOnTheTipBand(shot), 1500) << "no tip text on the paused screen";
  }
}

}  // namespace
}  // namespace qylvane::app
