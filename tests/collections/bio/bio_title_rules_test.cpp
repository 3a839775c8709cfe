// The bio titles tab's rules: the two lists, the saved cells and the one write of default titles, and
// the fitting to the screen.
#include <gtest/gtest.h>

#include "collections/bio/bio_title_rules.h"

namespace qylvane {
namespace {

std::vector<AchievementInfo> Achievements(std::initializer_list<const char*> ids) {
  std::vector<AchievementInfo> list;
  for (const char* id : ids) list.push_back({id, ""});
  return list;
}

TEST(BioTitleRules, AchievementsGiveBothSidesAndBioItemsOneByTheirEnding) {
  const auto lists = BioTitleRules::Build(
      Achievements({"a", "b", "c"}),
      {{"bio.bright.1", 1}, {"layout.dusk", 1}, {"bio.lights.2", 1}, {"bio.odd.3", 0}, {"bio.steady.1", 1}});
  EXPECT_EQ(lists.left, (std::vector<std::string>{"ach.[a].title1", "ach.[b].title1", "ach.[c].title1", "bio.bright.1",
                                                  "bio.steady.1"}));
  EXPECT_EQ(lists.right, (std::vector<std::string>{"ach.[a].title2", "ach.[b].title2", "ach.[c].title2", "bio.lights.2",
                                                   "bio.odd.3"}))
      << "an id ending in neither counts as a second title, whatever its amount";
  EXPECT_EQ(lists.rows(), 5);

  const auto shortRight = BioTitleRules::Build(Achievements({"a", "b"}), {{"bio.bright.1", 1}});
  EXPECT_EQ(shortRight.rows(), 3);
  EXPECT_EQ(shortRight.Right(2), "") << "the third row's right cell is empty";
  EXPECT_EQ(BioTitleRules::Build({}, {}).rows(), 0);
}

TEST(BioTitleRules, TheSavedCellsAndWhenTheCardIsWritten) {
  const auto lists = BioTitleRules::Build(Achievements({"a", "b"}), {{"bio.bright.1", 1}});
  struct Case {
    const char* name;
    const char* card1;
    const char* card2;
    int left, right;
    bool write;
  } cases[] = {
      {"both match", "bio.bright.1", "ach.[b].title2", 2, 1, false},
      {"second not listed", "ach.[b].title1", "bio.gone.2", 1, 0, true},
      {"a new card", "", "", 0, 0, true},
      {"already the defaults", "ach.[a].title1", "ach.[a].title2", 0, 0, false},
  };
  for (const Case& c : cases) {
    const auto saved = BioTitleRules::Resolve(lists, c.card1, c.card2);
    EXPECT_EQ(saved.left, c.left) << c.name;
    EXPECT_EQ(saved.right, c.right) << c.name;
    EXPECT_EQ(saved.writeCard, c.write) << c.name;
    EXPECT_EQ(saved.bioId1, lists.Left(saved.left)) << c.name;
    EXPECT_EQ(saved.bioId2, lists.Right(saved.right)) << c.name;
  }
  // A card whose second title is empty while the right side has nothing: the empty cell is not the card's.
  const auto leftOnly = BioTitleRules::Build({}, {{"bio.bright.1", 1}});
  const auto saved = BioTitleRules::Resolve(leftOnly, "bio.bright.1", "");
  EXPECT_FALSE(saved.writeCard) << "nothing changes, nothing is written";
}

TEST(BioTitleRules, TheBarAndListFitTheScreen) {
  const auto tall = BioTitleRules::FitToScreen(1080, 2400, 1);
  EXPECT_FLOAT_EQ(tall.a, 1);
  EXPECT_EQ(tall.barPosition, (engine::Vector2{-49, 49}));
  EXPECT_EQ(tall.barSize, (engine::Vector2{810, 142}));
  EXPECT_EQ(tall.listPosition, (engine::Vector2{0, 206}));
  EXPECT_EQ(tall.listSize, (engine::Vector2{-98, -269}));
  // 9:16 exactly is not taller: a = sqrt(2 x 2) / 2 = 1 for 2160 x 3840 on a canvas scaled by 2.
  EXPECT_NEAR(BioTitleRules::FitToScreen(2160, 3840, 2).a, 1, 1e-6);
  // A wide screen, 1440 x 1920 on a canvas scaled by 1: sqrt(4/3) = 1.1547.
  EXPECT_NEAR(BioTitleRules::FitToScreen(1440, 1920, 1).a, 1.1547005f, 1e-5);
}

}  // namespace
}  // namespace qylvane
