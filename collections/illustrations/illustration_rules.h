// The illustrations tab's rules over plain records: which thumbnails the grid lists and in what
// order, the song id inside an illustration id, the large views' relative scale and the wide-screen
// card factor, the large view's open target and what an unlock button shows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "online/payment/owned_item_info.h"
#include "online/payment/qylvane_product_info.h"

namespace qylvane {

class IllustrationRules {
 public:
  // The product event whose goods unlock illustrations.
  static constexpr int32_t kIllustrationEvent = 4;

  struct Entry {
    std::string key;
    // The unlocking product; none when owned.
    std::optional<QylvaneProductInfo> product;
    bool locked() const { return product.has_value(); }
  };
  // Owned illustrations first (distinct, in the order of their first appearance, any amount), then the
  // goods whose content is a catalogue illustration the player does not own, in the order given.
  static std::vector<Entry> GridEntries(const std::vector<OwnedItemInfo>& items,
                                        const std::vector<QylvaneProductInfo>& products,
                                        const std::vector<std::string>& catalogueIllustrationIds);
  static bool IsIllustrationId(const std::string& id);

  struct SongRef {
    std::string songId;
    bool alt = false;
  };
  // "illustration." + song id, or "altIllustration." + song id + "." + number: only the last point and
  // what follows it are dropped, so a song id may hold points. An alternative id without a number
  // takes the rest of the id. None for any other id.
  static std::optional<SongRef> SongOf(const std::string& id);

  // 1 on screens taller than 9:16, else the screen's area share of the reference over the canvas
  // scale factor.
  static float RelativeScale(int width, int height, float canvasScaleFactor);
  // The factor the open card sizes shrink by on screens wider than 9:16; 1 on narrower screens.
  static float WideScreenFactor(int width, int height);

  struct Point {
    float x = 0;
    float y = 0;
    bool operator==(const Point&) const = default;
  };
  // Where the large view moves when opened, in screen pixels (halves by integer division): the
  // centre for a locked illustration, raised over the title panel for an owned one.
  static Point OpenTarget(int width, int height, bool locked, float canvasScaleFactor);

  struct UnlockPrice {
    bool shown = false;
    int32_t amount = 0;
    bool coin = false;
    bool operator==(const UnlockPrice&) const = default;
  };
  // The unlock button shows what the purchase charges (PaymentService::PriceToShow); a good without
  // costs hides the button.
  static UnlockPrice PriceOf(const QylvaneProductInfo& product);
};

}  // namespace qylvane
