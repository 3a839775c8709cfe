// The card view on a card template's root: fills the template from a card record (name up to its '#',
// bio line, avatar placed in its frame, background) and later swaps the background and the layout art
// for their high-resolution versions. Background loads may overlap: each checks that its handle is
// still the current one, so only the newest applies, and a high-resolution background applies only
// while the background key is still the one it was asked for. The view owns its sprite handles and
// gives them back when destroyed. Special-effect requests go to the lists the template wires.
//
// Ids come from the server or another player: an avatar or background id that cannot be a catalogue
// key is not looked up (the template's image stays), and the store looks up the rest in the catalogue.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/assets/addressable_image_loader.h"
#include "core/assets/asset_store.h"
#include "core/catalogue/qylcard_info.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_list.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "online/neighbours/own_qylcard_info.h"
#include "ui/tween/tween_info.h"

namespace qylvane {

class QylcardControl : public engine::Behaviour {
 public:
  using SpriteRef = AssetStore::AssetRef<engine::Sprite>;
  static constexpr const char* kDemoName = "Qylcard";

  // Set in the template.
  engine::Ref<engine::Image> backgroundImage;
  engine::Ref<engine::CanvasGroup> backgroundImageFade;
  engine::Ref<engine::Image> layoutImage;
  engine::Ref<AddressableImageLoader> avatarLoader;
  engine::Ref<engine::RectTransform> avatarTransform;
  engine::Ref<engine::Text> usernameText;
  engine::Ref<engine::Text> bioText;
  engine::Ref<engine::GameObject> border;
  engine::Ref<TweenInfo> bgHideAnim;
  bool noHiResBG = false;
  engine::EventList<> onEnableSpecialEffect;
  engine::EventList<> onDisableSpecialEffect;
  engine::EventList<> onSyncSpecialEffect;

  // The view whose effect state the sync handlers copy.
  engine::Ref<QylcardControl> lastQylcardToSync;

  // Fill the view; each returns the background load to wait for, or none when the template's
  // background stays (withoutBG, or no background on the card).
  std::optional<engine::RoutineHandle> ToPlayerCard(bool showborder, bool withoutBG);
  std::optional<engine::RoutineHandle> ToOwnedCard(OwnQylcardInfo& ownCard, bool showborder, bool withoutBG);
  // Any player's card: an exchange shows cards that are not the player's own.
  std::optional<engine::RoutineHandle> ToCard(const std::string& userName, QylcardInfo& card, bool showborder,
                                              bool withoutBG);
  // A preview without a player: the fixed name, the template's bio.
  void ToDemoMode(bool showborder);

  engine::RoutineHandle SetBG(const std::string& key);
  // Starts the high-resolution loads; the handle ends when all of them have (at once when none).
  engine::RoutineHandle LoadHiResImage();
  void HideBG();

  virtual void EnableSpecialEffect();
  virtual void DisableSpecialEffect();
  virtual void SyncSpecialEffect(QylcardControl* other);

  const std::string& bgKey() const { return bgKey_; }
  // For tests and diagnostics: the handles held.
  const std::shared_ptr<SpriteRef>& bgAssetRef() const { return bgAssetRef_; }
  const std::shared_ptr<SpriteRef>& hiResBGAssetRef() const { return hiResBGAssetRef_; }
  const std::shared_ptr<SpriteRef>& hiResLayoutAssetRef() const { return hiResLayoutAssetRef_; }

 protected:
  void OnDestroy() override;

 private:
  engine::Routine LoadBackground(std::string key);
  engine::Routine LoadHiResBackground(std::string key);
  engine::Routine LoadHiResLayout(std::string key);
  engine::Routine WaitAll(std::vector<engine::RoutineHandle> loads);
  static void Swap(std::shared_ptr<SpriteRef>& held, const std::string& key);

  std::shared_ptr<SpriteRef> hiResLayoutAssetRef_;
  std::shared_ptr<SpriteRef> bgAssetRef_;
  std::shared_ptr<SpriteRef> hiResBGAssetRef_;
  std::string bgKey_;
};

}  // namespace qylvane
