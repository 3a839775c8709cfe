/*
 * Checks how GameFeatures turns a user's flag list into a set it can be asked about, and when it
 * tells its listeners. UpdateFeatures stores the flags without repeats, copies them to the
 * session's user and then runs the listeners, which may therefore query the new set. Properties
 * are flags cut after a given header.
 */
#include "online/session/game_features.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/test_world.h"
#include "online/session/session_hooks.h"

namespace qylvane {
namespace {

using engine::testing::TestWorld;

User WithFlags(std::vector<std::string> features) {
  User user;
  user.features = std::move(features);
  return user;
}

TEST(GameFeatures, ARefreshReplacesTheSetBeforeTheListenersRun) {
  TestWorld world;
  User current = WithFlags({});
  // UpdateFeatures receives a separate User, so this hook is how the new flags reach the session's
  // own record, checked at the end.
  SessionHooks::Current().user = [&] { return &current; };
  std::vector<bool> heard;
  int other = 0;
  GameFeatures::AddOnFeatureUpdatedListener(&heard, "Gate",
                                            [&] { heard.push_back(GameFeatures::RedeemGiftCodeUnavailable()); });
  // Same owner and name as the line above, so it does not add a second listener: two updates leave
  // two entries, not four. The next one shares only the name and counts separately.
  GameFeatures::AddOnFeatureUpdatedListener(&heard, "Gate",
                                            [&] { heard.push_back(GameFeatures::RedeemGiftCodeUnavailable()); });
  GameFeatures::AddOnFeatureUpdatedListener(&other, "Gate", [&] { ++other; });
  GameFeatures::UpdateFeatures(WithFlags({"redeemGiftCodeUnavailable", "changeUsernameUnavailable"}));
  // Removed between the two updates, so it has heard exactly one.
  GameFeatures::RemoveOnFeatureUpdatedListener(&other, "Gate");
  GameFeatures::UpdateFeatures(WithFlags({"changeUsernameUnavailable"}));
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_EQ(other, 1);
  EXPECT_TRUE(GameFeatures::ChangeUsernameUnavailable());
  EXPECT_EQ(current.features, (std::vector<std::string>{"changeUsernameUnavailable"}));
}

// In the server's order, a repeated flag where it first came: the first property is the server's first.
TEST(GameFeatures, PropertiesAreTheRestsOfFlagsWithTheirHeaderInTheServersOrder) {
  TestWorld world;
  // "limit:5" comes twice and is kept at its first place. The bare "limit:" still counts as a
  // property, with empty text after the header.
  GameFeatures::UpdateFeatures(WithFlags({"limit:5", "mode", "limit:3", "limit:5", "limit:"}));
  EXPECT_EQ(GameFeatures::GetFeatures(), (std::vector<std::string>{"limit:5", "mode", "limit:3", "limit:"}));
  EXPECT_EQ(GameFeatures::GetFeatureProperties("limit:"), (std::vector<std::string>{"5", "3", ""}));
  EXPECT_EQ(GameFeatures::GetFeatureProperty("limit:"), "5");
  EXPECT_EQ(GameFeatures::GetFeatureProperty("absent:"), "");
  EXPECT_TRUE(GameFeatures::HasFeature("mode"));
  // Flag names are compared with case.
  EXPECT_FALSE(GameFeatures::HasFeature("Mode"));
}

}  // namespace
}  // namespace qylvane
