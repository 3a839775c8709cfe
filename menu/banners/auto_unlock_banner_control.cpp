/*
 * Follows the user's current unlock entry to its product and on to a catalogue level. The
 * visibility test and the refresh both start from this lookup, so a break anywhere along it keeps
 * the banner hidden and its contents untouched.
 */
#include "menu/banners/auto_unlock_banner_control.h"

#include "core/app/game_manager.h"
#include "core/catalogue/level_control.h"
#include "online/payment/payment_service.h"
#include "online/session/session_hooks.h"

namespace qylvane::menu {

std::shared_ptr<Level> AutoUnlockBannerControl::TargetLevel() {
  const User* user = SessionHooks::Current().User();
  if (!user) return nullptr;
  const QylvaneProductInfo* product = PaymentService::GetProductInfoById(user->unlockInfo.current);
  if (!product || !PaymentService::CheckPreTaskCompleted(*product)) return nullptr;
  GameManager* root = GameManager::Instance();
  LevelControl* levels = root ? root->levelControl.Get() : nullptr;
  return levels ? levels->GetLevelById(product->content) : nullptr;
}

bool AutoUnlockBannerControl::CanShow() const { return TargetLevel() != nullptr; }

void AutoUnlockBannerControl::OnUpdateDisplay() {
  const std::shared_ptr<Level> level = TargetLevel();
  const User* user = SessionHooks::Current().User();
  if (!level || !user) return;
  if (nameText) nameText->SetText(level->musicInfo ? level->musicInfo->musicName : level->id);
  if (addressableImageLoader) addressableImageLoader->SetCode("illustration." + level->id);
  // The fill stands for what is left, not what is done: progress 0.25 gives 0.75, and progress 1
  // gives an empty fill.
  if (progressMask) progressMask->SetFillAmount(1 - user->unlockInfo.progress);
}

}  // namespace qylvane::menu
