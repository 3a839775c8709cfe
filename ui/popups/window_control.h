// One popup window: a title, a text and the buttons its template gives it, closed by one choice that
// is reported to the caller. `Submit` closes it once: the callback runs (a throwing callback is logged
// and the window still closes), the awaiters resume with the stored result, the submit events play the
// closing animation (they destroy the window object), and the window leaves the open windows wherever
// it stands. A window destroyed before it was submitted (a restart destroys the windows it kept)
// answers as cancelled. Subclasses report other kinds of result through their own `Submit`.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/events/event_trigger.h"

namespace qylvane {

class WindowControl : public engine::Behaviour {
 public:
  using Callback = std::function<void(int32_t result)>;

  // Scene data.
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> tipTextText;
  engine::Ref<EventTrigger> submitEvent;
  // The panel grows with the wrapped text: its height is the text's plus this.
  engine::Ref<engine::RectTransform> panel;
  float panelExtraHeight = 0;
  float minTextHeight = 0;

  // The submitted result.
  int32_t choice = 0;
  Callback onComplete;
  // The continuations of awaiting callers, run once after the callback.
  std::vector<std::function<void()>> onCompleteForAwaiter;

  // Texts shown unchanged.
  void SetWindow(std::string title, std::string tipText, Callback onComplete);
  void SetWindow(Callback onComplete);

  // 1 for confirm, 0 for cancel and the back key. Only the first call of any Submit counts.
  virtual void Submit(int32_t result);

  // Holds once the window is submitted.
  engine::WaitUntil WaitForSubmit();
  // Runs the continuation with `choice` once the window is submitted (at once when it already is).
  void Await(std::function<void(int32_t result)> continuation);

  bool Submitted() const { return submitted_; }

  static bool HasActiveWindow();
  // The top window's Submit(0); nothing when none is open.
  static void CancelCurrentWindow();

 protected:
  void Awake() override;
  void Start() override;
  // Unsubmitted: Submit(0), without the submit events.
  void OnDestroy() override;

  // The common close: `deliver` stores the result and runs the callback (guarded), then the awaiters,
  // the submit events and the removal from the open windows. False when the window was already
  // submitted or is being submitted (a callback that cancels the window again changes nothing).
  bool Close(const std::function<void()>& deliver);
  // Registers a continuation for the awaiters (at once when already submitted).
  void AddAwaiter(std::function<void()> continuation);
  // Sets the body text and fits the panel around it.
  void SetTipText(std::string tipText);

 private:
  bool submitted_ = false;
  bool submitting_ = false;
  bool destroying_ = false;
};

}  // namespace qylvane
