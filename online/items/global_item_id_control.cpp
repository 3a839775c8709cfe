/*
 * Splits an item id at its first dot and runs down a chain of kind tests; the matching branch
 * applies the grant to the user record or through the payment service and returns the tile to
 * show, if there is one. The catalogue is asked for levels and music names, and the locale texts
 * supply the captions. AddItems feeds a list through the same path, while CheckIfVisible answers
 * from the id and the catalogue and changes nothing.
 */
#include "online/items/global_item_id_control.h"

#include <algorithm>

#include "core/app/game_manager.h"
#include "core/catalogue/level.h"
#include "core/catalogue/level_control.h"
#include "core/save/save_management.h"
#include "core/text/multi_language_service.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/text/date_time.h"
#include "engine/text/number_format.h"
#include "online/payment/payment_service.h"
#include "online/session/session_hooks.h"

namespace qylvane {

namespace {

// Also null while there is no game manager or it has no level control, so callers treat a
// catalogue that is not there like an unknown level.
std::shared_ptr<Level> FindLevel(const std::string& levelId) {
  GameManager* root = GameManager::Instance();
  const LevelControl* levels = root ? root->levelControl.Get() : nullptr;
  return levels ? levels->GetLevelById(levelId) : nullptr;
}

std::string MusicName(const std::string& levelId) {
  auto level = FindLevel(levelId);
  return level && level->musicInfo ? level->musicInfo->musicName : std::string();
}

// "altIllustration.<level>.<alternative>" names the level by the rest less its last segment.
std::string WithoutLastSegment(const std::string& rest) {
  // Given the rest of the id, "abc.2" becomes "abc" and "a.b.2" becomes "a.b"; a text without a
  // dot stays whole.
  const size_t dot = rest.rfind('.');
  return dot == std::string::npos ? rest : rest.substr(0, dot);
}

// Keeps one entry per asset id: granting 2 of an item held 3 times raises its amount to 5, and a
// first grant appends a new entry.
void AddOwnedItem(User& user, const std::string& itemId, int32_t count) {
  auto it = std::find_if(user.getItems.begin(), user.getItems.end(),
                         [&](const OwnedItemInfo& owned) { return owned.itemAssetId == itemId; });
  if (it != user.getItems.end()) {
    it->amount += count;
    return;
  }
  OwnedItemInfo owned;
  owned.itemAssetId = itemId;
  owned.amount = count;
  user.getItems.push_back(owned);
}

}  // namespace

std::string GlobalItemIdControl::Kind(const std::string& itemId) { return itemId.substr(0, itemId.find('.')); }

std::string GlobalItemIdControl::Rest(const std::string& itemId) {
  const size_t dot = itemId.find('.');
  // The test is needed because npos + 1 wraps to 0, which would return the whole id. Later dots
  // stay in the rest: "altIllustration.abc.2" gives "abc.2".
  return dot == std::string::npos ? std::string() : itemId.substr(dot + 1);
}

// An empty result does not mean that nothing was granted: products, cards, achievements and plain
// items are recorded without a tile.
std::optional<VisibleItemInfo> GlobalItemIdControl::AddItem(const std::string& itemId, int32_t count) {
  User* user = SessionHooks::Current().User();
  if (!user) return std::nullopt;
  const std::string kind = Kind(itemId);
  const std::string rest = Rest(itemId);
  if (kind == "achievement" || kind == "bio" || kind == "illustration" || kind == "altIllustration" ||
      kind == "layout") {
    SaveManagement& save = SaveManagement::Current();
    const std::string key = SaveManagement::GetNewItemKey(itemId, user->_id);
    // The key joins item and user, so accounts on one device keep separate marks. A stored value
    // is left as it is, so a repeated grant does not raise a mark that was already set to false.
    if (!save.HasKey(key)) save.SaveBool(key, true);
  }
  using Type = VisibleItemType;
  if (kind == "track") {
    user->unlockedLevels.push_back(itemId);
    // Ownership is recorded before this lookup, so a track whose level the catalogue lacks is
    // still owned and merely gets no tile.
    if (!FindLevel(rest)) return std::nullopt;
    return VisibleItemInfo(Type::Track, rest, count);
  }
  if (kind == "qylcard") {
    user->staticQylcards.push_back(itemId);
    return std::nullopt;
  }
  if (kind == "achievement") {
    auto& owned = user->getOwnAchievements;
    // A repeated achievement is skipped, which keeps the time it was first earned.
    if (std::none_of(owned.begin(), owned.end(), [&](const AchievementInfo& a) { return a.achievementId == itemId; })) {
      AchievementInfo achievement;
      achievement.achievementId = itemId;
      achievement.getTime = engine::LocalNowText();
      owned.push_back(achievement);
    }
    return std::nullopt;
  }
  if (kind == "coin") {
    PaymentService::AddCoin(count);
    return VisibleItemInfo(Type::Coin, MultiLanguageService::GetLocaleText("system.coin"), count);
  }
  if (kind == "dot") {
    PaymentService::AddDots(count);
    return VisibleItemInfo(Type::Dot, MultiLanguageService::GetLocaleText("system.dot"), count);
  }
  if (kind == "product") {
    // The rest must be a number: "product.12" with count 2, when 3 are owned, sets product 12 to
    // 5. If it cannot be parsed, nothing changes.
    const std::optional<int32_t> goodId = engine::NumberFormat::ParseInt(rest);
    if (!goodId) return std::nullopt;
    PaymentService::SetOwnedProductCount(*goodId, PaymentService::GetOwnedProductCount(*goodId) + count);
    return std::nullopt;
  }
  if (kind == "illustration" || kind == "altIllustration") {
    AddOwnedItem(*user, itemId, count);
    const bool alternative = kind == "altIllustration";
    const std::string music = MusicName(alternative ? WithoutLastSegment(rest) : rest);
    // The caption and the music name go on two lines. When the level or its music info is missing
    // the name stays empty, but the item is still owned and a tile is still returned.
    const std::string name = music.empty()
                                 ? std::string()
                                 : MultiLanguageService::GetLocaleText(alternative ? "collections.shop.altArt"
                                                                                   : "collections.shop.normalArt") +
                                       "\n" + music;
    return VisibleItemInfo(Type::Illustration, name, count);
  }
  if (kind == "layout") {
    AddOwnedItem(*user, itemId, count);
    return VisibleItemInfo(Type::Layout, "Qylcard " + MultiLanguageService::GetLocaleText("collections.layout"), count);
  }
  if (kind == "bio") {
    AddOwnedItem(*user, itemId, count);
    return VisibleItemInfo(Type::Bio, MultiLanguageService::GetLocaleText("collections.bio"), count);
  }
  // These kinds are owned silently. An unknown kind falls through to here and changes nothing.
  if (kind == "item" || kind == "mod" || kind == "event") AddOwnedItem(*user, itemId, count);
  return std::nullopt;
}

std::optional<VisibleItemInfo> GlobalItemIdControl::AddItem(const AttachmentInfo& attachment) {
  return AddItem(attachment.itemId, attachment.num);
}

std::vector<VisibleItemInfo> GlobalItemIdControl::AddItems(const std::vector<AttachmentInfo>& attachments) {
  std::vector<VisibleItemInfo> shown;
  // Two grants of the same id give two entries here, even though their amounts add up in the user
  // record.
  for (const AttachmentInfo& attachment : attachments) {
    if (auto item = AddItem(attachment)) shown.push_back(std::move(*item));
  }
  return shown;
}

bool GlobalItemIdControl::CheckIfVisible(const std::string& itemId) {
  const std::string kind = Kind(itemId);
  const std::string rest = Rest(itemId);
  if (kind == "dot" || kind == "coin" || kind == "layout") return true;
  if (kind == "track" || kind == "illustration") return FindLevel(rest) != nullptr;
  if (kind == "altIllustration") return FindLevel(WithoutLastSegment(rest)) != nullptr;
  return false;
}

}  // namespace qylvane
