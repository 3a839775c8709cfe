// The illustrations tab: a grid of the owned illustrations, then those the shop's illustration goods
// still sell; a tap opens the large view over the tab. The large view can be closed 0.5 s after it
// opened; a locked one shows its unlock button (the purchase's price, hidden for a good without
// costs), which holds the input and the back lock only while the purchase runs.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "collections/illustrations/illustration_rules.h"
#include "collections/scene/collections_tab.h"
#include "collections/scene/player_bar_countdown.h"
#include "core/assets/addressable_image_loader.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "online/payment/payment_service.h"
#include "ui/kit/input_lock.h"

namespace qylvane {

class CollectionsIllustrationTabControl;
class LargeIllustrationItem;
class SetAvatarControl;

class IllustrationItem : public engine::Behaviour {
 public:
  engine::Ref<AddressableImageLoader> imageLoader;
  engine::Ref<engine::GameObject> lockImage;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::GameObject> newIllustrationHintDot;

  void SetInfo(CollectionsIllustrationTabControl& tab, const std::string& key,
               std::optional<QylvaneProductInfo> product);
  void ShowLargeImage();
  void HideLargeImage();
  void Unlock();
  void HideNewIllustrationHintDot();
  void LargeImageDestroyed();

  const std::string& key() const { return key_; }
  bool locked() const { return product_.has_value(); }
  CollectionsIllustrationTabControl* tabControl() const { return tab_.Get(); }

 private:
  engine::Ref<CollectionsIllustrationTabControl> tab_;
  std::string key_;
  std::optional<QylvaneProductInfo> product_;
  std::optional<std::string> hintDotKey_;
};

class LargeIllustrationItem : public engine::Behaviour {
 public:
  static constexpr float kCloseDelay = 0.5f;
  static constexpr float kUnlockedDelay = 2.0f;  // 0.5 s after the purchase, then 1.5 s

  engine::Ref<AddressableImageLoader> image;
  engine::Ref<engine::GameObject> lockImage;
  engine::Ref<engine::GameObject> unlockButton;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::GameObject> coinIcon;
  engine::Ref<engine::GameObject> dotIcon;
  engine::Ref<PaymentService> payment;
  engine::Ref<engine::GameObject> titlePanel;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> illustratorText;
  // The avatar editor's hooks: the title panel's button that opens and then confirms it, the logo hidden
  // while it is open and the picture it crops.
  engine::Ref<engine::GameObject> setAvatarButton;
  engine::Ref<engine::CanvasGroup> logoCanvasGroup;
  engine::Ref<engine::RectTransform> imageRectTransform;

  void SetInfo(IllustrationItem& parent, const std::string& key, std::optional<QylvaneProductInfo> product);
  void HideLargeImage();
  void Unlock();
  // The avatar editor: opened by the set-avatar button, confirmed by the same button.
  void SetAvatar();
  void SetCoverPosition(float relX, float relY, float scale);
  void SetAvatarContinued(bool isConfirm);
  void SetAvatarOver();
  SetAvatarControl* avatarEditor() const { return setAvatar_.Get(); }
  float hidePlayerBarTime() const { return countdown_.time(); }

  const std::string& IllustrationId() const { return id_; }
  const std::string& SongId() const { return songId_; }
  bool Alt() const { return alt_; }
  bool allowHide() const { return allowHide_; }
  bool locked() const { return product_.has_value(); }
  bool purchasing() const { return purchase_.holds(); }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void FillTitle();
  void PurchaseEnded(bool success);

  engine::Ref<IllustrationItem> parent_;
  std::string id_;
  std::string songId_;
  bool alt_ = false;
  std::optional<QylvaneProductInfo> product_;
  bool allowHide_ = false;
  bool hideInvoked_ = false;
  float sinceOpen_ = 0;
  // Counts down to closable while an unlock plays; negative when idle.
  float unlocking_ = -1;
  kit::InputLock purchase_;
  engine::Ref<SetAvatarControl> setAvatar_;
  PlayerBarCountdown countdown_;
};

class CollectionsIllustrationTabControl : public CollectionsTab {
 public:
  // Scene data.
  engine::Ref<engine::RectTransform> contentTransform;
  engine::Ref<engine::RectTransform> LargeIllustrationParent;
  engine::Ref<engine::CanvasGroup> controls;
  std::function<IllustrationItem*(engine::RectTransform& parent, int index)> makeThumbnail;
  // The large view's template; none when it cannot be made.
  std::function<LargeIllustrationItem*(engine::RectTransform& parent)> makeLargeView;
  // The avatar editor's template, made over the large view; none when it cannot be made.
  std::function<SetAvatarControl*(engine::RectTransform& parent)> makeAvatarEditor;

  std::string TabId() const override { return "illustration"; }
  void OnTabChanged(bool toFront) override;

  void Reload();
  void SetUI(bool show);
  const std::vector<engine::Ref<IllustrationItem>>& items() const { return items_; }
  LargeIllustrationItem* largeView() const { return large_.Get(); }
  void SetLargeView(LargeIllustrationItem* view) { large_ = view; }

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  std::vector<engine::Ref<IllustrationItem>> items_;
  engine::Ref<LargeIllustrationItem> large_;
};

}  // namespace qylvane
