// A hint of the demo pack's explain level drawn over the level by the play command: two screenshots of
// one run, one before the first hint is born and one while it lives, differ by the hint's text in the
// band where the hint is anchored, and the frame with the hint is kept as
// screenshots/challenge_hint.png at the reference size.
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

namespace qylvane::app {
namespace {

namespace fs = std::filesystem;

// Bright pixels in the rows around the first hint's anchor (72 % up the screen).
int BrightPixelsInTheHintBand(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto sprite = engine::DecodePngWithSdl(file.string(), bytes);
  EXPECT_TRUE(sprite.ok()) << file;
  if (!sprite.ok()) return -1;
  EXPECT_EQ(sprite->width, 1080);
  EXPECT_EQ(sprite->height, 1920);
  const int centre = static_cast<int>(sprite->height * (1.0 - 0.72));
  int bright = 0;
  for (int y = centre - 60; y < centre + 60; ++y) {
    for (int x = 0; x < sprite->width; ++x) {
      const unsigned char* p = &sprite->pixels[(static_cast<size_t>(y) * sprite->width + x) * 4];
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++bright;
    }
  }
  return bright;
}

int Shoot(double at, const fs::path& file) {
  PlayOptions options;
  options.headless = true;
  options.challenge = 1001;
  options.screenshot = file.string();
  options.at = at;
  return RunPlay(options);
}

TEST(ChallengeHintScreenshot, TheFirstHintOfTheExplainLevelIsDrawnOverTheLevel) {
  const fs::path dir = fs::path(QV_BINARY_DIR) / "screenshots";
  fs::create_directories(dir);
  // A settings store of the test's own, so that the player's note speed does not move the notes.
  const fs::path config = fs::path(QV_BINARY_DIR) / "tests" / "app" / "config" / "challenge_hint";
  fs::remove_all(config);
  fs::create_directories(config);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);

  // The song starts 5 s into the run; the first hint lives from its second 0.5 to 3.33.
  const fs::path before = dir / "challenge_hint_before.png";
  const fs::path during = dir / "challenge_hint.png";
  ASSERT_EQ(Shoot(5.2, before), 0);
  ASSERT_EQ(Shoot(7.0, during), 0);
  const int without = BrightPixelsInTheHintBand(before);
  const int with = BrightPixelsInTheHintBand(during);
  // The lines cross the band in both frames; the text more than doubles what is lit there.
  EXPECT_GT(with, 2 * without + 2000) << "no hint text in the band: " << without << " bright pixels before, " << with
                                      << " during";
}

}  // namespace
}  // namespace qylvane::app
