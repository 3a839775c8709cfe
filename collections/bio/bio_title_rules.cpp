/*
 * Works out the data behind the bio titles tab without touching a scene object. Build makes the
 * two key lists, Resolve finds the card's saved titles in them, and FitToScreen computes the
 * layout. Applying the results and writing the card are left to the caller.
 */
#include "collections/bio/bio_title_rules.h"

#include <cmath>

#include "collections/achievement/achievement_rules.h"

namespace qylvane {

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  // The size test comes first because the subtraction would wrap for a text shorter than the
  // ending.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

int IndexOf(const std::vector<std::string>& list, const std::string& key) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == key) return static_cast<int>(i);
  return -1;
}

}  // namespace

const std::string& BioTitleRules::Lists::At(const std::vector<std::string>& list, int i) {
  static const std::string kEmpty;
  return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : kEmpty;
}

BioTitleRules::Lists BioTitleRules::Build(const std::vector<AchievementInfo>& achievements,
                                          const std::vector<OwnedItemInfo>& items) {
  Lists lists;
  for (const AchievementInfo& achievement : AchievementRules::Unique(achievements)) {
    // An achievement adds to both sides at once, so its two titles share a row; the items added
    // after can leave the sides uneven.
    lists.left.push_back(AchievementRules::Title1Key(achievement.achievementId));
    lists.right.push_back(AchievementRules::Title2Key(achievement.achievementId));
  }
  for (const OwnedItemInfo& item : items) {
    // Only ids that begin with "bio." are taken: "bio.x.1" goes left, "bio.x.2" right.
    if (item.itemAssetId.rfind("bio.", 0) != 0) continue;
    (EndsWith(item.itemAssetId, ".1") ? lists.left : lists.right).push_back(item.itemAssetId);
  }
  return lists;
}

BioTitleRules::Saved BioTitleRules::Resolve(const Lists& lists, const std::string& cardBio1,
                                            const std::string& cardBio2) {
  Saved saved;
  // The empty key of a short side's cell never counts as the card's title.
  const int left = cardBio1.empty() ? -1 : IndexOf(lists.left, cardBio1);
  const int right = cardBio2.empty() ? -1 : IndexOf(lists.right, cardBio2);
  // With left {A, B}, right {C, D} and a card holding B and X, left is 1, right falls back to 0,
  // bioId2 becomes C and writeCard is true.
  saved.left = left < 0 ? 0 : left;
  saved.right = right < 0 ? 0 : right;
  saved.bioId1 = lists.Left(saved.left);
  saved.bioId2 = lists.Right(saved.right);
  // A side falls back to its first row; the card is written only when that changes it.
  saved.writeCard = (left < 0 || right < 0) && (saved.bioId1 != cardBio1 || saved.bioId2 != cardBio2);
  return saved;
}

BioTitleRules::Fit BioTitleRules::FitToScreen(float width, float height, float canvasScale) {
  Fit fit;
  // A screen taller than 9:16 keeps a = 1. Otherwise a is the geometric mean of the two size
  // ratios over the canvas scale: 4320 x 1920 at scale 1 gives 2^((2 + 0) / 2) = 2.
  if (!(width / 9 * 16 < height)) {
    fit.a = std::exp2((std::log2(width / 1080) + std::log2(height / 1920)) / 2) / canvasScale;
  }
  fit.barPosition = {-49, 49 * fit.a};
  fit.barScale = {fit.a, fit.a};
  fit.barSize = {1050 / fit.a - 240, 142};
  fit.listPosition = {0, 206 * fit.a};
  // The height shrinks by as much as the list's start moves up, so its top edge stays where it
  // was.
  fit.listSize = {-98, -63 - 206 * fit.a};
  return fit;
}

}  // namespace qylvane
