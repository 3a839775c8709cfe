/*
 * Scrolls an overlong text by moving two identical copies leftwards and bringing them to rest in
 * turn. SetText fills both copies and starts the Scroll routine, which measures the text, returns
 * early if it fits, and otherwise moves the pair frame by frame. Cancel marks the token that the
 * routine, once it has made one, checks after each wait; stopping the routine by name covers the
 * time before that.
 */
#include "ui/text/text_scroll_control.h"

#include "core/app/game_manager.h"

namespace qylvane {

void TextScrollControl::Start() {
  if (text) {
    // With anchors and pivot on the left edge, an anchored x of 0 puts the text at its parent's
    // left edge.
    engine::RectTransform& rect = *text->rectTransform();
    rect.SetAnchors({0, 1}, {0, 1});
    rect.SetPivot({0, 1});
    const engine::TextAnchor a = text->alignment();
    alignCenter = a == engine::TextAnchor::UpperCenter || a == engine::TextAnchor::MiddleCenter ||
                  a == engine::TextAnchor::LowerCenter;
  }
  if (rectMask) rectMask->SetSoftness({2.0f * static_cast<float>(gradiateSize), rectMask->softness().y});
}

void TextScrollControl::SetText(std::string_view value) {
  std::string shown;
  shown.reserve(value.size());
  for (char c : value) {
    if (c == '\r') continue;
    shown.push_back(c == '\n' ? ' ' : c);
  }
  if (!text || !text2 || shown == text->text()) return;
  text->SetText(shown);
  text2->SetText(shown);
  text2->gameObject().SetActive(false);
  // A scroll that has not yet made its token would otherwise run on beside the new one.
  StopRoutine(std::string_view(kRoutineName));
  StartRoutine(Scroll(), kRoutineName);
}

void TextScrollControl::Cancel() {
  if (cancellationTokenSource) cancellationTokenSource->cancelled = true;
  cancellationTokenSource.reset();
}

void TextScrollControl::SetX(engine::Text& copy, float x) {
  engine::RectTransform& rect = *copy.rectTransform();
  engine::Vector2 at = rect.anchoredPosition();
  at.x = x;
  rect.SetAnchoredPosition(at);
}

float TextScrollControl::X(const engine::Text& copy) { return copy.rectTransform()->anchoredPosition().x; }

engine::Routine TextScrollControl::Scroll() {
  Cancel();
  const auto g = static_cast<float>(gradiateSize);
  const auto gap = static_cast<float>(gapSize);
  if (!text || !text2) co_return;
  SetX(*text, g);
  co_await engine::NextFrame();
  if (!text || !text2 || !rectTransform) co_return;
  const float W = rectTransform->rect().width;
  const float T = text->preferredWidth();
  // With W = 100 and g = 10 a text narrower than 80 stays still; one of exactly 80 scrolls.
  if (T < W - 2.0f * g) {
    if (alignCenter) SetX(*text, (W - T) / 2.0f);
    if (OnTextDontNeedScroll) OnTextDontNeedScroll();
    co_return;
  }
  SetX(*text2, W);
  text2->gameObject().SetActive(true);
  const auto token = std::make_shared<CancellationTokenSource>();
  cancellationTokenSource = token;
  co_await engine::WaitSeconds(scrollDelay);
  if (token->cancelled || !text || !text2) co_return;
  SetX(*text2, T + gap + g);
  // resting is the copy coming in, which stops at g next, and other is the one leaving. With T =
  // 150, gap = 30 and g = 10 they start at 190 and 10.
  engine::Ref<engine::Text> resting = text2;
  engine::Ref<engine::Text> other = text;
  while (!token->cancelled) {
    const float step = scrollSpeed * GameManager::DeltaTime();
    const auto next = [&](const engine::Text& copy) {
      const float x = X(copy) - step;
      return x < -T ? T + 2.0f * gap : x;
    };
    const float restingNext = next(*resting);
    const float otherNext = next(*other);
    if (restingNext < g) {
      SetX(*resting, g);
      // Restores the distance of T + gap between the copies, which the jump to T + 2 * gap in next
      // can alter.
      SetX(*other, T + gap + g);
      std::swap(resting, other);
      if (OnTextScrollEnd) OnTextScrollEnd();
      co_await engine::WaitSeconds(scrollPauseTime);
    } else {
      SetX(*resting, restingNext);
      SetX(*other, otherNext);
      co_await engine::NextFrame();
    }
    if (!resting || !other) co_return;
  }
}

}  // namespace qylvane
