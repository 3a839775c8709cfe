#include "ui/popups/window_control.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/logged_call.h"
#include "engine/core/runtime.h"
#include "ui/popups/window_stack.h"

namespace qylvane {

namespace {

// Set as the runtime ends, before its objects go: the callers of windows destroyed then are going too,
// so nobody is answered.
struct PopupsEnding {
  bool ending = false;
  PopupsEnding() {
    engine::Runtime::Current().AtShutdown([this] { ending = true; });
  }
};

}  // namespace

void WindowControl::SetWindow(std::string title, std::string tipText, Callback callback) {
  if (engine::Text* t = titleText.Get()) t->SetText(std::move(title));
  SetTipText(std::move(tipText));
  SetWindow(std::move(callback));
}

void WindowControl::SetWindow(Callback callback) { onComplete = std::move(callback); }

void WindowControl::SetTipText(std::string tipText) {
  engine::Text* text = tipTextText.Get();
  if (!text) return;
  text->SetText(std::move(tipText));
  engine::RectTransform* box = text->rectTransform();
  if (!box || !panel) return;
  const float height = std::max(minTextHeight, text->preferredHeight());
  box->SetSizeWithCurrentAnchors(1, height);
  panel->SetSizeWithCurrentAnchors(1, height + panelExtraHeight);
}

void WindowControl::Submit(int32_t result) {
  Close([&] {
    choice = result;
    if (onComplete) onComplete(result);
  });
}

bool WindowControl::Close(const std::function<void()>& deliver) {
  if (submitted_ || submitting_) return false;
  submitting_ = true;
  engine::LoggedCall("Exception in the popup window's callback", deliver);
  // A copy: a continuation may register another one, which then runs at once.
  std::vector<std::function<void()>> awaiters;
  awaiters.swap(onCompleteForAwaiter);
  for (const auto& resume : awaiters)
    if (resume) engine::LoggedCall("Exception in a continuation of the popup window", resume);
  // A window being destroyed has no closing animation to play.
  if (EventTrigger* events = submitEvent.Get(); events && !destroying_) events->StartEvents();
  WindowStack::Current().Remove(*this);
  submitted_ = true;
  submitting_ = false;
  return true;
}

void WindowControl::AddAwaiter(std::function<void()> continuation) {
  if (!continuation) return;
  if (submitted_) {
    engine::LoggedCall("Exception in a continuation of the popup window", continuation);
    return;
  }
  onCompleteForAwaiter.push_back(std::move(continuation));
}

engine::WaitUntil WindowControl::WaitForSubmit() {
  engine::Ref<WindowControl> self(this);
  // A window destroyed unsubmitted ends the wait too: nothing is left to submit it.
  return engine::WaitUntil([self] { return !self || self->Submitted(); });
}

void WindowControl::Await(std::function<void(int32_t)> continuation) {
  if (!continuation) return;
  AddAwaiter([this, continuation = std::move(continuation)] { continuation(choice); });
}

bool WindowControl::HasActiveWindow() { return WindowStack::Current().HasActiveWindow(); }

void WindowControl::CancelCurrentWindow() { WindowStack::Current().CancelCurrentWindow(); }

void WindowControl::Awake() { engine::Runtime::Current().Get<PopupsEnding>(); }

void WindowControl::Start() {
  // A window submitted before its first frame is already closed.
  if (!submitted_) WindowStack::Current().Push(*this);
}

void WindowControl::OnDestroy() {
  // A window destroyed unanswered (a restart takes the windows it kept) answers as cancelled, through
  // its own Submit, so that its caller and every awaiter go on.
  if (!submitted_ && !submitting_ && !engine::Runtime::Current().Get<PopupsEnding>().ending) {
    destroying_ = true;
    Submit(0);
  }
  WindowStack::Current().Remove(*this);
}

}  // namespace qylvane
