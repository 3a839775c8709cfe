// The layouts tab: every owned card layout as a small copy of the player's own card (name, bio and
// avatar on that layout, without the background), redrawn whenever the own card changes; a tap opens
// the large view, which shows the card big with its special effect, can be closed 0.5 s after its card
// was shown (or after its template failed to load), and offers the make-card editor when the player
// owns an illustration. The make-card editor and the player-bar countdown hang off the large view.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cards/card/card_template_ref.h"
#include "cards/card/qylcard_control.h"
#include "collections/scene/collections_tab.h"
#include "collections/scene/player_bar_countdown.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace qylvane {

class CollectionsLayoutTabControl;
class LargeLayoutItem;
class MakeCardItemControl;
class MakeCardPanelControl;
class MakeCardArtItemControl;

class LayoutItem : public engine::Behaviour {
 public:
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::GameObject> content;
  engine::Ref<engine::GameObject> newLayoutHintDot;

  void SetInfo(CollectionsLayoutTabControl& tab, const std::string& key);
  void UpdateQylcard();
  void ShowLargeImage();
  void HideLargeImage();
  void HideNewLayoutHintDot();
  void LargeImageDestroyed();

  const std::string& key() const { return key_; }
  CollectionsLayoutTabControl* tabControl() const { return tab_.Get(); }
  QylcardControl* qylcardControl() const { return view_.Get(); }
  const std::shared_ptr<CardTemplateRef::Handle>& assetRef() const { return assetRef_.handle(); }

 protected:
  void OnDestroy() override;

 private:
  engine::Routine Load(std::string templateKey);

  engine::Ref<CollectionsLayoutTabControl> tab_;
  std::string key_;
  std::optional<std::string> hintDotKey_;
  CardTemplateRef assetRef_;
  engine::Ref<QylcardControl> view_;
};

// The make-card button under the large view.
class LargeLayoutMakeCardControl : public engine::Behaviour {
 public:
  engine::Ref<engine::CanvasGroup> group;

  void SetInfo(LargeLayoutItem& view) { parentItem_ = &view; }
  void MakeCard();
  void SetVisible(bool visible);
  void Hide();

 private:
  engine::Ref<LargeLayoutItem> parentItem_;
};

class LargeLayoutItem : public engine::Behaviour {
 public:
  static constexpr double kHiResDelay = 0.5;
  static constexpr double kCloseDelay = 0.5;

  // Set in the template: the card's rectangle, the card copy's parent (scaled to it) and its opacity.
  engine::Ref<engine::RectTransform> card;
  engine::Ref<engine::GameObject> content;
  engine::Ref<engine::CanvasGroup> layoutItemFade;

  void SetInfo(LayoutItem& parent, const std::string& key);
  void HideLargeImage();
  void DestroyObject();
  // The make-card editor.
  void MakeCard();
  void ShowElements();
  void ShowLayout(bool fadeIn);

  const std::string& Key() const { return key_; }
  QylcardControl* CurrentQylcardControl() const { return view_.Get(); }
  LayoutItem* parentItem() const { return parent_.Get(); }
  CollectionsLayoutTabControl* tab() const;
  LargeLayoutMakeCardControl* makeCardEntry() const { return entry_.Get(); }
  MakeCardItemControl* editorCard() const { return editorCard_.Get(); }
  bool allowHide() const { return allowHide_; }
  float hidePlayerBarTime() const { return countdown_.time(); }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine Load(std::string templateKey);

  engine::Ref<LayoutItem> parent_;
  std::string key_;
  CardTemplateRef assetRef_;
  engine::Ref<QylcardControl> view_;
  engine::Ref<LargeLayoutMakeCardControl> entry_;
  engine::Ref<MakeCardItemControl> editorCard_;
  bool allowHide_ = false;
  bool hideInvoked_ = false;
  PlayerBarCountdown countdown_;
};

class CollectionsLayoutTabControl : public CollectionsTab {
 public:
  // Scene data: the cells' parent, the large views' parent (over the whole screen), the tab's own
  // controls, and the templates; a template that returns none is one that failed to load.
  engine::Ref<engine::RectTransform> contentTransform;
  engine::Ref<engine::RectTransform> LargeLayoutParent;
  engine::Ref<engine::CanvasGroup> controls;
  std::function<LayoutItem*(engine::RectTransform& parent, int index)> makeCell;
  std::function<LargeLayoutItem*(engine::RectTransform& parent)> makeLargeView;
  std::function<LargeLayoutMakeCardControl*(engine::RectTransform& parent)> makeMakeCardEntry;
  std::function<MakeCardItemControl*(engine::RectTransform& parent)> makeEditorCard;
  std::function<MakeCardPanelControl*(engine::RectTransform& parent)> makeEditorPanel;
  std::function<MakeCardArtItemControl*(engine::RectTransform& parent, int index)> makeArtItem;

  std::string TabId() const override { return "layout"; }
  void OnTabChanged(bool toFront) override;

  void Reload();
  void SetUI(bool show);
  const std::vector<engine::Ref<LayoutItem>>& items() const { return items_; }
  LargeLayoutItem* largeView() const { return large_.Get(); }
  void SetLargeView(LargeLayoutItem* view) { large_ = view; }

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  std::vector<engine::Ref<LayoutItem>> items_;
  engine::Ref<LargeLayoutItem> large_;
};

}  // namespace qylvane
