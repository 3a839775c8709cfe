#include "ui/toasts/toast_templates.h"

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/template_parts.h"
#include "engine/ui/text.h"
#include "ui/toasts/got_achievement_toast_control.h"
#include "ui/toasts/normal_toast_control.h"
#include "ui/tween/tween_info.h"

namespace qylvane {
namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::parts::Inset;

constexpr Color kPanel{0.10f, 0.11f, 0.16f, 0.92f};
constexpr Color kEdge{1, 1, 1, 0.10f};
constexpr Color kNormalAccent{0.36f, 0.72f, 1.0f, 1};
constexpr Color kGold{1.0f, 0.78f, 0.25f, 1};
constexpr Color kTitle{1, 1, 1, 1};
constexpr Color kBody{0.80f, 0.83f, 0.90f, 1};

engine::Image& Fill(GameObject& parent, const char* name, Color color, float left, float right, float bottom,
                    float top) {
  return engine::parts::AddImage(Inset(parent, name, left, right, bottom, top).gameObject(), color);
}

engine::Text& Label(GameObject& parent, const char* name, int size, Color color, engine::TextAnchor anchor, float left,
                    float right, float bottom, float top) {
  return engine::parts::AddText(Inset(parent, name, left, right, bottom, top).gameObject(), size, anchor, color);
}

// The canvas root, the panel with its slide tweens, and the accent bar; returns the panel.
GameObject& Frame(GameObject& root, ToastControlBase& toast, Color accent) {
  root.SetActive(false);
  engine::parts::ScreenCanvas(root, ToastTemplates::kSortOrder, 0);
  // Toasts sit over the screen without taking its touches.
  auto& group = root.AddComponent<engine::CanvasGroup>();
  group.SetBlocksRaycasts(false);
  group.SetInteractable(false);

  GameObject& panel = GameObject::Create("Panel", &root);
  RectTransform& rect = RectTransform::Of(panel);
  rect.SetAnchors({0.5f, 1}, {0.5f, 1});
  rect.SetPivot({0.5f, 1});
  rect.SetSizeDelta({ToastTemplates::kPanelWidth, ToastTemplates::kPanelHeight});
  const float shownY = -ToastTemplates::kTopMargin;
  const float hiddenY = ToastTemplates::kPanelHeight + 8;
  rect.SetAnchoredPosition({0, hiddenY});
  Fill(panel, "Edge", kEdge, -3, -3, -3, -3);
  Fill(panel, "Background", kPanel, 0, 0, 0, 0);
  Fill(panel, "Accent", accent, 0, ToastTemplates::kPanelWidth - 14, 0, 0);

  auto slide = [&](const char* name, float from, float to, TweenInfo::EaseType ease) -> TweenInfo& {
    auto& tween = GameObject::Create(name, &root).AddComponent<TweenInfo>();
    tween.targetComponent = &rect;
    tween.tweenType = TweenInfo::TweenType::AnchoredMoveY;
    tween.useFixedStartValue = true;
    tween.fixedStart = {from, 0, 0, 0};
    tween.target = to;
    tween.duration = ToastControlBase::kSlideSeconds;
    tween.easeType = ease;
    return tween;
  };
  toast.slideIn = &slide("SlideIn", hiddenY, shownY, TweenInfo::EaseType::OutCubic);
  toast.slideOut = &slide("SlideOut", shownY, hiddenY, TweenInfo::EaseType::InCubic);
  return panel;
}

}  // namespace

void ToastTemplates::Register() {
  engine::Templates::Current().Register(kNormalToast, [](GameObject& root) {
    auto& toast = root.AddComponent<NormalToastControl>();
    GameObject& panel = Frame(root, toast, kNormalAccent);
    toast.titleText = &Label(panel, "Title", 46, kTitle, engine::TextAnchor::UpperLeft, 54, 36, 110, 30);
    toast.textText = &Label(panel, "Text", 36, kBody, engine::TextAnchor::UpperLeft, 54, 36, 20, 104);
  });
  engine::Templates::Current().Register(kGotAchievementToast, [](GameObject& root) {
    auto& toast = root.AddComponent<GotAchievementToastControl>();
    GameObject& panel = Frame(root, toast, kGold);
    // The badge: a gold square with a darker core.
    auto& badge = Fill(panel, "Badge", kGold, 44, kPanelWidth - 44 - 122, 44, 44);
    Fill(badge.gameObject(), "Core", Color{0.55f, 0.38f, 0.05f, 1}, 34, 34, 34, 34);
    toast.nameText = &Label(panel, "Name", 44, kTitle, engine::TextAnchor::MiddleLeft, 200, 36, 20, 20);
  });
}

}  // namespace qylvane
