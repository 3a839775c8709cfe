// A hint of the demo pack's explain level drawn over the level by the play command: two screenshots of
// one run, one before the first hint is born and one while it lives, differ by the hint's text in the
// band where the hint is anchored, the level's lines pass under the hint (dimmed by its band, where they
// are bright without it), and the frame with the hint is kept as screenshots/challenge_hint.png at the
// reference size.
#include <gtest/gtest.h>

#include <algorithm>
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

// The first hint's centre row (its anchor is 72 % up the screen) and its text's half height.
constexpr int kHintCentre = static_cast<int>(1920 * (1.0 - 0.72));
constexpr int kHintHalf = 60;

struct Shot {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;  // RGBA rows from the top
};

Shot Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto sprite = engine::DecodePngWithSdl(file.string(), bytes);
  EXPECT_TRUE(sprite.ok()) << file;
  if (!sprite.ok()) return {};
  EXPECT_EQ(sprite->width, 1080);
  EXPECT_EQ(sprite->height, 1920);
  return {sprite->width, sprite->height, sprite->pixels};
}

// Pixels bright in all three channels in rows [from, to).
int BrightPixels(const Shot& shot, int from, int to) {
  int bright = 0;
  for (int y = std::max(from, 0); y < std::min(to, shot.height); ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const unsigned char* p = &shot.pixels[(static_cast<size_t>(y) * shot.width + x) * 4];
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
  const Shot shotBefore = Read(before);
  const Shot shotDuring = Read(during);
  const int without = BrightPixels(shotBefore, kHintCentre - kHintHalf, kHintCentre + kHintHalf);
  const int with = BrightPixels(shotDuring, kHintCentre - kHintHalf, kHintCentre + kHintHalf);
  // The lines light the band before; the hint's band dims them and its text lights far more.
  EXPECT_GT(with, without + 2000) << "no hint text in the band: " << without << " bright pixels before, " << with
                                  << " during";
  // Just above the text, inside the hint's band: the lines are bright there before the hint and pass
  // under it (dimmed) while it lives.
  const int above = kHintCentre - kHintHalf - 18;
  const int linesBefore = BrightPixels(shotBefore, above, above + 12);
  const int linesDuring = BrightPixels(shotDuring, above, above + 12);
  EXPECT_GT(linesBefore, 20) << "no bright line crosses the rows above the hint";
  EXPECT_EQ(linesDuring, 0) << "the lines are drawn over the hint";
}

}  // namespace
}  // namespace qylvane::app
