// The input system: the touches on the screen, the back key and the screen's size, as of the latest
// processing of the active source's events. A runtime service (`Runtime::Current().Get<Input>()`).
//
// Processing happens at the start of every frame (`BeginFrame`, automatic mode) or only when the game
// asks (`ProcessPending`, manual mode), so that a judge can poll at the exact point of its frame.
//
// How events become touches, per processing:
// - A touch that ended or was canceled in the previous processing is gone; every other touch starts the
//   processing as stationary, keeping its position and start time.
// - The source's new events are applied in order. A moved or stationary event updates the position
//   (the phase becomes moved if any move arrived, unless the finger began in this processing).
// - A finger crosses at most one edge (down or up) per processing; its later events wait, in order, for
//   the next processing. So a tap shorter than a frame is still seen as began once and ends in the next
//   processing, and a finger lifted and put down again is seen to end before the new touch begins. A
//   waiting began keeps its own event time as the touch's start time.
// - Events that do not fit the finger's state (a began for a finger already down, any other phase for a
//   finger that is not down) are dropped; the sources never produce them.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/input/input_source.h"
#include "engine/input/screen_rect.h"
#include "engine/input/screen_size.h"
#include "engine/input/touch.h"

namespace engine {

class Input {
 public:
  // Replaces the source; the touches, waiting events and the back key start over.
  void SetSource(std::shared_ptr<InputSource> source);
  InputSource* Source() const { return source_.get(); }

  // Manual mode: only `ProcessPending` processes. Automatic (the default): `BeginFrame` does too.
  void SetManualUpdate(bool manual) { manual_ = manual; }
  bool ManualUpdate() const { return manual_; }

  // Called by the frame loop at the start of every frame; processes unless in manual mode.
  void BeginFrame();
  // Processes the events gathered since the previous processing, in either mode.
  void ProcessPending();

  // Current touches, in order of first appearance (those that ended in this processing included).
  const std::vector<Touch>& Touches() const { return touches_; }
  std::optional<Touch> FindTouch(int fingerId) const;

  // The mouse wheel's turn since the previous processing (steps summed), at the pointer's last
  // position; a zero turn when the wheel did not move.
  struct WheelTurn {
    float x = 0;
    float y = 0;
    float stepsX = 0;
    float stepsY = 0;
    bool moved() const { return stepsX != 0 || stepsY != 0; }
  };
  const WheelTurn& Wheel() const { return wheel_; }

  // The escape (back) key was released since the previous processing.
  bool EscapeReleased() const { return escapeReleased_; }

  // What was typed since the previous processing, in order (empty while no text field has focus
  // on a platform that only types into one).
  const std::vector<TextEdit>& TextEdits() const { return textEdits_; }
  // Whether a text field wants typing; kept across a change of source.
  void SetTextInputActive(bool active);
  bool TextInputActive() const { return textInputActive_; }

  // From the source; zero without one.
  ScreenSize Size() const;
  ScreenRect SafeArea() const;

 private:
  void Apply(const InputEvent& e, std::vector<int>& crossed, std::vector<int>& held, std::vector<InputEvent>& waiting);
  Touch* Find(int fingerId);

  std::shared_ptr<InputSource> source_;
  bool manual_ = false;
  std::vector<Touch> touches_;
  // Events held back for the next processing by the one-edge rule, in order.
  std::vector<InputEvent> pending_;
  std::vector<InputEvent> scratch_;
  // Of one processing, kept so that processing allocates nothing in steady play: fingers that went down
  // or up, and fingers whose remaining events wait for the next processing.
  std::vector<int> crossed_;
  std::vector<int> held_;
  bool escapeReleased_ = false;
  WheelTurn wheel_;
  std::vector<TextEdit> textEdits_;
  bool textInputActive_ = false;
};

}  // namespace engine
