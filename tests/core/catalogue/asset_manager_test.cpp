/*
 * Runs the catalogue loader against JSON served by a fake provider and checks what it leaves
 * behind. ServeCatalogue puts the text under the catalogue's key, SignIn optionally supplies a
 * user, and Load drives the routine until it calls back or a popup opens. The results are then
 * read from the level model, from the shared tables for layout colours, hints and key
 * replacements, and from the log. The failure tests also follow the retry popup and the number of
 * live asset handles.
 */
#include "core/catalogue/asset_manager.h"

#include <gtest/gtest.h>

#include "core/assets/asset_store.h"
#include "core/catalogue/challenge_level_hints.h"
#include "core/catalogue/layout_color_table.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/core/catalogue/catalogue_fixture.h"

namespace qylvane {
namespace {

using testing::CatalogueFixture;
using testing::kFixtureCatalogue;

class AssetManagerTest : public CatalogueFixture {};

// All three tracks are in the user's appear list, so no level is hidden here; level "a" is listed
// there as "track.a".
TEST_F(AssetManagerTest, TheFixtureCatalogueBecomesTheLevelModelInCatalogueOrder) {
  ServeCatalogue(kFixtureCatalogue);
  SignIn({"track.a", "track.b", "track.c"});
  Load();
  ASSERT_EQ(finished, 1);
  EXPECT_TRUE(assetManager->loadAssetListOver);
  ASSERT_NE(assetManager->assetList, nullptr);

  EXPECT_EQ(levelControl->GetAllLevelId(), (std::vector<std::string>{"a", "b", "c"}));
  // Serials count from 1 in catalogue order, and an unknown id gives -1.
  EXPECT_EQ(levelControl->GetLevelSerialById("a"), 1);
  EXPECT_EQ(levelControl->GetLevelSerialById("c"), 3);
  EXPECT_EQ(levelControl->GetLevelSerialById("zz"), -1);
  // An empty id finds no level and gives null.
  EXPECT_EQ(levelControl->GetLevelById(""), nullptr);

  auto a = levelControl->GetLevelById("a");
  ASSERT_NE(a, nullptr);
  // The level model shares the catalogue's own records.
  EXPECT_EQ(a->levelInfo.get(), &assetManager->assetList->levels[0]);
  ASSERT_NE(a->musicInfo, nullptr);
  EXPECT_EQ(a->musicInfo->musicName, "Song A");
  EXPECT_FLOAT_EQ(a->musicInfo->previewStartTime, 4.5f);
  // A colour written without "a" reads it as 0; one left out is opaque black.
  EXPECT_EQ(a->musicInfo->themeUiColor, (engine::Color{0.5f, 0.25f, 1.0f, 0.0f}));
  EXPECT_EQ(a->musicInfo->themeBackgroundColor, engine::Color::Black());
  ASSERT_NE(a->illustrationInfo, nullptr);
  EXPECT_EQ(a->illustrationInfo->artist, "P");

  // One entry per chart id, in the order of the level's chartIds; each colour is looked up by the
  // chart's level name, so EZ is green, HD blue and IN red.
  ASSERT_EQ(a->chartInfos.size(), 3u);
  EXPECT_EQ(a->chartInfos[0]->color, (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(a->chartInfos[1]->color, (engine::Color{0, 0, 1, 1}));
  EXPECT_EQ(a->chartInfos[2]->color, (engine::Color{1, 0, 0, 1}));
  // Without a difficultyText the text comes from the number: 2.5 gives "2+" and 7.25 gives "7". An
  // authored text wins, so 12.0 reads "12?".
  EXPECT_EQ(a->chartInfos[0]->chartInfo->DifficultyText(), "2+");
  EXPECT_EQ(a->chartInfos[1]->chartInfo->DifficultyText(), "7");
  EXPECT_EQ(a->chartInfos[2]->chartInfo->DifficultyText(), "12?");
  // The signed-in user has no scores, so the best score is the default one.
  EXPECT_EQ(a->chartInfos[0]->bestScore, BestScore{});

  // A class without a colour entry gets none, and is logged.
  auto c = levelControl->GetLevelById("c");
  EXPECT_EQ(c->chartInfos[1]->color, engine::Color::Clear());
  EXPECT_TRUE(world().log().ContainsSubstring("Difficulty class SP of chart c.c.SP has no colour"));
}

// Level "b" has one valid chart and names a music, an illustration, a chart and a disc that have
// no record.
TEST_F(AssetManagerTest, ALevelNamingMissingRecordsIsKeptWithoutThemAndListedOnNoDisc) {
  ServeCatalogue(kFixtureCatalogue);
  SignIn({"track.a", "track.b", "track.c"});
  Load();
  auto b = levelControl->GetLevelById("b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->musicInfo, nullptr);
  EXPECT_EQ(b->illustrationInfo, nullptr);
  // The missing chart keeps its place in the list, so positions still match chartIds. Its
  // chartInfo is an empty record rather than null, unlike the music and the illustration above.
  ASSERT_EQ(b->chartInfos.size(), 2u);
  const LevelDifference& missing = *b->chartInfos[1];
  ASSERT_NE(missing.chartInfo, nullptr);
  EXPECT_EQ(missing.chartInfo->id, "");
  EXPECT_EQ(missing.chartInfo->level, "");
  EXPECT_EQ(missing.chartInfo->difficulty, 0.0f);
  EXPECT_EQ(missing.color, engine::Color::Clear());
  EXPECT_TRUE(world().log().ContainsSubstring("Level b names music m.none"));
  EXPECT_TRUE(world().log().ContainsSubstring("Level b names chart c.none"));

  // Clears what the load logged, so the disc warning below must come from GetAllDiscs.
  world().log().Clear();
  auto discs = levelControl->GetAllDiscs(false);
  // Level "b" names the disc "Nowhere", which adds no disc: only the two catalogue discs come
  // back, each with its one level.
  ASSERT_EQ(discs.size(), 2u);
  EXPECT_TRUE(world().log().Contains(engine::LogLevel::Warning, "Disc Nowhere not found"));
  ASSERT_EQ(discs[0]->Levels().size(), 1u);
  EXPECT_EQ(discs[0]->Levels()[0]->id, "a");
  EXPECT_EQ(discs[0]->Name(), "One");
  EXPECT_EQ(discs[0]->Product(), 7);
  EXPECT_EQ(discs[0]->Title(), "discTitle.One");
  EXPECT_EQ(discs[1]->requiredProduct, 3);
  ASSERT_EQ(discs[1]->Levels().size(), 1u);
  EXPECT_EQ(discs[1]->Levels()[0]->id, "c");
}

// Only "a" is in the appear list, so "c", the one level of disc Two, becomes hidden.
TEST_F(AssetManagerTest, LevelsMissingFromTheUsersAppearLevelsAreHiddenUnlessUnlocked) {
  ServeCatalogue(kFixtureCatalogue);
  SignIn({"track.a"});
  Load();
  EXPECT_EQ(levelControl->GetLevelById("a")->appearType, 0);
  EXPECT_EQ(levelControl->GetLevelById("c")->appearType, LevelInfo::kHidden);
  // The mark is written to the catalogue's own record, which the level model shares; index 2 is
  // level "c".
  EXPECT_EQ(assetManager->assetList->levels[2].appearType, LevelInfo::kHidden);

  // With false, a hidden level moves from Levels to HiddenLevels, and a disc left with hidden
  // levels only is invisible.
  auto discs = levelControl->GetAllDiscs(false);
  EXPECT_FALSE(discs[0]->Invisible());
  EXPECT_TRUE(discs[1]->Invisible());
  ASSERT_EQ(discs[1]->HiddenLevels().size(), 1u);
  EXPECT_EQ(discs[1]->HiddenLevels()[0]->id, "c");

  // With true, the hidden level is listed among the disc's ordinary levels.
  EXPECT_EQ(levelControl->GetAllDiscs(true)[1]->Levels().size(), 1u);

  // The unlock is seen without a second load, because the fixture's hook reads this list whenever
  // it is asked. The level then counts as an ordinary one, even with false.
  unlockedTracks = {"track.c"};
  auto unlocked = levelControl->GetAllDiscs(false);
  EXPECT_EQ(unlocked[1]->Levels().size(), 1u);
  EXPECT_TRUE(unlocked[1]->HiddenLevels().empty());
}

// No SignIn means no appear list to compare with, so the levels keep appear type 0.
TEST_F(AssetManagerTest, WithoutASignedInUserNothingIsHidden) {
  ServeCatalogue(kFixtureCatalogue);
  Load();
  for (const auto& level : levelControl->GetAllLevel()) EXPECT_EQ(level->appearType, 0) << level->id;
}

// Each table holds one repeated id whose second record differs, so the checks can tell which of
// the two was kept.
TEST_F(AssetManagerTest, DuplicateIdsKeepTheFirstRecordAndAreLogged) {
  ServeCatalogue(R"({
    "levels": [{"id": "a", "musicId": "m", "chartIds": ["c"], "discName": "D"},
               {"id": "a", "musicId": "m2", "discName": "D"},
               {"id": "z", "musicId": "m", "discName": "D"}],
    "musics": [{"id": "m", "musicName": "first"}, {"id": "m", "musicName": "second"}],
    "charts": [{"id": "c", "level": "EZ", "difficulty": 1}, {"id": "c", "level": "HD", "difficulty": 9}],
    "difficultyColors": [{"difficultyName": "EZ", "color": {"r": 1, "a": 1}},
                         {"difficultyName": "EZ", "color": {"g": 1, "a": 1}}],
    "layoutColors": [{"id": "l", "fgColor": {"r": 1, "a": 1}}, {"id": "l", "fgColor": {"b": 1, "a": 1}}],
    "discs": [{"name": "D"}],
    "challengeLevelHints": [{"id": 1, "hints": [{"contentKey": "first"}]}, {"id": 1, "hints": []}]
  })");
  Load();
  ASSERT_EQ(finished, 1);
  EXPECT_EQ(levelControl->GetAllLevelId(), (std::vector<std::string>{"a", "z"}));
  // The ignored duplicate still uses up its serial: "z" is the third record in the file, so it
  // gets 3 although only two levels remain.
  EXPECT_EQ(levelControl->GetLevelSerialById("z"), 3);
  auto a = levelControl->GetLevelById("a");
  EXPECT_EQ(a->musicInfo->musicName, "first");
  EXPECT_EQ(a->chartInfos[0]->chartInfo->level, "EZ");
  EXPECT_EQ(a->chartInfos[0]->color, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(LayoutColorTable::GetLayoutColor("l").fgColor, (engine::Color{1, 0, 0, 1}));
  ASSERT_NE(ChallengeLevelHints::Current().Find(1), nullptr);
  // The second record for id 1 has no hints, so a size of 1 shows that the first one stayed.
  EXPECT_EQ(ChallengeLevelHints::Current().Find(1)->hints.size(), 1u);
  for (const char* line : {"Duplicate level id a ignored", "Duplicate music id m ignored",
                           "Duplicate chart id c ignored", "Duplicate difficulty colour EZ ignored",
                           "Duplicate layout colour id l ignored", "Duplicate challenge hint id 1 ignored"}) {
    EXPECT_TRUE(world().log().Contains(engine::LogLevel::Warning, line)) << line;
  }
}

TEST_F(AssetManagerTest, TheSharedTablesReachTheStoreTheHintsAndThePlayerBar) {
  ServeCatalogue(kFixtureCatalogue);
  AssetStore::Current().SetFeatureRequiredCheck([](const std::string& feature) { return feature == "regional"; });
  Load();

  // The catalogue maps cover.a to cover.a.regional for the feature "regional", which the check
  // above reports as required. A request for the old key therefore loads the new one.
  provider->Add("cover.a.regional", std::make_shared<engine::TextAsset>());
  auto cover = AssetStore::Current().Get<engine::TextAsset>("cover.a");
  EXPECT_EQ(cover->KeyForLoad(), "cover.a.regional");
  cover->Release();

  const ChallengeLevelHint* hint = ChallengeLevelHints::Current().Find(5);
  ASSERT_NE(hint, nullptr);
  ASSERT_EQ(hint->hints.size(), 1u);
  EXPECT_EQ(hint->hints[0].contentKey, "hint.first");
  EXPECT_FLOAT_EQ(hint->hints[0].bornTime, 1.5f);
  EXPECT_EQ(hint->hints[0].anchor, (engine::Vector2{0.5f, 0.25f}));

  EXPECT_EQ(LayoutColorTable::GetLayoutColor("dusk").bgColor1, (engine::Color{0.25f, 0, 0.5f, 1}));
  // An unknown id gives the built-in "default" colours; the fixture catalogue has no entry of that
  // name.
  const LayoutColorInfo& fallback = LayoutColorTable::GetLayoutColor("unknown");
  EXPECT_EQ(fallback.id, "default");
  EXPECT_EQ(fallback.fgColor, engine::Color::White());
  EXPECT_EQ(fallback.bgColor2, (engine::Color{0.7f, 0.7f, 0.7f, 1}));
}

// The first load fails in the provider, so Load returns with the popup open and the callback not
// yet run.
TEST_F(AssetManagerTest, AFailedLoadAsksToRetryAndARetryFinishesWithTheSameCallback) {
  provider->AddFailure(AssetList::kAssetKey);
  Load();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].titleKey, "account.loginFailed");
  EXPECT_EQ(popups[0].textKey, "system.networkErrorRetry");
  EXPECT_EQ(popups[0].errorCode, "300");
  EXPECT_TRUE(popups[0].withCancel);
  EXPECT_EQ(finished, 0);
  EXPECT_FALSE(assetManager->loadAssetListOver);
  // The failed load's handle is already released while the popup waits for its answer.
  EXPECT_EQ(provider->LiveHandles(AssetList::kAssetKey), 0);

  // The good catalogue must be in place before the answer, since answer 1 starts the load again.
  ServeCatalogue(kFixtureCatalogue);
  AnswerPopup(1);
  EXPECT_TRUE(world().StepUntil([this] { return finished > 0; }, 20));
  // A few more frames give a repeated callback or a second popup time to show up.
  world().StepFrames(3);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(popups.size(), 1u);
  EXPECT_EQ(quits, 0);
  EXPECT_TRUE(assetManager->loadAssetListOver);
  EXPECT_EQ(levelControl->GetAllLevel().size(), 3u);
}

// Answer 0 quits instead of retrying; the load count of 1 shows that the provider was not asked
// again.
TEST_F(AssetManagerTest, CancellingTheRetryPopupQuits) {
  provider->AddFailure(AssetList::kAssetKey);
  Load();
  ASSERT_NE(pendingPopup, nullptr);
  AnswerPopup(0);
  world().StepFrames(3);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(provider->LoadCount(AssetList::kAssetKey), 1);
}

// Here the provider delivers the text but parsing fails, because the id is a number and not a
// string. It ends in the same popup as a failed load, with the offending path logged and the
// handle released.
TEST_F(AssetManagerTest, AnUnreadableCatalogueIsAFailedLoad) {
  ServeCatalogue(R"({"levels": [{"id": 3}]})");
  Load();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(world().log().ContainsSubstring("levels[0].id"));
  EXPECT_EQ(provider->LiveHandles(AssetList::kAssetKey), 0);
}

TEST_F(AssetManagerTest, TheCatalogueHandleIsHeldUntilTheLoaderIsDestroyed) {
  ServeCatalogue(kFixtureCatalogue);
  Load();
  EXPECT_EQ(provider->LiveHandles(AssetList::kAssetKey), 1);
  // A second load (the next login) gives the first handle back.
  Load();
  // Both loads called back, yet one handle is live: the count would be 2 had the first been kept.
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(provider->LiveHandles(AssetList::kAssetKey), 1);
  // The handle belongs to the loader component on the root, so destroying the root releases it;
  // the count is read after one more step.
  engine::Destroy(root);
  world().Step();
  EXPECT_EQ(provider->LiveHandles(AssetList::kAssetKey), 0);
}

}  // namespace
}  // namespace qylvane
