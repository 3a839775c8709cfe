/*
 * Registers one builder function per toast kind with engine::Templates. Each builder adds its
 * toast component, lets Frame build the shared canvas, panel and slide tweens, then places its own
 * labels on the panel and binds them to the component's references. The component has to be added
 * first, because Frame stores the two tweens in it.
 */
#include "ui/toasts/toast_templates.h"

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "ui/kit/node.h"
#include "ui/toasts/got_achievement_toast_control.h"
#include "ui/toasts/normal_toast_control.h"
#include "ui/tween/tween_info.h"

namespace qylvane {
namespace {

using engine::GameObject;
using kit::Fill;
using kit::Node;

// The canvas root, the panel with its slide tweens, and the accent bar; returns the panel.
Node Frame(GameObject& object, ToastControlBase& toast, engine::Color accent) {
  const kit::Theme& theme = kit::Theme::Game();
  object.SetActive(false);
  Node root(object);
  root.ScreenCanvas(kit::SortingLayer::Toasts, 0);
  // Toasts sit over the screen without taking its touches.
  root.AddGroup(1, false, false);

  const float shownY = -ToastTemplates::kTopMargin;
  // With the 8 extra units the hidden panel's top sits at 218, so its bottom is 8 above the screen
  // edge and the 3-unit rim of Edge is out of sight too.
  const float hiddenY = ToastTemplates::kPanelHeight + 8;
  Node panel = root.Child("Panel", kit::Top({0, hiddenY}, {ToastTemplates::kPanelWidth, ToastTemplates::kPanelHeight}));
  panel.Image("Edge", Fill(-3, -3, -3, -3), theme.colours.edge);
  panel.Image("Background", Fill(), theme.colours.toast);
  panel.Image("Accent", Fill(0, ToastTemplates::kPanelWidth - 14, 0, 0), accent);

  // Each slide lasts kSlideSeconds, the same span before its end at which the toast starts
  // slideOut, so the panel has left the view by about the time the object is destroyed.
  toast.slideIn = &root.Child("SlideIn").SlideY(panel.rect(), hiddenY, shownY, ToastControlBase::kSlideSeconds,
                                                TweenInfo::EaseType::OutCubic);
  toast.slideOut =
      &root.Child("SlideOut")
           .SlideY(panel.rect(), shownY, hiddenY, ToastControlBase::kSlideSeconds, TweenInfo::EaseType::InCubic);
  return panel;
}

}  // namespace

void ToastTemplates::Register() {
  engine::Templates::Current().Register(kNormalToast, [](GameObject& object) {
    const kit::Theme& theme = kit::Theme::Game();
    auto& toast = object.AddComponent<NormalToastControl>();
    Node panel = Frame(object, toast, theme.colours.info);
    panel.Label("Title", Fill(54, 36, 110, 30), {46, theme.colours.white, engine::TextAnchor::UpperLeft})
        .Bind(toast.titleText);
    panel.Label("Text", Fill(54, 36, 20, 104), {36, theme.colours.soft, engine::TextAnchor::UpperLeft})
        .Bind(toast.textText);
  });
  engine::Templates::Current().Register(kGotAchievementToast, [](GameObject& object) {
    const kit::Theme& theme = kit::Theme::Game();
    auto& toast = object.AddComponent<GotAchievementToastControl>();
    Node panel = Frame(object, toast, theme.colours.gold);
    // The badge: a gold square with a darker core.
    panel.Image("Badge", Fill(44, kPanelWidth - 44 - 122, 44, 44), theme.colours.gold)
        .Image("Core", Fill(34, 34, 34, 34), theme.colours.goldCore);
    // The badge spans 44 to 166 from the left, so the name starts 34 units after it.
    panel.Label("Name", Fill(200, 36, 20, 20), {44, theme.colours.white, engine::TextAnchor::MiddleLeft})
        .Bind(toast.nameText);
  });
}

}  // namespace qylvane
