/*
 * Connects one locked tile to the payment service: it prices the product, explains why it cannot
 * be bought yet, buys it and unlocks the tile. Purchase keeps the caller's callback until the
 * service reports success or failure. That answer does not unlock the tile; PlayUnlockAnim does,
 * reached from the purchase listener or from CheckIfAlreadyUnlocked. Init must come first, since
 * the other steps work from the product it stores.
 */
#include "songselect/lock/purchasable_song_control.h"

#include <utility>
#include <vector>

#include "core/app/game_manager.h"
#include "core/catalogue/level_control.h"
#include "core/save/save_management.h"
#include "core/text/multi_language_service.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "online/session/session_hooks.h"
#include "ui/kit/bound.h"

namespace qylvane {

namespace {

// Adding and removing the listener must use the same name, product id and owner, or the removal
// would not match the registration.
constexpr const char* kOwnedListener = "PlayUnlockAnim";

std::string UserId() {
  const User* user = SessionHooks::Current().User();
  return user ? user->_id : std::string();
}

}  // namespace

// A payment service that is already set is reused; its product id and both callbacks are
// overwritten for this tile.
void PurchasableSongControl::Init(LevelItem& tile, const QylvaneProductInfo& product) {
  levelItem_ = &tile;
  productInfo_ = product;
  if (!paymentService) paymentService = &gameObject().AddComponent<PaymentService>();
  paymentService->goodId = product.id;
  paymentService->onSuccess = {kit::Bound(*this, &PurchasableSongControl::PurchaseOk)};
  paymentService->onFailed = {kit::Bound(*this, &PurchasableSongControl::PurchaseFail)};
  UpdatePrice();
  // AllowBuyDirectly refuses content with a ';', so such a product is not bought from here and the
  // tile learns of its purchase through the listener.
  if (product.content.find(';') != std::string::npos) {
    listening_ = true;
    PaymentService::AddOnProductPurchasedListener(product.id, this, kOwnedListener,
                                                  kit::Bound(*this, &PurchasableSongControl::PlayUnlockAnim));
  }
}

void PurchasableSongControl::OnDestroy() {
  if (listening_) PaymentService::RemoveOnProductPurchasedListener(productInfo_.id, this, kOwnedListener);
  listening_ = false;
}

void PurchasableSongControl::UpdatePrice() {
  const User* user = SessionHooks::Current().User();
  // With no user signed in, a default unlock record is used for the price.
  price_ = LockPrice::Of(productInfo_, user ? user->unlockInfo : AutoUnlockinfo{});
}

bool PurchasableSongControl::AllowBuyDirectly() const {
  return PaymentService::GetProductInfoById(productInfo_.id) && productInfo_.content.find(';') == std::string::npos;
}

bool PurchasableSongControl::CanPurchaseNow() const {
  return AllowBuyDirectly() && PaymentService::CheckPreTaskCompleted(productInfo_);
}

std::string PurchasableSongControl::GetUnlockHint() const {
  std::vector<UnlockHint::Disc> discs;
  if (GameManager* root = GameManager::Instance(); root && root->levelControl) {
    // The discs keep the catalogue's order, which decides the one named when several match.
    for (const auto& disc : root->levelControl->GetAllDiscs(false))
      if (disc) discs.push_back({disc->Name(), disc->Product()});
  }
  const UnlockHint hint = UnlockHint::For(productInfo_.id, productInfo_.preTask, discs, &PaymentService::OwnedProduct);
  switch (hint.kind) {
    case UnlockHint::Kind::First20: return MultiLanguageService::GetLocaleText("levelSelect.unlockHint.first20");
    case UnlockHint::Kind::Disc:
      return MultiLanguageService::FormatLocaleText("levelSelect.unlockHint.disc", {hint.discName});
    case UnlockHint::Kind::Unknown: break;
  }
  engine::Log::Error(kHintFailed);
  return "???";
}

int32_t PurchasableSongControl::Balance() const { return IsPaid() ? PaymentService::Coin() : PaymentService::Dots(); }

void PurchasableSongControl::Purchase(std::function<void(bool)> callback) {
  // A balance that is too low is answered with false before the service is called.
  if (Balance() < Price() || !paymentService) {
    if (callback) callback(false);
    return;
  }
  // Stored before BuyItem, so that an answer arriving during that call would find it.
  callback_ = std::move(callback);
  paymentService->BuyItem();
}

void PurchasableSongControl::PurchaseOk() {
  // The callback is emptied before it runs, so it is called at most once and may itself start
  // another purchase without its new callback being wiped.
  if (auto done = std::exchange(callback_, nullptr)) done(true);
}

void PurchasableSongControl::PurchaseFail() {
  if (auto done = std::exchange(callback_, nullptr)) done(false);
}

void PurchasableSongControl::PlayUnlockAnim() {
  // The listener and CheckIfAlreadyUnlocked can both lead here; the flag lets the unlock run once.
  if (isPaid_) return;
  isPaid_ = true;
  if (LevelItem* tile = levelItem_.Get()) {
    // Handed over before the object is destroyed below, with the save key under which this user's
    // unlock of the track awaits confirmation.
    if (lockToCheck && tile->level) lockToCheck(*tile, SaveManagement::TrackNeedConfirmKey(tile->level->id, UserId()));
    // The next tap opens the song's own panel.
    tile->purchasable = false;
  }
  engine::Destroy(&gameObject());
}

// A product that is still not owned gets a fresh price, as the user's unlock record may have
// changed since Init.
void PurchasableSongControl::CheckIfAlreadyUnlocked() {
  if (PaymentService::OwnedProduct(productInfo_.id)) {
    PlayUnlockAnim();
  } else {
    UpdatePrice();
  }
}

}  // namespace qylvane
