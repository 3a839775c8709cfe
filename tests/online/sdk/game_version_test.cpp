/*
 * Checks, with two tables, how a version of three numbers is read from text and how two versions
 * are ordered.
 */
#include "online/sdk/game_version.h"

#include <gtest/gtest.h>

#include <string>

namespace qylvane {
namespace {

TEST(GameVersionParsing, ThreeSignedDecimalPartsParseAndAnythingElseIsRefusedAsZero) {
  struct Case {
    const char* text;
    bool ok;
    GameVersion version;
  };
  // Blanks around a part and one sign before it are allowed, and each part must fit a signed
  // 32-bit integer: 2147483647 is read, 2147483648 is refused.
  const Case cases[] = {
      {"1.2.3", true, {1, 2, 3}},
      {"0.0.0", true, {0, 0, 0}},
      {" 1 . +2 .-3 ", true, {1, 2, -3}},
      {"2147483647.0.-2147483648", true, {2147483647, 0, -2147483648}},
      {"1.2", false, {}},
      {"1.2.3.4", false, {}},
      {"", false, {}},
      {"1..3", false, {}},
      {"1.2.", false, {}},
      {"1.x.3", false, {}},
      {"1.2.3a", false, {}},
      {"1.2.0x3", false, {}},
      {"1.+-2.3", false, {}},
      {"1.2.2147483648", false, {}},
      {"1. .3", false, {}},
      {"1.2.3\n4", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    // Starts at 9.9.9 so that a refused text proves the output is reset to zero and not left
    // alone.
    GameVersion version(9, 9, 9);
    EXPECT_EQ(GameVersion::TryParse(c.text, version), c.ok);
    EXPECT_EQ(version, c.version);
    auto parsed = GameVersion::Parse(c.text);
    EXPECT_EQ(parsed.ok(), c.ok);
    EXPECT_EQ(parsed.error().empty(), c.ok);
  }
}

TEST(GameVersionComparison, MajorThenMinorThenPatchDecideAndEqualCountsAsNewer) {
  struct Case {
    GameVersion a, b;
    bool aEqualsOrNewer;
  };
  // Parts compare as numbers: 1.10.0 is newer than 1.9.9, though "10" sorts before "9" as text.
  const Case cases[] = {
      {{1, 10, 0}, {1, 9, 9}, true},  {{1, 9, 9}, {1, 10, 0}, false}, {{1, 2, 3}, {1, 2, 3}, true},
      {{2, 0, 0}, {1, 99, 99}, true}, {{1, 2, 3}, {1, 2, 4}, false},  {{0, 0, 1}, {0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a.ToString() + " vs " + c.b.ToString());
    EXPECT_EQ(c.a.IsEqualsOrNewerThan(c.b), c.aEqualsOrNewer);
  }
}

}  // namespace
}  // namespace qylvane
