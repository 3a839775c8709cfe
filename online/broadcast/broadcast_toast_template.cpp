// The ticker's template, built in code for the 1080 x 1920 reference screen: its own canvas over every
// screen (under the popups), a thin dark bar across the top edge that slides down into view, the message
// area with its marquee and the remaining-time box at the right end.
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/template_parts.h"
#include "online/broadcast/broadcast_toast.h"
#include "ui/popups/popup_palette.h"
#include "ui/text/text_scroll_control.h"
#include "ui/tween/tween_info.h"

namespace qylvane {
namespace {

using engine::GameObject;
using engine::RectTransform;
namespace parts = engine::parts;

constexpr float kSlideSeconds = 0.3f;
constexpr int kFontSize = 40;
// Wide enough that a long message lays out on one line.
constexpr float kTextBoxWidth = 6000;

engine::Text& MarqueeCopy(GameObject& area, const char* name) {
  GameObject& object = parts::Child(area, name);
  parts::Place(object, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {kTextBoxWidth, BroadcastToast::kBarHeight});
  engine::Text& text = parts::AddText(object, kFontSize, engine::TextAnchor::MiddleLeft, palette::kText);
  text.SetWrap(false);
  return text;
}

}  // namespace

void BroadcastToast::RegisterTemplate() {
  engine::Templates::Current().Register(kTemplate, [](GameObject& root) {
    parts::ScreenCanvas(root, kSortOrder, 0);
    // The bar lets every touch through to the screen under it.
    auto& group = root.AddComponent<engine::CanvasGroup>();
    group.SetBlocksRaycasts(false);
    group.SetInteractable(false);

    GameObject& bar = parts::Child(root, "Bar");
    const float hiddenY = kBarHeight + 4;
    RectTransform& barRect = parts::Place(bar, {0, 1}, {1, 1}, {0.5f, 1}, {0, hiddenY}, {0, kBarHeight});
    parts::AddImage(parts::Inset(bar, "Background", 0, 0, 0, 0).gameObject(), engine::Color{0.08f, 0.09f, 0.12f, 0.9f});
    parts::AddImage(parts::Inset(bar, "Edge", 0, 0, 0, kBarHeight - 3).gameObject(), palette::kAccent);

    GameObject& area = parts::Child(bar, "Message");
    RectTransform& areaRect = parts::Place(area, {0, 0}, {1, 1}, {0, 0.5f}, {20, 0}, {-40, 0});
    auto& mask = area.AddComponent<engine::RectMask2D>();
    auto& marquee = area.AddComponent<TextScrollControl>();
    marquee.gradiateSize = 24;
    marquee.gapSize = 160;
    marquee.scrollDelay = 1.0f;
    marquee.scrollSpeed = 180;
    marquee.scrollPauseTime = 1.0f;
    marquee.rectTransform = &areaRect;
    marquee.rectMask = &mask;
    marquee.text = &MarqueeCopy(area, "Text");
    marquee.text2 = &MarqueeCopy(area, "Text2");

    GameObject& box = parts::Child(bar, "Countdown", false);
    RectTransform& boxRect = parts::Place(box, {1, 0}, {1, 1}, {1, 0.5f}, {-8, 0}, {200, -20});
    parts::AddImage(box, palette::kAccent);
    engine::Text& time = parts::AddText(parts::Inset(box, "Time", 0, 0, 0, 0).gameObject(), kFontSize - 4,
                                        engine::TextAnchor::MiddleCenter, palette::kText);
    time.SetWrap(false);

    auto slide = [&](const char* name, float from, float to, TweenInfo::EaseType ease) -> TweenInfo& {
      auto& tween = parts::Child(root, name).AddComponent<TweenInfo>();
      tween.targetComponent = &barRect;
      tween.tweenType = TweenInfo::TweenType::AnchoredMoveY;
      tween.useFixedStartValue = true;
      tween.fixedStart = {from, 0, 0, 0};
      tween.target = to;
      tween.duration = kSlideSeconds;
      tween.easeType = ease;
      return tween;
    };

    auto& ticker = root.AddComponent<BroadcastToast>();
    ticker.showAnim = &slide("Show", hiddenY, 0, TweenInfo::EaseType::OutCubic);
    ticker.hideAnim = &slide("Hide", 0, hiddenY, TweenInfo::EaseType::InCubic);
    ticker.countdownRect = &boxRect;
    ticker.countdownText = &time;
    ticker.scrollTextRect = &areaRect;
    ticker.scrollTextControl = &marquee;
  });
}

}  // namespace qylvane
