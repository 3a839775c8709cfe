// The server's demo world names only what the built demo pack holds: its tracks are the pack's levels
// (hidden ones alike), its challenge table is the pack's, and every item its products, shops, events and
// new players hand out is a level, illustration, alternative illustration or layout of the pack.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace qylvane::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str(), nullptr, false);
}

std::set<std::string> Ids(const json& list, const char* key = "id") {
  std::set<std::string> ids;
  for (const auto& entry : list) ids.insert(entry.at(key).get<std::string>());
  return ids;
}

class DevServerWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.is_object()) << "devserver/world.json does not read";
    ASSERT_TRUE(assets.is_object()) << "the demo pack is not built at " << pack;
    levels = Ids(assets["levels"]);
    illustrations = Ids(assets["illustrations"]);
    alternatives = Ids(assets["altIllustrationInfos"]);
    layouts = Ids(assets["layoutColors"]);
  }

  // An item id of the pack: a track, an illustration, an alternative one, or a layout.
  bool Known(const std::string& itemId) const {
    if (itemId.rfind("track.", 0) == 0) return levels.count(itemId.substr(6)) > 0;
    return illustrations.count(itemId) > 0 || alternatives.count(itemId) > 0 || layouts.count(itemId) > 0;
  }

  const fs::path pack = fs::path(QV_BINARY_DIR) / "content" / "pack";
  const json world = ReadJson(fs::path(QV_SOURCE_DIR) / "devserver" / "world.json");
  const json assets = ReadJson(pack / "AssetList.json");
  std::set<std::string> levels, illustrations, alternatives, layouts;
};

TEST_F(DevServerWorld, ItsTracksAreThePacksLevels) {
  std::set<std::string> tracks;
  for (const auto& track : world["tracks"]) tracks.insert(track["id"].get<std::string>());
  EXPECT_EQ(tracks, levels);
  for (const auto& level : assets["levels"]) {
    bool hidden = false;
    for (const auto& track : world["tracks"]) {
      if (track["id"] == level["id"]) hidden = track.value("hidden", false);
    }
    EXPECT_EQ(hidden, level.value("appearType", 0) < 0) << level["id"];
  }
  for (const auto& track : world["newPlayer"]["tracks"]) EXPECT_TRUE(levels.count(track)) << track;
  for (const auto& event : world["events"]) EXPECT_TRUE(levels.count(event["track"])) << event["id"];
}

TEST_F(DevServerWorld, ItsChallengeTableIsThePacks) {
  const json table = ReadJson(pack / "ChallengeLevels.json");
  ASSERT_TRUE(table.is_array());
  ASSERT_EQ(world["challenge"].size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    const json& ours = world["challenge"][i];
    const json& theirs = table[i];
    for (const char* key :
         {"id", "chartId", "name", "describe", "conditionDesc", "type", "series", "passCondition", "drop"}) {
      EXPECT_EQ(ours[key], theirs[key]) << theirs["id"] << " " << key;
    }
    EXPECT_FLOAT_EQ(ours["passRate"].get<float>(), theirs["passRate"].get<float>()) << theirs["id"];
  }
}

TEST_F(DevServerWorld, EveryItemItHandsOutIsInThePack) {
  const int illustrationEvent = world["illustrationGoodsEvent"];
  for (const auto& group : world["products"]) {
    for (const auto& good : group["goods"]) {
      const std::string content = good["content"];
      if (group["eventId"] == illustrationEvent) {
        EXPECT_TRUE(illustrations.count(content)) << good["id"] << ": " << content;
        continue;
      }
      std::stringstream list(content);
      for (std::string level; std::getline(list, level, ';');) {
        EXPECT_TRUE(levels.count(level)) << good["id"] << ": " << level;
      }
    }
  }
  const json& shop = world["userShop"];
  for (const char* pool : {"frontPool", "backPool", "newcomer"}) {
    for (const auto& entry : shop[pool]) {
      const std::string id = entry["id"];
      // A bio pair "bio.a;bio.b" names titles, which are texts of the locale tables, not pack files.
      if (id.rfind("bio.", 0) == 0) {
        EXPECT_NE(id.find(";bio."), std::string::npos) << id;
        continue;
      }
      EXPECT_TRUE(Known(id)) << pool << ": " << id;
    }
  }
  for (const auto& item : world["newPlayer"]["items"]) EXPECT_TRUE(Known(item["itemId"])) << item;
  EXPECT_TRUE(layouts.count(world["newPlayer"]["card"]["layoutId"]));
  EXPECT_TRUE(illustrations.count(world["newPlayer"]["card"]["avatarId"]));
}

}  // namespace
}  // namespace qylvane::testing
