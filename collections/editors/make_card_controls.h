// The make-card editor over a large layout view: the editor's copy of the card (with border, without
// background), which goes into the panel, to the player bar's card place and back; the panel with the
// owned illustrations as backgrounds and its confirm and cancel controls, which keep the stage
// (MakeCardStage); one illustration entry. Input and the back lock are held from the panel's start
// until 0.5 s after the card reached it, and for 0.06 s after each pick. A card template that does not
// load, or a panel that cannot be made, closes the editor at once: the locks go back, the large card
// shows again and the large view stays closable.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cards/card/card_template_ref.h"
#include "cards/card/qylcard_control.h"
#include "collections/editors/make_card_stage.h"
#include "core/assets/addressable_image_loader.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "ui/kit/input_lock.h"

namespace qylvane {

class LargeLayoutItem;
class MakeCardPanelControl;

class MakeCardArtItemControl : public engine::Behaviour {
 public:
  engine::Ref<AddressableImageLoader> coverLoader;
  engine::Ref<engine::GameObject> selectedMark;

  void SetInfo(MakeCardPanelControl& panel, const std::string& key);
  void Click();
  void SetSelected(bool selected);
  const std::string& Key() const { return key_; }

 private:
  engine::Ref<MakeCardPanelControl> panel_;
  std::string key_;
};

class MakeCardItemControl : public engine::Behaviour {
 public:
  static constexpr double kPickLockSeconds = 0.06;
  static constexpr double kHiResAgainSeconds = 1.0;

  // Set in the template: the card's rectangle (1385 x 2078 template units) and the copy's parent.
  engine::Ref<engine::RectTransform> cardRect;
  engine::Ref<engine::GameObject> content;

  void SetInfo(LargeLayoutItem& view);
  void SetBG(const std::string& key);
  void Confirm();
  void Over(std::function<void()> onAnimStart);
  void Cancel();
  void BackToSelectBG();
  void DestroySelf();

  QylcardControl* qylcard() const { return qylcard_.Get(); }
  MakeCardPanelControl* panel() const { return panel_.Get(); }
  const std::optional<std::string>& bgKey() const { return bgKey_; }
  // Where the card sits now: the panel, the player bar or the large view.
  engine::GameObject* place() const;

 protected:
  void OnDestroy() override;

 private:
  engine::Routine Begin();
  engine::Routine HoldAfterPick();
  void MoveTo(engine::RectTransform* target, float scale);
  // The editor ends without a card: locks back, the large view as it was.
  void Abandon();

  engine::Ref<LargeLayoutItem> parentItem_;
  engine::Ref<MakeCardPanelControl> panel_;
  engine::Ref<QylcardControl> qylcard_;
  CardTemplateRef assetRef_;
  std::optional<std::string> bgKey_;
  float largeScale_ = 1;
  kit::InputLock pickLock_;
};

class MakeCardPanelControl : public engine::Behaviour {
 public:
  static constexpr double kEnterSeconds = 0.5;

  // Set in the template.
  engine::Ref<engine::RectTransform> contentTransform;
  engine::Ref<engine::Button> confirmButton;
  engine::Ref<engine::RectTransform> cardTargetRectTransform;
  engine::Ref<engine::RectTransform> cardRectTransform;
  std::function<MakeCardArtItemControl*(engine::RectTransform& parent, int index)> makeArtItem;

  void SetItem(MakeCardItemControl& card) { itemControl_ = &card; }
  void SelectArt(MakeCardArtItemControl& entry);
  void Confirm();
  void Cancel();
  void Enter();
  // Gives back what it holds and goes.
  void DestroySelf();

  MakeCardStage::Step step() const { return stage_.step(); }
  const std::vector<engine::Ref<MakeCardArtItemControl>>& entries() const { return entries_; }
  MakeCardArtItemControl* selectedArtItem() const { return selected_.Get(); }
  bool holdsInput() const { return lock_.holds(); }

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  engine::Routine FitCard();

  MakeCardStage stage_;
  std::vector<engine::Ref<MakeCardArtItemControl>> entries_;
  engine::Ref<MakeCardArtItemControl> selected_;
  engine::Ref<MakeCardItemControl> itemControl_;
  kit::InputLock lock_;
};

}  // namespace qylvane
