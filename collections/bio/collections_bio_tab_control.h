// The bio titles tab: first titles on the left, second titles on the right, two per row, from the
// achievements held and the bio items bought. The player picks one title a side and saves the pair
// to the card; a card whose title a side does not list takes that side's first title, written once.
// The card is written through `CardWriter` (the card record's own change and upload, installed by
// the card screens; a plain write of the two titles with "set_qylcard" until then).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "collections/achievement/collections_achievement_tab_control.h"
#include "collections/bio/bio_item.h"
#include "collections/scene/collections_tab.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "ui/tween/tween_state_control.h"

namespace qylvane {

class CollectionsBioTabControl : public CollectionsTab {
 public:
  static constexpr float kRowHeight = 170;
  using CardWriter = std::function<void(const std::string& bioId1, const std::string& bioId2)>;
  static void SetCardWriter(CardWriter writer);
  static void WriteCard(const std::string& bioId1, const std::string& bioId2);

  // Scene data.
  engine::Ref<engine::GameObject> bottomBar;
  engine::Ref<engine::Text> countText;
  engine::Ref<engine::RectTransform> listContent;
  engine::Ref<engine::RectTransform> listTransform;
  engine::Ref<engine::RectTransform> bottomBarTransform;
  engine::Ref<engine::Button> setBioButton;
  engine::Ref<TweenStateControl> setBioDisableAnim;
  engine::Ref<engine::ScrollRect> scrollRect;
  std::function<BioItem&(engine::RectTransform& parent, int index)> makeRow;

  std::string TabId() const override { return "bio"; }
  void OnTabChanged(bool toFront) override;

  void Reload();
  void SelectBio(BioItemPart& part, bool isLeft);
  void SetBio();
  void OnScrollValueChanged();
  void UpdateScale(float screenWidth, float screenHeight, float canvasScale);

  BioItemPart* selectedBio1() const { return selectedBio1_.Get(); }
  BioItemPart* selectedBio2() const { return selectedBio2_.Get(); }
  BioItemPart* setBio1() const { return setBio1_.Get(); }
  BioItemPart* setBio2() const { return setBio2_.Get(); }
  const std::vector<engine::Ref<BioItem>>& rows() const { return rows_; }

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  void HideAllHintDot();
  void UpdateSaveButton();

  engine::Ref<BioItemPart> selectedBio1_, selectedBio2_, setBio1_, setBio2_;
  std::vector<engine::Ref<BioItem>> rows_;
  std::vector<engine::Ref<BioItem>> seen_;
  AchievementUpdates::ListenerId listener_ = 0;
  engine::EventList<engine::Vector2>::Id scrollListener_ = 0;
};

}  // namespace qylvane
