/*
 * Turns the source's raw events into the touches, wheel turn, key release and typed text of one
 * processing. ProcessPending clears the last results, ages the touches, then passes waiting and
 * new events in turn to Apply. Apply changes the state, drops the event or puts it back to wait,
 * so that a finger goes down or up at most once per processing.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

namespace {

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

bool IsEnd(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

}  // namespace

void Input::SetSource(std::shared_ptr<InputSource> source) {
  source_ = std::move(source);
  touches_.clear();
  pending_.clear();
  escapeReleased_ = false;
  wheel_ = {};
  textEdits_.clear();
  // The typing state outlives the old source, so the new one has to be told of it.
  if (source_) source_->SetTextInputActive(textInputActive_);
}

void Input::SetTextInputActive(bool active) {
  if (active == textInputActive_) return;
  textInputActive_ = active;
  if (source_) source_->SetTextInputActive(active);
}

void Input::BeginFrame() {
  if (!manual_) ProcessPending();
}

void Input::ProcessPending() {
  escapeReleased_ = false;
  wheel_ = {};
  textEdits_.clear();
  std::erase_if(touches_, [](const Touch& t) { return !t.InProgress(); });
  for (Touch& t : touches_) t.phase = TouchPhase::Stationary;

  // Waiting events go first: they happened before anything the source gathered since.
  scratch_.clear();
  // The swap leaves pending_ empty, so Apply can add events to it for the next processing while
  // scratch_ is being walked.
  scratch_.swap(pending_);
  if (source_) source_->Collect(scratch_);

  crossed_.clear();
  held_.clear();
  for (const InputEvent& e : scratch_) Apply(e, crossed_, held_, pending_);
  scratch_.clear();
}

void Input::Apply(const InputEvent& e, std::vector<int>& crossed, std::vector<int>& held,
                  std::vector<InputEvent>& waiting) {
  if (e.kind == InputEvent::Kind::EscapeReleased) {
    escapeReleased_ = true;
    return;
  }
  if (e.kind == InputEvent::Kind::Wheel) {
    wheel_ = {e.x, e.y, wheel_.stepsX + e.wheelX, wheel_.stepsY + e.wheelY};
    return;
  }
  if (e.kind == InputEvent::Kind::Text) {
    textEdits_.push_back(e.edit);
    return;
  }
  // Once one event of a finger waits, its later ones must too, or they would overtake it. Down,
  // up, down in one batch becomes began now, ended in the next processing and began in the one
  // after.
  if (Contains(held, e.fingerId)) {
    waiting.push_back(e);
    return;
  }
  Touch* t = Find(e.fingerId);
  bool down = t && t->InProgress();
  bool edgeTaken = Contains(crossed, e.fingerId);

  if (e.phase == TouchPhase::Began) {
    if (down) return;
    if (edgeTaken) {
      held.push_back(e.fingerId);
      waiting.push_back(e);
      return;
    }
    // A touch that ended earlier in this processing would have waited (edge taken), so no stale entry
    // of this finger can be in the list here.
    touches_.push_back({e.fingerId, TouchPhase::Began, e.x, e.y, e.time});
    crossed.push_back(e.fingerId);
    return;
  }
  if (!down) return;
  if (IsEnd(e.phase)) {
    if (edgeTaken) {
      held.push_back(e.fingerId);
      waiting.push_back(e);
      return;
    }
    t->phase = e.phase;
    t->x = e.x;
    t->y = e.y;
    crossed.push_back(e.fingerId);
    return;
  }
  t->x = e.x;
  t->y = e.y;
  // A finger that began in this processing takes the new position but stays Began, so a quick move
  // does not hide the start.
  if (e.phase == TouchPhase::Moved && t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

Touch* Input::Find(int fingerId) {
  for (Touch& t : touches_) {
    if (t.fingerId == fingerId) return &t;
  }
  return nullptr;
}

std::optional<Touch> Input::FindTouch(int fingerId) const {
  for (const Touch& t : touches_) {
    if (t.fingerId == fingerId) return t;
  }
  return std::nullopt;
}

ScreenSize Input::Size() const { return source_ ? source_->Size() : ScreenSize{}; }

ScreenRect Input::SafeArea() const { return source_ ? source_->SafeArea() : ScreenRect{}; }

}  // namespace engine
