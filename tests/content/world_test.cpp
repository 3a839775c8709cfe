// The demo world of the built pack: the discs the song selection needs, the special events and their
// stage media, every key the catalogue records name, the banner list, and the per-language groups.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/gen/pack_writer.h"
#include "tests/content/built_pack.h"

namespace qylvane::content::testing {
namespace {

// Helpers that filter the catalogue loaded by the base fixture. They return copies, so a test can
// index the results freely while it keeps reading assetList.
class DemoWorldTest : public BuiltPackTest {
 protected:
  // The levels of a disc in catalogue order, hidden ones included.
  std::vector<json> LevelsOf(const std::string& disc) {
    // One pass over the whole level list keeps the catalogue's order, so a position in the result
    // is the position musicIndex refers to. A disc name that no level carries gives an empty
    // vector.
    std::vector<json> levels;
    for (const json& level : assetList["levels"]) {
      if (level["discName"] == disc) levels.push_back(level);
    }
    return levels;
  }
  static std::vector<json> Visible(const std::vector<json>& levels) {
    std::vector<json> visible;
    for (const json& level : levels) {
      // An appearType of -1 marks a hidden level; every other value counts as visible.
      if (level["appearType"] != -1) visible.push_back(level);
    }
    return visible;
  }
  // An empty result from FileOf is read as "no such key with this type", so a key listed under
  // another type does not satisfy a check here.
  bool Has(const std::string& key, const std::string& type) { return !FileOf(key, type).empty(); }
  bool IsTemplate(const std::string& key) {
    // Looked up with find rather than operator[], so a missing key answers false and adds no empty
    // entry to the map.
    auto it = entries.find(key);
    return it != entries.end() && it->second["type"] == "template";
  }
};

TEST_F(DemoWorldTest, TheFirstDiscHoldsSixtyVisibleSongsOneDiscIsInvisibleAndOthersHideALevel) {
  // Asserted, not expected, because the next lines index the first three levels.
  ASSERT_GE(assetList["levels"].size(), 3u);
  EXPECT_EQ(assetList["levels"][0]["id"], "lumen");
  EXPECT_EQ(assetList["levels"][1]["id"], "emberline");
  EXPECT_EQ(assetList["levels"][2]["id"], "tidewalk");

  const json& discs = assetList["discs"];
  ASSERT_GE(discs.size(), 3u);
  const std::vector<json> first = LevelsOf(discs[0]["name"].get<std::string>());
  EXPECT_EQ(Visible(first).size(), 60u) << "the grid's largest layout";
  EXPECT_GT(first.size(), 37u) << "the first disc's special flag";
  int invisible = 0, partlyHidden = 0;
  for (const json& disc : discs) {
    const std::vector<json> levels = LevelsOf(disc["name"].get<std::string>());
    const size_t visible = Visible(levels).size();
    // A disc without any levels is not counted as invisible; it must have levels and all of them
    // must be hidden.
    if (!levels.empty() && visible == 0) ++invisible;
    // Counts discs that show some levels but not all: 3 levels with 2 visible count, 3 of 3 or 0
    // of 3 do not.
    if (visible > 0 && visible < levels.size()) ++partlyHidden;
  }
  EXPECT_EQ(invisible, 1);
  EXPECT_GE(partlyHidden, 1);

  std::set<std::string> ids;
  // insert reports false in its second member when the id is already in the set, so a duplicate id
  // anywhere in the catalogue fails, even across discs.
  for (const json& level : assetList["levels"]) EXPECT_TRUE(ids.insert(level["id"].get<std::string>()).second);
}

// The star-total event's track is the 37th song of its disc, which the grid glides to (cell 36) and which
// the staged event of the same disc needs owned; the staged event's own level is hidden.
TEST_F(DemoWorldTest, TheSpecialLevelsNameTheirTracksByPositionAndTheirProcessorsByTemplate) {
  std::map<std::string, json> byProcessor;
  for (const json& special : assetList["specialLevels"]) {
    const std::vector<json> levels = LevelsOf(special["discName"].get<std::string>());
    // The index counts hidden levels too, because it is applied to LevelsOf and not to Visible.
    // Hiding a level leaves it valid; inserting one earlier in the disc shifts it.
    const int index = special["musicIndex"].get<int>();
    // The range is checked while the index is still signed; a negative value cast to size_t would
    // become a huge index.
    ASSERT_TRUE(index >= 0 && index < static_cast<int>(levels.size())) << special;
    EXPECT_TRUE(IsTemplate(special["processerPrefab"].get<std::string>())) << special;
    byProcessor[special["processerPrefab"].get<std::string>()] = levels[static_cast<size_t>(index)];
  }
  // Both keys must be present before operator[] is used below, since on a map it would insert a
  // null record for a missing one.
  ASSERT_TRUE(byProcessor.count("event.D00136") && byProcessor.count("event.D00137"));
  const json& starTrack = byProcessor["event.D00136"];
  const std::vector<json> visible = Visible(LevelsOf(starTrack["discName"].get<std::string>()));
  ASSERT_GE(visible.size(), 37u);
  // This position is counted among visible levels only, unlike musicIndex. A hidden level placed
  // before the track moves its musicIndex but leaves it in cell 36.
  EXPECT_EQ(visible[36]["id"], starTrack["id"]);
  EXPECT_EQ(byProcessor["event.D00137"]["appearType"], -1);
  EXPECT_EQ(byProcessor["event.D00137"]["discName"], starTrack["discName"]);
  bool prerequisite = false;
  // The comparison binds tighter than |=, so the flag stays true once one level matches, whatever
  // its disc or position.
  for (const json& level : assetList["levels"]) prerequisite |= level["id"] == "ZUVOVUDOZOVIR.kelvaro.0";
  EXPECT_TRUE(prerequisite);
}

TEST_F(DemoWorldTest, TheStageObjectsAreTemplatesOverMp4ClipsAndTenProgressPictures) {
  for (const char* name :
       {"intro", "loop", "startPlay", "progressBg.0", "progressBg.1", "progressBg.2", "progressBg.3"}) {
    EXPECT_TRUE(IsTemplate(std::string("D00137.") + name)) << name;
    // The clip's key is the template's key with "video." in front, for example D00137.intro and
    // video.D00137.intro, so the two must be renamed together.
    const std::optional<std::string> clip = ReadFile(FileOf(std::string("video.D00137.") + name, "video"));
    ASSERT_TRUE(clip) << name;
    // An MP4 file opens with a four-byte box size followed by the box type, so "ftyp" stands at
    // bytes 4 to 7.
    EXPECT_EQ(clip->substr(4, 4), "ftyp") << name << " is not an MP4 file";
  }
  EXPECT_TRUE(IsTemplate("D00137.progressBar"));
  // The fixed "0" before the digit gives progress.00 to progress.09. It fits only because i stays
  // below 10.
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(Has("D00137.progress.0" + std::to_string(i), "sprite")) << i;
  for (const char* song : {"music.D00137.stage.ogg", "music.D00137.progress.ogg", "se.D00137.goUp.wav"})
    EXPECT_TRUE(Has(song, "cueSheet")) << song;
}

// Every key that a catalogue record names is in the catalogue with the type its reader loads.
TEST_F(DemoWorldTest, EveryPictureAndTemplateTheRecordsNameIsListed) {
  std::set<int> series;
  for (const json& level : assetList["levels"]) {
    const std::string cover = level["illustrationId"].get<std::string>();
    EXPECT_TRUE(Has(cover, "sprite") && Has(cover + ".HiRes", "sprite")) << cover;
    // A seriesIndex of -1 means the level belongs to no series, so no banner or poster is looked
    // up for it.
    if (level["seriesIndex"] != -1) series.insert(level["seriesIndex"].get<int>());
  }
  EXPECT_GE(series.size(), 2u);
  // The set holds each index once, so a series shared by many levels is checked a single time.
  for (int index : series) {
    EXPECT_TRUE(Has(PackKeys::SeriesBanner(index), "sprite")) << index;
    EXPECT_TRUE(Has(PackKeys::SeriesPoster(index), "sprite")) << index;
  }
  ASSERT_FALSE(assetList["altIllustrationInfos"].empty());
  for (const json& alt : assetList["altIllustrationInfos"]) {
    const std::string id = alt["id"].get<std::string>();
    // rfind with start position 0 can match only at the beginning, which makes this a prefix test.
    EXPECT_EQ(id.rfind("altIllustration.", 0), 0u) << id;
    EXPECT_TRUE(Has(id, "sprite") && Has(id + ".HiRes", "sprite")) << id;
    EXPECT_FALSE(alt["name"].get<std::string>().empty()) << id;
  }
  std::set<std::string> layouts;
  for (const json& layout : assetList["layoutColors"]) {
    const std::string id = layout["id"].get<std::string>();
    // The prefix must hold before substr(7) cuts off the seven characters of "layout." below:
    // "layout.X" leads to the template "qylcard.X".
    ASSERT_EQ(id.rfind("layout.", 0), 0u) << id;
    // Kept for the static cards further down, whose layoutId must be one of these ids.
    layouts.insert(id);
    EXPECT_TRUE(Has(id, "sprite") && Has(id + ".HiRes", "sprite")) << id;
    EXPECT_TRUE(IsTemplate("qylcard." + id.substr(7))) << id;
  }
  EXPECT_TRUE(IsTemplate("qylcard.StaticPlaceholder"));
  EXPECT_TRUE(IsTemplate(PackKeys::kDataTransTemplate));

  const json& cards = assetList["staticCardsInfoAsset"];
  std::set<std::string> defined;
  for (const json& card : cards["staticCardsInfo"]) {
    // The ids are gathered in full before the sets are read, so a set may list cards in any order.
    defined.insert(card["cardId"].get<std::string>());
    const json& face = card["qylcard"];
    EXPECT_TRUE(Has(face["avatarId"].get<std::string>(), "sprite")) << card["cardId"];
    EXPECT_TRUE(Has(face["backgroundId"].get<std::string>(), "sprite")) << card["cardId"];
    EXPECT_TRUE(layouts.count(face["layoutId"].get<std::string>())) << card["cardId"];
    EXPECT_TRUE(face["avatarPos"].contains("z")) << card["cardId"];
    EXPECT_FALSE(face["createTime"].get<std::string>().empty()) << card["cardId"];
  }
  ASSERT_GE(cards["cardsSets"].size(), 2u);
  // A set of bools reaches size 2 only when both values occur, which is how the final check
  // demands a set of either kind.
  std::set<bool> placeholders;
  for (const json& set : cards["cardsSets"]) {
    EXPECT_TRUE(Has(set["icon"].get<std::string>(), "sprite")) << set["setId"];
    placeholders.insert(set["showPlaceholder"].get<bool>());
    // A card id that no staticCardsInfo record defines would leave the set pointing at nothing.
    for (const json& id : set["cards"]) EXPECT_TRUE(defined.count(id.get<std::string>())) << id;
  }
  EXPECT_EQ(placeholders.size(), 2u) << "one set with placeholders, one without";
}

TEST_F(DemoWorldTest, TheBannerListNamesATemplatePerBannerWithTypedFieldsAndConditions) {
  const json list = ReadJson(FileOf(PackKeys::kBannerList, "text"));
  ASSERT_TRUE(list.contains("banners") && list["banners"].is_array());
  ASSERT_GE(list["banners"].size(), 3u);
  std::set<bool> riding, blocking;
  for (const json& banner : list["banners"]) {
    const std::string id = banner["id"].get<std::string>();
    EXPECT_TRUE(IsTemplate(PackKeys::BannerTemplate(id))) << id;
    for (const char* flag :
         {"ignoreBannerStatus", "showInSongDetails", "moveWithMainMenuButton", "nonBlocking", "hidePlayerBar"}) {
      // The JSON type itself is checked, so 0, 1 or "true" in place of a boolean fails.
      EXPECT_TRUE(banner[flag].is_boolean()) << id << " " << flag;
    }
    EXPECT_TRUE(banner["mainMenuButtonIndex"].is_number_integer()) << id;
    const json& condition = banner["condition"];
    EXPECT_TRUE(condition["enabled"].is_boolean() && condition["anyConditionOf"].is_array()) << id;
    riding.insert(banner["moveWithMainMenuButton"].get<bool>());
    // The flag is inverted to match the variable's name. The size check below needs one blocking
    // and one non-blocking banner either way.
    blocking.insert(!banner["nonBlocking"].get<bool>());
  }
  EXPECT_EQ(riding.size(), 2u);
  EXPECT_EQ(blocking.size(), 2u);
  for (const char* page : {"start", "collections", "challenge", "comingSoon"})
    EXPECT_TRUE(Has(PackKeys::MainMenuPage(page), "sprite")) << page;
}

// Each language's group has content of its own with a real size, the rollback language's table is in
// the common group (every language reads it), and every entry is in one of these groups.
TEST_F(DemoWorldTest, EachLanguageDownloadsItsOwnGroupBesideTheCommonOne) {
  std::map<std::string, std::vector<std::string>> groups;
  std::map<std::string, uintmax_t> sizes;
  for (const json& e : catalog["entries"]) {
    groups[e["group"].get<std::string>()].push_back(e["key"].get<std::string>());
    // A group's total starts at zero on first use, because operator[] value-initialises the new
    // number.
    sizes[e["group"].get<std::string>()] += e["size"].get<uintmax_t>();
  }
  for (const char* language : {"zh-Hans", "zh-Hant", "ja", "en"}) {
    const std::string group = PackKeys::LanguageGroup(language);
    // A group absent from the catalogue reads as size 0 here and fails.
    EXPECT_GT(sizes[group], 0u) << group;
    const std::vector<std::string>& keys = groups[group];
    EXPECT_NE(std::find(keys.begin(), keys.end(), PackKeys::Agreement(language)), keys.end()) << group;
    const std::string table = PackKeys::LocaleTable(language);
    // The English table is looked for in the common group, the others in their own. The reference
    // in keys stays valid even if this lookup inserts a group, because a std::map never moves its
    // elements.
    const std::vector<std::string>& holder = std::string(language) == "en" ? groups["predownload"] : keys;
    EXPECT_NE(std::find(holder.begin(), holder.end(), table), holder.end()) << table;
  }
  // Four language groups and predownload make five; an entry filed under any other group name
  // raises the count and fails.
  EXPECT_EQ(groups.size(), 5u) << "predownload and one group per language";
  EXPECT_GT(sizes["predownload"], 512u * 1024) << "a first start asks before downloading";
}

}  // namespace
}  // namespace qylvane::content::testing
