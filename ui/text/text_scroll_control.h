// A marquee for a text too long for its box: two copies of the text scroll left one after the other
// through a mask with soft left and right edges, each pausing when it comes to rest at the start. A
// text that fits does not scroll (and sits in the middle when centred). Disabling or destroying the
// component cancels the running scroll.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace qylvane {

class TextScrollControl : public engine::Behaviour {
 public:
  static constexpr const char* kRoutineName = "Scroll";

  // Scene data.
  std::function<void()> OnTextScrollEnd;             // a copy came to rest at the start
  std::function<void()> OnTextDontNeedScroll;        // the text fits
  int gradiateSize = 0;                              // pixels of soft edge
  int gapSize = 0;                                   // pixels between the two copies
  float scrollDelay = 0.0f;                          // seconds before scrolling starts
  float scrollSpeed = 0.0f;                          // pixels per second
  float scrollPauseTime = 0.0f;                      // seconds at rest
  engine::Ref<engine::RectTransform> rectTransform;  // the visible box
  engine::Ref<engine::RectMask2D> rectMask;
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Text> text2;  // the copy
  bool alignCenter = false;

  std::string Text() const { return text ? text->text() : std::string(); }
  // Carriage returns are dropped and line feeds become blanks; a new text restarts the scroll.
  void SetText(std::string_view value);

 protected:
  void Start() override;
  // Also stops a scroll that has not yet made its token (disabled in the frame of a new text).
  void OnDisable() override {
    Cancel();
    StopRoutine(std::string_view(kRoutineName));
  }
  void OnDestroy() override { Cancel(); }

 private:
  // Ends the running scroll at its next step.
  struct CancellationTokenSource {
    bool cancelled = false;
  };

  engine::Routine Scroll();
  void Cancel();
  static void SetX(engine::Text& copy, float x);
  static float X(const engine::Text& copy);

  std::shared_ptr<CancellationTokenSource> cancellationTokenSource;
};

}  // namespace qylvane
