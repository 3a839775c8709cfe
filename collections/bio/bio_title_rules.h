// The bio titles tab's rules: the two lists of title keys (first titles left, second right) from the
// achievements and the bio items held, the rows they make, which cell of each side is the card's saved
// title (the first row's when the card's is not listed, which then writes the card once), and the
// fitting of the bottom bar and the list to the screen.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "online/neighbours/achievement_info.h"
#include "online/payment/owned_item_info.h"

namespace qylvane {

class BioTitleRules {
 public:
  struct Lists {
    std::vector<std::string> left;
    std::vector<std::string> right;
    int rows() const { return static_cast<int>(left.size() > right.size() ? left.size() : right.size()); }
    // The key of row i on a side; the empty text past the side's end.
    const std::string& Left(int i) const { return At(left, i); }
    const std::string& Right(int i) const { return At(right, i); }

   private:
    static const std::string& At(const std::vector<std::string>& list, int i);
  };
  struct Saved {
    // The rows of the saved cells; 0 when the card's title was not listed.
    int left = 0;
    int right = 0;
    // A side fell back to its first row and the card changes by it: write the card.
    bool writeCard = false;
    std::string bioId1;
    std::string bioId2;
  };
  struct Fit {
    float a = 1;
    engine::Vector2 barPosition, barScale, barSize;
    engine::Vector2 listPosition, listSize;
  };

  static Lists Build(const std::vector<AchievementInfo>& achievements, const std::vector<OwnedItemInfo>& items);
  // For lists with at least one row.
  static Saved Resolve(const Lists& lists, const std::string& cardBio1, const std::string& cardBio2);
  // `canvasScale` is the canvas's scale factor.
  static Fit FitToScreen(float width, float height, float canvasScale);
};

}  // namespace qylvane
