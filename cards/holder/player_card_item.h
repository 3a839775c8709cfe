// One card in a card holder page: loads the card's template ("qylcard." + its layout) through the asset
// store, fills a view from its entry and opens the large card on a tap when allowed. The item keeps a
// copy of its entry, since a refresh may replace the owned list while the page shows.
#pragma once

#include <memory>

#include "cards/card/card_template_ref.h"
#include "cards/card/qylcard_control.h"
#include "core/assets/asset_store.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/canvas_group.h"
#include "online/neighbours/own_qylcard_info.h"
#include "ui/behaviours/template_asset.h"

namespace qylvane {

class CardHolderTabControl;

class PlayerCardItem : public engine::Behaviour {
 public:
  static constexpr const char* kLargeTemplate = "CardHolder.LargeCard";

  // Set in the template.
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::GameObject> content;

  // A large card is open somewhere in the holder.
  static bool showingLargeImage();

  engine::RoutineHandle SetInfo(const OwnQylcardInfo& card, CardHolderTabControl& tab, bool allowShowLargeImage);
  void ShowLargeImage();
  void HideLargeImage();
  void LargeImageDestroyed();

  OwnQylcardInfo& qylcard() { return qylcard_; }
  QylcardControl* view() const { return view_.Get(); }
  bool allowShowLargeImage() const { return allowShowLargeImage_; }
  const std::shared_ptr<CardTemplateRef::Handle>& assetRef() const { return assetRef_.handle(); }

 protected:
  void OnDestroy() override;

 private:
  engine::Routine Load();

  OwnQylcardInfo qylcard_;
  engine::Ref<CardHolderTabControl> tab_;
  bool allowShowLargeImage_ = false;
  CardTemplateRef assetRef_;
  engine::Ref<QylcardControl> view_;
};

}  // namespace qylvane
