/*
 * Fills a card view from a record and manages the sprite handles behind it. The To...Card methods
 * end in ToCard, which sets texts and avatar and passes the background key to SetBG;
 * LoadHiResImage builds on that key later. Each load routine swaps its handle into a member, keeps
 * its own copy, waits, and applies the sprite only if the member still holds that copy. OnDestroy
 * gives back the handles still held.
 */
#include "cards/card/qylcard_control.h"

#include <utility>
#include <vector>

#include "cards/bar/rename_rule.h"
#include "cards/card/card_keys.h"
#include "online/session/session_hooks.h"

namespace qylvane {

// Without a user the view is left untouched, and the result is the same nullopt as for a card
// without a background.
std::optional<engine::RoutineHandle> QylcardControl::ToPlayerCard(bool showborder, bool withoutBG) {
  User* user = SessionHooks::Current().User();
  if (!user) return std::nullopt;
  return ToCard(user->username, user->qylcard, showborder, withoutBG);
}

std::optional<engine::RoutineHandle> QylcardControl::ToOwnedCard(OwnQylcardInfo& ownCard, bool showborder,
                                                                 bool withoutBG) {
  return ToCard(ownCard.userName, ownCard.qylcard, showborder, withoutBG);
}

std::optional<engine::RoutineHandle> QylcardControl::ToCard(const std::string& userName, QylcardInfo& card,
                                                            bool showborder, bool withoutBG) {
  if (border) border->SetActive(showborder);
  if (usernameText) usernameText->SetText(RenameRule::Shown(userName));
  if (bioText) bioText->SetText(card.GetBioText());
  // Picture and placement go together: with an unusable id the avatar keeps the template's
  // position as well.
  if (std::optional<std::string> avatar = CardKeys::ImageKey(TextOf(card.avatarId))) {
    if (avatarLoader) avatarLoader->SetCode(*avatar);
    if (avatarTransform) card.ApplyAvatarPosition(*avatarTransform);
  }
  // Leaves before bgKey_ changes, so a key from an earlier SetBG stays in force for
  // LoadHiResImage.
  if (withoutBG) return std::nullopt;
  std::optional<std::string> background = CardKeys::ImageKey(TextOf(card.backgroundId));
  if (!background) return std::nullopt;
  return SetBG(*background);
}

void QylcardControl::ToDemoMode(bool showborder) {
  if (border) border->SetActive(showborder);
  if (usernameText) usernameText->SetText(kDemoName);
}

engine::RoutineHandle QylcardControl::SetBG(const std::string& key) {
  // Set before the routine starts, so that a high-resolution load still waiting for the previous
  // key finds the mismatch and gives up.
  bgKey_ = key;
  return StartRoutine(LoadBackground(key), "LoadBackground");
}

// `held` is still null on a first load. The old handle is given up in the same store call that
// fetches the new one.
void QylcardControl::Swap(std::shared_ptr<SpriteRef>& held, const std::string& key) {
  std::shared_ptr<SpriteRef> fresh;
  AssetStore::Current().ReleaseAndGetNew(held, key, fresh);
  held = std::move(fresh);
}

// Takes the key by value because the routine can outlive the string its caller passed.
engine::Routine QylcardControl::LoadBackground(std::string key) {
  Swap(bgAssetRef_, key);
  // This copy also keeps the handle object alive, so the pointer comparison after the wait cannot
  // be fooled by a reused address.
  std::shared_ptr<SpriteRef> mine = bgAssetRef_;
  if (!mine->IsReadyOrFailed()) {
    engine::WaitUntil prepared = mine->WaitForPrepare();
    co_await prepared;
  }
  // A newer load replaced the handle meanwhile: it applies, not this one.
  if (bgAssetRef_ != mine) co_return;
  std::shared_ptr<engine::Sprite> sprite = mine->Obj();
  // No sprite means the load brought nothing; the present image and alpha stay.
  if (!sprite) co_return;
  if (backgroundImageFade) backgroundImageFade->SetAlpha(1);
  if (backgroundImage) backgroundImage->SetSprite(sprite);
}

// The two loads run side by side. The background's key comes from bgKey_, the layout's from the
// name of the sprite now shown.
engine::RoutineHandle QylcardControl::LoadHiResImage() {
  std::vector<engine::RoutineHandle> loads;
  if (!noHiResBG && !bgKey_.empty())
    loads.push_back(StartRoutine(LoadHiResBackground(bgKey_ + std::string(CardKeys::kHiResSuffix)), "LoadHiResBG"));
  if (layoutImage && layoutImage->sprite()) {
    std::string name = layoutImage->sprite()->name;
    if (!name.starts_with(CardKeys::kLayoutPrefix)) name = std::string(CardKeys::kLayoutPrefix) + name;
    // A name that already ends in the suffix is the high-resolution art, so a repeated call does
    // not ask for it again.
    if (!name.ends_with(CardKeys::kHiResSuffix) && CardKeys::IsCatalogueKey(name))
      loads.push_back(StartRoutine(LoadHiResLayout(name + std::string(CardKeys::kHiResSuffix)), "LoadHiResLayout"));
  }
  return StartRoutine(WaitAll(std::move(loads)), "LoadHiResImage");
}

// The loads are already running, so waiting for them in turn takes only as long as the slowest.
engine::Routine QylcardControl::WaitAll(std::vector<engine::RoutineHandle> loads) {
  for (const engine::RoutineHandle& load : loads) co_await load;
}

engine::Routine QylcardControl::LoadHiResBackground(std::string key) {
  // Lets the low-resolution load settle first; otherwise the release at the end could hit a handle
  // that LoadBackground is still waiting for.
  if (std::shared_ptr<SpriteRef> low = bgAssetRef_; low && !low->IsReadyOrFailed()) {
    engine::WaitUntil prepared = low->WaitForPrepare();
    co_await prepared;
  }
  Swap(hiResBGAssetRef_, key);
  std::shared_ptr<SpriteRef> mine = hiResBGAssetRef_;
  if (!mine->IsReadyOrFailed()) {
    engine::WaitUntil prepared = mine->WaitForPrepare();
    co_await prepared;
  }
  // The first test catches a newer high-resolution request. The second catches a SetBG with
  // another key, which leaves hiResBGAssetRef_ alone.
  if (hiResBGAssetRef_ != mine || bgKey_ + std::string(CardKeys::kHiResSuffix) != key) co_return;
  std::shared_ptr<engine::Sprite> sprite = mine->Obj();
  if (!sprite) co_return;
  if (backgroundImage) backgroundImage->SetSprite(sprite);
  // The low-resolution background is not needed any more.
  if (bgAssetRef_) bgAssetRef_->Release();
  // Cleared so that OnDestroy does not release it a second time.
  bgAssetRef_.reset();
}

engine::Routine QylcardControl::LoadHiResLayout(std::string key) {
  Swap(hiResLayoutAssetRef_, key);
  std::shared_ptr<SpriteRef> mine = hiResLayoutAssetRef_;
  if (!mine->IsReadyOrFailed()) {
    engine::WaitUntil prepared = mine->WaitForPrepare();
    co_await prepared;
  }
  if (hiResLayoutAssetRef_ != mine) co_return;
  if (std::shared_ptr<engine::Sprite> sprite = mine->Obj(); sprite && layoutImage) layoutImage->SetSprite(sprite);
}

void QylcardControl::HideBG() {
  if (bgHideAnim) bgHideAnim->Play();
}

void QylcardControl::EnableSpecialEffect() { onEnableSpecialEffect.Invoke(); }

void QylcardControl::DisableSpecialEffect() { onDisableSpecialEffect.Invoke(); }

void QylcardControl::SyncSpecialEffect(QylcardControl* other) {
  // Stored before the event fires, because the handlers read it.
  lastQylcardToSync = other;
  onSyncSpecialEffect.Invoke();
}

void QylcardControl::OnDestroy() {
  // The images let go of their sprites before the handles behind them are released.
  if (backgroundImage) backgroundImage->SetSprite(nullptr);
  if (layoutImage) layoutImage->SetSprite(nullptr);
  for (std::shared_ptr<SpriteRef>* held : {&hiResLayoutAssetRef_, &bgAssetRef_, &hiResBGAssetRef_}) {
    if (*held) (*held)->Release();
    held->reset();
  }
}

}  // namespace qylvane
