// The downloaded banner list read into its entries, and what does not read.
#include "menu/banners/banners.h"

#include <gtest/gtest.h>

#include "engine/testing/test_world.h"

namespace qylvane::menu {
namespace {

// The three entries differ in their conditions: one is enabled and met, one is disabled with an
// empty list, and one is enabled but names an unknown source.
TEST(BannersList, ReadsEntriesWithTheirFlagsAndConditions) {
  engine::testing::TestWorld world;  // conditions read their sources through the runtime
  // A condition is a list of groups: any one group is enough, and within a group all values must
  // hold. The last entry leaves out revertResult and still reads.
  const auto list = Banners::Read(R"({"banners": [
    {"id": "welcome", "ignoreBannerStatus": false, "showInSongDetails": true, "moveWithMainMenuButton": true,
     "mainMenuButtonIndex": 2, "nonBlocking": false, "hidePlayerBar": true,
     "condition": {"enabled": true, "anyConditionOf": [{"allConditionOf": [
       {"value": {"sourceType": 0, "booleanValue": true}, "type": 0, "revertResult": false}], "revertResult": false}]}},
    {"id": "off", "condition": {"enabled": false, "anyConditionOf": []}},
    {"id": "odd", "condition": {"enabled": true, "anyConditionOf": [{"allConditionOf": [
       {"value": {"sourceType": 99}, "type": 0}]}]}}]})");
  // These two checks stop the test on failure, because the lines below dereference the list and
  // index entries 0 to 2.
  ASSERT_TRUE(list.ok()) << list.error();
  ASSERT_EQ(list->banners.size(), 3u);
  const Banners::Banner& welcome = list->banners[0];
  EXPECT_EQ(Banners::TemplateKey(welcome.id), "banner.welcome");
  EXPECT_TRUE(welcome.flags.showInSongDetails);
  EXPECT_TRUE(welcome.flags.moveWithMainMenuButton);
  EXPECT_FALSE(welcome.flags.nonBlocking);
  EXPECT_TRUE(welcome.flags.hidePlayerBar);
  EXPECT_EQ(welcome.mainMenuButtonIndex, 2);
  EXPECT_TRUE(welcome.Show());
  EXPECT_TRUE(list->banners[1].Show()) << "a disabled condition counts as met";
  EXPECT_TRUE(list->banners[1].flags.nonBlocking) << "absent flags keep their defaults";
  EXPECT_FALSE(list->banners[2].Show()) << "a source outside the enumeration never matches";
}

TEST(BannersList, TextThatDoesNotReadIsNoList) {
  // The texts fail at different depths: no text, no JSON, a number in place of the array, a number
  // in place of an id, and valid JSON that holds no object. The single bad id makes the whole list
  // fail instead of dropping that entry.
  for (const char* text : {"", "not json", "{\"banners\": 3}", "{\"banners\": [{\"id\": 5}]}", "null"}) {
    const auto list = Banners::Read(text);
    EXPECT_FALSE(list.ok()) << text;
    // EXPECT_FALSE lets the test go on after a failure, so the error is read only when there is
    // one.
    if (!list.ok()) {
      EXPECT_NE(list.error().find("banner list"), std::string::npos) << list.error();
    }
  }
}

}  // namespace
}  // namespace qylvane::menu
