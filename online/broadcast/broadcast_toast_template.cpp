// The ticker's template, built in code for the 1080 x 1920 reference screen: its own canvas over every
// screen (under the popups), a thin dark bar across the top edge that slides down into view, the message
// area with its marquee and the remaining-time box at the right end.
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_mask_2d.h"
#include "online/broadcast/broadcast_toast.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"
#include "ui/text/text_scroll_control.h"
#include "ui/tween/tween_info.h"

namespace qylvane {
namespace {

using engine::GameObject;
using kit::Node;

constexpr float kSlideSeconds = 0.3f;
constexpr int kFontSize = 40;
// Wide enough that a long message lays out on one line.
constexpr float kTextBoxWidth = 6000;

Node MarqueeCopy(Node area, const char* name) {
  return area.Label(name, kit::TopLeft({0, 0}, {kTextBoxWidth, BroadcastToast::kBarHeight}),
                    kit::Theme::Game().Plain(kFontSize).Align(engine::TextAnchor::MiddleLeft).OneLine());
}

}  // namespace

void BroadcastToast::RegisterTemplate() {
  engine::Templates::Current().Register(kTemplate, [](GameObject& object) {
    const kit::Theme& theme = kit::Theme::Game();
    Node root(object);
    root.ScreenCanvas(kit::SortingLayer::Ticker, 0);
    // The bar lets every touch through to the screen under it.
    root.AddGroup(1, false, false);

    const float hiddenY = kBarHeight + 4;
    Node bar = root.Child("Bar", kit::TopStretch({0, hiddenY}, {0, kBarHeight}));
    bar.Image("Background", kit::Fill(), theme.colours.bar);
    bar.Image("Edge", kit::Fill(0, 0, 0, kBarHeight - 3), theme.colours.accent);

    Node area = bar.Child("Message", kit::Rect::At(kit::Anchor::Fill, {20, 0}, {-40, 0}).Pivot({0, 0.5f}));
    auto& mask = area.Add<engine::RectMask2D>();
    auto& marquee = area.Add<TextScrollControl>();
    marquee.gradiateSize = 24;
    marquee.gapSize = 160;
    marquee.scrollDelay = 1.0f;
    marquee.scrollSpeed = 180;
    marquee.scrollPauseTime = 1.0f;
    marquee.rectTransform = &area.rect();
    marquee.rectMask = &mask;
    MarqueeCopy(area, "Text").Bind(marquee.text);
    MarqueeCopy(area, "Text2").Bind(marquee.text2);

    auto& ticker = root.Add<BroadcastToast>();
    Node box = bar.Child("Countdown", kit::RightStretch({-8, 0}, {200, -20}), false).Bind(ticker.countdownRect);
    box.AddImage(theme.colours.accent);
    box.Label("Time", kit::Fill(), theme.Plain(kFontSize - 4).OneLine()).Bind(ticker.countdownText);

    ticker.showAnim = &root.Child("Show").SlideY(bar.rect(), hiddenY, 0, kSlideSeconds, TweenInfo::EaseType::OutCubic);
    ticker.hideAnim = &root.Child("Hide").SlideY(bar.rect(), 0, hiddenY, kSlideSeconds, TweenInfo::EaseType::InCubic);
    area.Bind(ticker.scrollTextRect);
    ticker.scrollTextControl = &marquee;
  });
}

}  // namespace qylvane
