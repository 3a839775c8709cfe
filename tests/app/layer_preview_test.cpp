// The preview command in-process: the sample document shown as the command shows it and drawn into a
// software target of the reference screen (saved as build/<preset>/screenshots/layer_preview.png), centred, layers in
// their places with their transparency, hidden layers and groups left out; a document that cannot be read ends the
// command with a message.
#include "app/layer_preview.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/preview_options.h"
#include "engine/testing/software_render_target.h"
#include "engine/testing/test_world.h"
#include "tests/app/sample_layered_image.h"
#include "tests/support/screenshot.h"

namespace qylvane::app {
namespace {

// The truncated document and its unused screenshot path live here. The test that writes here
// creates the folder itself, because an ofstream makes no missing folders.
const std::filesystem::path kShots = std::filesystem::path(QV_BINARY_DIR) / "screenshots";

// Returns void because ASSERT_TRUE needs that. A failed write is recorded as a failure but leaves
// only this helper, so the calling test runs on.
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out) << path;
}

TEST(LayerPreview, TheDocumentIsDrawnCentredOnTheReferenceScreenWithoutItsHiddenLayers) {
  const std::vector<uint8_t> sample = testing::SampleLayeredImage();
  auto document = PsdDocument::Read(sample);
  ASSERT_TRUE(document.ok()) << document.error();
  engine::testing::TestWorld world;
  ShowLayerPreview(std::move(document).value(), "sample.psd");
  world.Step();

  engine::testing::SoftwareRenderTarget target(1080, 1920, engine::testing::SoftwareRenderTarget::Mode::Surface);
  ASSERT_TRUE(target.ok()) << target.error();
  // The clear colour is also the colour expected at the first spot, so that spot shows that
  // nothing is drawn outside the document.
  SDL_SetRenderDrawColor(target.renderer(), 16, 18, 28, 255);
  SDL_RenderClear(target.renderer());
  testing::DrawCanvases(target.renderer(), nullptr);
  const auto saved = testing::SaveScreenshot(target.renderer(), "layer_preview.png");
  // Only an EXPECT, so the pixels are still checked when the picture cannot be saved.
  EXPECT_TRUE(saved.ok()) << saved.error();

  // Positions count from the document's corner and may be negative: (-130, -430) is screen pixel
  // (50, 50). The corner itself comes from centring 720 x 960 on 1080 x 1920, which leaves 180 and
  // 480 on either side.
  struct Spot {
    const char* what;
    int docX, docY;
    int r, g, b;
  };
  // The document's top-left corner is at (180, 480) on the screen; colours where two layers blend are
  // worked out from the backdrop's gradient at that row.
  const std::vector<Spot> spots = {
      {"the clear colour outside the document", -130, -430, 16, 18, 28},
      {"the backdrop, not the hidden red cover", 30, 30, 42, 60, 199},
      {"the backdrop, not the hidden closed group", 30, 150, 52, 60, 191},
      {"the grouped orange bar over the card", 360, 120, 255, 140, 0},
      {"the card, 230 of 255 opaque over the backdrop", 360, 300, 223, 222, 230},
      {"the disc's middle", 360, 630, 255, 220, 90},
      {"the green square at half opacity", 560, 835, 54, 158, 74},
      {"the three-plane square, drawn opaque", 160, 835, 255, 255, 0},
  };
  // The card's spot, worked through: at row 300 the backdrop is (65, 60, 182), and 230/255 of
  // (240, 240, 235) over the rest of it gives (223, 222, 230). The spots at (30, 30) and (30, 150)
  // lie under the hidden cover and group, so either one drawn by mistake would turn them red or
  // green.
  for (const Spot& spot : spots) {
    const std::optional<SDL_Color> c = target.ReadPixel(180 + spot.docX, 480 + spot.docY);
    ASSERT_TRUE(c) << SDL_GetError();
    // A tolerance of 4 per channel leaves room for rounding in the blends.
    EXPECT_NEAR(c->r, spot.r, 4) << spot.what;
    EXPECT_NEAR(c->g, spot.g, 4) << spot.what;
    EXPECT_NEAR(c->b, spot.b, 4) << spot.what;
  }
}

TEST(LayerPreview, ADocumentThatCannotBeReadEndsTheCommandWithStatusOne) {
  std::filesystem::create_directories(kShots);
  const std::filesystem::path broken = kShots / "layer_preview_broken.psd";
  std::vector<uint8_t> bytes = testing::SampleLayeredImage();
  // Keeping the first half leaves a file that opens and starts like a real document but ends too
  // early; the second path covers a file that is not there at all.
  bytes.resize(bytes.size() / 2);
  WriteFile(broken, bytes);
  for (const std::string& file : {broken.string(), std::string("/no/such/document.psd")}) {
    PreviewOptions options;
    options.document = file;
    options.screenshot = (kShots / "layer_preview_broken.png").string();
    EXPECT_EQ(RunLayerPreview(options), 1) << file;
  }
}

TEST(LayerPreview, TheCommandLineTakesOneDocumentAndAScreenshot) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // empty: accepted
  };
  // The error is matched as a part of the message, so its wording around that part may change.
  const std::vector<Case> cases = {
      {{"preview-layers", "a.psd"}, ""},
      {{"preview-layers", "a.psd", "--screenshot", "out.png"}, ""},
      {{"preview-layers"}, "needs a document"},
      {{"preview-layers", "a.psd", "b.psd"}, "one document"},
      {{"preview-layers", "a.psd", "--screenshot"}, "needs a file"},
      {{"preview-layers", "a.psd", "--frames", "2"}, "unknown option '--frames'"},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv;
    // The pointers borrow the strings of c.args, which outlive both calls. No null pointer closes
    // the array, so the count alone marks its end.
    for (const std::string& arg : c.args) argv.push_back(const_cast<char*>(arg.c_str()));
    // This holds for the faulty lines too: recognising the command is separate from accepting its
    // arguments, and the errors come from the parse.
    ASSERT_TRUE(IsPreviewCommand(static_cast<int>(argv.size()), argv.data()));
    auto parsed = ParsePreviewCommand(static_cast<int>(argv.size()), argv.data());
    if (std::string(c.error).empty()) {
      ASSERT_TRUE(parsed.ok()) << parsed.error();
      EXPECT_EQ(parsed->document, "a.psd");
      EXPECT_EQ(parsed->screenshot, c.args.size() > 2 ? "out.png" : "");
    } else {
      ASSERT_FALSE(parsed.ok());
      EXPECT_NE(parsed.error().find(c.error), std::string::npos) << parsed.error();
    }
  }
}

}  // namespace
}  // namespace qylvane::app
