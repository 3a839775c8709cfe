// One large card of the disc carousel: the disc's title, the full-combo, clear and song counts of the
// difficulty class chosen last, the completion ring, and behind them a slideshow of the disc's song
// illustrations that zoom slowly and cross-fade in random order, never one after itself. The carousel
// places it by a position between -1 and 1 and releases its slideshow once every card has its first
// picture.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/assets/asset_store.h"
#include "core/catalogue/disc_info.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/physics2d/circle_collider_2d.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "songselect/discs/disc_button_rules.h"
#include "ui/tween/tween_info.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

class DiscEntryButtonControl : public engine::Behaviour {
 public:
  static constexpr float FocusedScale = DiscButtonRules::kFocusedScale;
  static constexpr float NormalScale = DiscButtonRules::kNormalScale;
  static constexpr float ExtraMove = DiscButtonRules::kExtraMove;
  static constexpr float TransTime = 1;
  static constexpr float StayTime = 6;
  static constexpr const char* kSlideshowRoutine = "DiscSlideshow";

  // Scene references, set by the template.
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Image> title;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> perfectText;
  engine::Ref<engine::Text> clearText;
  engine::Ref<engine::Text> totalText;
  engine::Ref<engine::Image> fillCircle;
  engine::Ref<engine::GameObject> fillHead;
  engine::Ref<engine::GameObject> fillTail;
  engine::Ref<engine::Image> bg1;
  engine::Ref<engine::Image> bg2;
  engine::Color fullColor{1.0f, 0.85f, 0.3f, 1};
  engine::Ref<TweenInfo> enterScaleAnim;
  engine::Ref<TweenInfo> enterMoveAnim;
  engine::Ref<TweenOneShootControl> backFromLevelSelectAnim;
  engine::Ref<TweenOneShootControl> toAnotherSceneAnim;
  engine::Ref<engine::CircleCollider2D> circleCollider;
  engine::Material materialPreset;

  // Fills the button for the disc (its counts by the class chosen last) and starts its slideshow;
  // the click runs onClick.
  void SetInfo(std::shared_ptr<DiscInfo> disc, std::function<void()> onClick);
  void SetPosition(float position);
  void SetVisible(bool visible);
  void PlayEnterScaleAnim();
  void PlayEnterMoveAnim(bool toRight);
  void PlayBackFromLevelSelectAnim();
  void PlayToAnotherSceneAnim();
  void StartBGAnim() { startBGAnim_ = true; }
  bool LoadOver() const { return loadOver_; }
  // The main menu's held finger is down inside the circle collider.
  bool TouchOverButton() const;

  const std::shared_ptr<DiscInfo>& disc() const { return disc_; }
  const DiscButtonRules::Counts& counts() const { return counts_; }
  // The levels whose pictures the layers show now; none where a layer has none.
  std::optional<size_t> bg1Level() const { return shown_[0]; }
  std::optional<size_t> bg2Level() const { return shown_[1]; }
  const std::shared_ptr<engine::Material>& bg1Material() const { return bg1Material_; }
  const std::shared_ptr<engine::Material>& bg2Material() const { return bg2Material_; }

 protected:
  void Start() override { MakeMaterials(); }
  void OnDestroy() override;

 private:
  using SpriteRef = AssetStore::AssetRef<engine::Sprite>;

  // The two layers' own copies of the preset, made once (the carousel fills a button before it starts).
  void MakeMaterials();
  engine::Routine Slideshow();
  // Swaps layer `layer`'s handle for the level's picture; the wait ends once it loaded or failed.
  std::shared_ptr<SpriteRef> LoadInto(int layer, size_t level);
  void Show(int layer);
  void Zoom(int layer, float q);
  engine::Image* Layer(int layer) const { return layer == 0 ? bg1.Get() : bg2.Get(); }
  void ShowCounts();

  std::shared_ptr<DiscInfo> disc_;
  std::vector<std::shared_ptr<Level>> levels_;
  DiscButtonRules::Counts counts_;
  bool loadOver_ = false;
  bool startBGAnim_ = false;
  std::shared_ptr<engine::Material> bg1Material_;
  std::shared_ptr<engine::Material> bg2Material_;
  std::array<std::shared_ptr<SpriteRef>, 2> refs_;
  std::array<std::optional<size_t>, 2> shown_;
  std::shared_ptr<AssetStore::AssetRef<engine::Sprite>> titleRef_;
};

}  // namespace qylvane
