// The row of four short disc names under the carousel (DiscIndicator) and one name of it
// (DiscIndicatorItem). The row lays its items out around the carousel's position; the two neighbours
// of a resting carousel take a tap that turns the carousel toward them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/animation_curve.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "songselect/discs/disc_indicator_layout.h"
#include "ui/tween/tween_info.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

class DiscSelectControl;

class DiscIndicatorItem : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<TweenInfo> enterAnim;
  std::optional<bool> toRight;
  std::function<void(bool)> onClickAction;

  void SetInfo(std::optional<bool> turn, const std::string& name, float position, float scale, float alpha);
  void OnClick();
  void Init(std::function<void(bool)> onClick) { onClickAction = std::move(onClick); }
  void PlayEnterAnim(float distance);
};

class DiscIndicator : public engine::Behaviour {
 public:
  static constexpr float BaseScale = DiscIndicatorLayout::kBaseScale;
  static constexpr float ScaleStep = DiscIndicatorLayout::kScaleStep;
  static constexpr float MoveDistanceStep1 = DiscIndicatorLayout::kMoveDistanceStep1;
  static constexpr float MoveDistanceStep2 = DiscIndicatorLayout::kMoveDistanceStep2;
  static constexpr float SideAlpha = DiscIndicatorLayout::kSideAlpha;

  engine::Ref<DiscSelectControl> discSelectControl;
  std::string indicatorItemPrefab;
  engine::AnimationCurve animCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  engine::Ref<TweenInfo> enterFromMainMenuAnim;
  engine::Ref<TweenOneShootControl> backFromLevelSelectAnim;
  engine::Ref<TweenOneShootControl> exitAnim;
  std::vector<engine::Ref<DiscIndicatorItem>> indicatorList;

  void UpdateSelectors(float centerIndex, bool allowClick);
  void PlayEnterAnim();
  void PlayBackAnim();
  void PlayExitAnim();

 protected:
  void Start() override { MakeItems(); }

 private:
  // The four items, made once (also when the layout comes before the row's own start).
  void MakeItems();
};

}  // namespace qylvane
