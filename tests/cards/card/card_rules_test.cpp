// The card screens' plain rules: the template and image keys a card may name, and the scale formulas.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cards/card/card_keys.h"
#include "cards/card/card_scale.h"

namespace qylvane {
namespace {

// The expected key swaps the prefix "layout." for "qylcard." and keeps the rest with its case, so
// "layout.Blue" gives "qylcard.Blue". An empty rest, a missing prefix, a slash, a backslash, a
// space or a ".." gives nullopt, which keeps a layout id from server data from naming something
// outside the templates.
TEST(CardKeys, ALayoutIdNamesItsTemplateAndAnythingElseNamesNone) {
  struct Case {
    const char* layoutId;
    std::optional<std::string> key;
  };
  const std::vector<Case> cases = {
      {"layout.dusk", "qylcard.dusk"},
      {"layout.StaticPlaceholder", "qylcard.StaticPlaceholder"},
      {"layout.Blue", "qylcard.Blue"},
      {"layout.", std::nullopt},
      {"", std::nullopt},
      {"dusk", std::nullopt},
      {"layout../../etc", std::nullopt},
      {"layout.a/b", std::nullopt},
      {"layout.a\\b", std::nullopt},
      {"layout.a b", std::nullopt},
      {"illustration.lumen", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(CardKeys::TemplateKey(c.layoutId), c.key) << c.layoutId;
}

// Unlike a layout id, an accepted image id comes back unchanged and may hold several single dots.
// Two dots in a row, a separator, a control character or an empty id yields no key.
TEST(CardKeys, ImageIdsReachTheCatalogueOnlyWhenTheyCannotBePaths) {
  EXPECT_EQ(CardKeys::ImageKey("illustration.lumen"), "illustration.lumen");
  EXPECT_EQ(CardKeys::ImageKey("illustration.lumen.HiRes"), "illustration.lumen.HiRes");
  for (const char* bad : {"", "../secret", "a/b", "C:\\x", "a..b", "tab\there"})
    EXPECT_FALSE(CardKeys::ImageKey(bad).has_value()) << bad;
}

TEST(CardScale, TheDisplayScaleShrinksCardsOnlyOnScreensWiderThanNineBySixteen) {
  struct Case {
    float width, height, display, target;
  };
  // With r = (9/16) / (width / height), the display values fit 2r / (1 + r). The tablet has r =
  // 0.75, so 1.5 / 1.75 = 0.857143; the narrow phone has r = 1.25, so 2.5 / 2.25 = 1.111111. The
  // target is the same value capped at 1.
  const std::vector<Case> cases = {
      {1536, 2048, 0.857143f, 0.857143f},  // 3:4 tablet
      {1080, 1920, 1.0f, 1.0f},            // 9:16 phone
      {1080, 2400, 1.111111f, 1.0f},       // a narrower phone
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(CardScale::DisplayScale(c.width, c.height), c.display, 1e-5) << c.width << "x" << c.height;
    EXPECT_NEAR(CardScale::TargetScale(c.width, c.height), c.target, 1e-5) << c.width << "x" << c.height;
  }
}

TEST(CardScale, TheRelativeScaleIsOneOnTallScreensAndTheGeometricMeanOtherwise) {
  EXPECT_FLOAT_EQ(CardScale::RelScale(1080, 1920, 1), 1.0f);
  // The geometric mean here would be sqrt(1 x 1.25) = 1.118, so the 1 proves that a tall screen
  // bypasses it.
  EXPECT_FLOAT_EQ(CardScale::RelScale(1080, 2400, 1), 1.0f);
  // 3:4 at 1536 x 2048: sqrt(1.4222 x 1.0667) = 1.2317, over a canvas factor of 1.0667.
  EXPECT_NEAR(CardScale::RelScale(1536, 2048, 1.0666667f), 1.154701f, 1e-4);
}

}  // namespace
}  // namespace qylvane
