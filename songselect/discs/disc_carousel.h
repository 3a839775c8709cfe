// The disc carousel's motion as a plain class: where it rests (`moveTarget`) and where it is
// (`movePosition`, in entries), the tracked finger with its 1 % start threshold and the ring of its last
// five speeds, the snap at release (halves to even, turned one entry further by a moving finger), the
// settle toward the target and the positions of the buttons, wrapping around the n entries. The screen
// feeds it one frame at a time and lays its buttons out from what it answers.
#pragma once

#include <array>
#include <optional>

namespace qylvane {

class DiscCarousel {
 public:
  static constexpr int kSpeedSlots = 5;
  // The share of the screen's width a finger moves before a swipe starts.
  static constexpr float kSlideThreshold = 0.01f;
  // Pixels per second a released finger must still move at to turn one entry further.
  static constexpr float kFlingSpeed = 1;
  static constexpr float kSettleRate = 10;
  // Pixels of the buttons' parent the carousel may still be off its target for an entry to be entered.
  static constexpr float kEnterTolerance = 5;

  struct Finger {
    int id = 0;
    // Pixels.
    float x = 0;
  };
  struct Frame {
    // The first touch in progress; none when no finger is down.
    std::optional<Finger> finger;
    // Input is refused (the screen is being left, or the touch blocker is up).
    bool refused = false;
    float screenWidth = 1080;
    // The width of the buttons' parent, in pixels.
    float parentWidth = 1080;
    float deltaTime = 0;
  };
  enum class Layout {
    None,
    // Every button at PositionOf(index); the name row follows.
    Moved,
    // At rest: the centred button at 0, every other one hidden; the name row keeps its layout.
    Snapped,
  };
  struct Outcome {
    Layout layout = Layout::None;
    // +1 when the release turned toward higher entries, -1 toward lower ones.
    int turned = 0;
  };

  DiscCarousel() { ClearSpeeds(); }

  // `count` entries, resting on `target` (brought into range).
  void Reset(int count, int target);
  Outcome Step(const Frame& frame);
  // A turn-page button or a side name: one entry further to the right or the left.
  void TurnPage(bool toRight) { moveTarget_ += toRight ? 1 : -1; }

  int count() const { return count_; }
  int moveTarget() const { return moveTarget_; }
  float movePosition() const { return movePosition_; }
  bool onMove() const { return onMove_; }
  // The entry the carousel rests on or heads for, in 0..n-1.
  int Centred() const { return Wrap(moveTarget_, count_); }
  // Still more than kEnterTolerance pixels away from its target.
  bool Moving(float parentWidth) const;
  // Only the centred entry, and only once the carousel has (nearly) arrived.
  bool CanEnter(int index, float parentWidth) const;
  // Where button `index` sits: index - c with c the position brought into [0, n); button 0 comes round
  // to n - c past the last entry. |position| >= 1 is hidden.
  float PositionOf(int index) const;

  // Modulo taken non-negative; 0 for n <= 0.
  static int Wrap(int value, int n);
  static float Wrap(float value, int n);

  const std::array<float, kSpeedSlots>& speeds() const { return speedRecord_; }

 private:
  bool Slide(const Frame& frame);
  int Release();
  Layout Settle(const Frame& frame);
  void ClearSpeeds();
  float MeanSpeed() const;

  int count_ = 0;
  int moveTarget_ = 0;
  float movePosition_ = 0;
  std::optional<int> touchId_;
  float lastTouchPosition_ = 0;
  bool onMove_ = false;
  int speedRecordIndex_ = 0;
  std::array<float, kSpeedSlots> speedRecord_{};
};

}  // namespace qylvane
