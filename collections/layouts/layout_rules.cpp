/*
 * Filters owned items into layout keys and computes the large card's size and position, as pure
 * functions that hold no state and leave screen scaling to IllustrationRules.
 */
#include "collections/layouts/layout_rules.h"

#include <algorithm>

#include "collections/illustrations/illustration_rules.h"

namespace qylvane {

std::vector<std::string> LayoutRules::GridKeys(const std::vector<OwnedItemInfo>& items) {
  std::vector<std::string> keys;
  for (const OwnedItemInfo& item : items) {
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    if (item.itemAssetId.rfind("layout.", 0) != 0) continue;
    if (std::find(keys.begin(), keys.end(), item.itemAssetId) == keys.end()) keys.push_back(item.itemAssetId);
  }
  return keys;
}

bool LayoutRules::OwnsIllustration(const std::vector<OwnedItemInfo>& items) {
  return std::any_of(items.begin(), items.end(),
                     [](const OwnedItemInfo& item) { return IllustrationRules::IsIllustrationId(item.itemAssetId); });
}

LayoutRules::Size LayoutRules::OpenSize(int width, int height) {
  const float a = IllustrationRules::WideScreenFactor(width, height);
  return {kOpenWidth * a, kOpenHeight * a};
}

LayoutRules::Point LayoutRules::OpenTarget(int width, int height, float canvasScaleFactor) {
  // The rise is scaled to screen pixels before it is added. On 1080 x 1920 with both factors at 1
  // the centre is (540, 960 + 95.5 = 1055.5).
  const float rise = 95.5f * IllustrationRules::RelativeScale(width, height, canvasScaleFactor) * canvasScaleFactor;
  return {static_cast<float>(width / 2), rise + static_cast<float>(height / 2)};
}

}  // namespace qylvane
