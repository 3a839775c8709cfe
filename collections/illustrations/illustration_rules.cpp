/*
 * Works out, from plain records and screen sizes, what the illustrations tab lists and how large
 * and where it shows things. The functions keep no state, so a result depends on the arguments
 * alone, apart from the price, which PaymentService chooses.
 */
#include "collections/illustrations/illustration_rules.h"

#include <algorithm>
#include <cmath>

#include "online/payment/payment_service.h"

namespace qylvane {

namespace {
constexpr std::string_view kMain = "illustration.";
constexpr std::string_view kAlt = "altIllustration.";

bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }
}  // namespace

bool IllustrationRules::IsIllustrationId(const std::string& id) {
  return StartsWith(id, kMain) || StartsWith(id, kAlt);
}

std::vector<IllustrationRules::Entry> IllustrationRules::GridEntries(
    const std::vector<OwnedItemInfo>& items, const std::vector<QylvaneProductInfo>& products,
    const std::vector<std::string>& catalogueIllustrationIds) {
  std::vector<Entry> entries;
  auto listed = [&entries](const std::string& key) {
    return std::any_of(entries.begin(), entries.end(), [&key](const Entry& e) { return e.key == key; });
  };
  for (const OwnedItemInfo& item : items) {
    if (IsIllustrationId(item.itemAssetId) && !listed(item.itemAssetId)) entries.push_back({item.itemAssetId, {}});
  }
  // Goods are compared with the owned entries alone, so two goods for one illustration both get a
  // place.
  const size_t owned = entries.size();
  for (const QylvaneProductInfo& product : products) {
    const bool inCatalogue = std::find(catalogueIllustrationIds.begin(), catalogueIllustrationIds.end(),
                                       product.content) != catalogueIllustrationIds.end();
    const bool isOwned = std::any_of(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(owned),
                                     [&product](const Entry& e) { return e.key == product.content; });
    if (inCatalogue && !isOwned) entries.push_back({product.content, product});
  }
  return entries;
}

std::optional<IllustrationRules::SongRef> IllustrationRules::SongOf(const std::string& id) {
  if (StartsWith(id, kMain)) return SongRef{id.substr(kMain.size()), false};
  if (!StartsWith(id, kAlt)) return std::nullopt;
  const std::string rest = id.substr(kAlt.size());
  // For altIllustration.a.b.2 the rest is a.b.2 and the cut leaves a.b.
  const size_t point = rest.rfind('.');
  return SongRef{point == std::string::npos ? rest : rest.substr(0, point), true};
}

float IllustrationRules::RelativeScale(int width, int height, float canvasScaleFactor) {
  // Compares the height with that of a 9:16 screen of this width. At exactly 9:16 the area rule
  // applies: 2160 by 3840 gives an area of 4, and its root 2 over a canvas factor of 2 is 1.
  if (static_cast<float>(width) / 9.0f * 16.0f < static_cast<float>(height)) return 1.0f;
  const float area = (static_cast<float>(width) / 1080.0f) * (static_cast<float>(height) / 1920.0f);
  return std::sqrt(area) / canvasScaleFactor;
}

float IllustrationRules::WideScreenFactor(int width, int height) {
  // 9:16 gives 0.5 + 0.5 and so 1; 3:4 gives about 0.667 + 0.5 and so about 0.857.
  const float a = 1.0f / ((static_cast<float>(width) / static_cast<float>(height)) / 9.0f * 8.0f + 0.5f);
  return a < 1.0f ? a : 1.0f;
}

IllustrationRules::Point IllustrationRules::OpenTarget(int width, int height, bool locked, float canvasScaleFactor) {
  const float x = static_cast<float>(width / 2);
  const float y = static_cast<float>(height / 2);
  if (locked) return {x, y};
  // At 1080 by 1920 and a canvas factor of 1 the rise is 95.5 + 61.5 = 157, so the target is (540,
  // 1117).
  const float rise = (95.5f * RelativeScale(width, height, canvasScaleFactor) + 61.5f) * canvasScaleFactor;
  return {x, rise + y};
}

IllustrationRules::UnlockPrice IllustrationRules::PriceOf(const QylvaneProductInfo& product) {
  if (product.costs.empty()) return {};
  const PaymentService::Price price = PaymentService::PriceToShow(product);
  return {true, price.amount(), price.inCoins()};
}

}  // namespace qylvane
