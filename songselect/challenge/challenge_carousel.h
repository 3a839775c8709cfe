// The challenge screen's row of cards as numbers: where the row stands (in cards, 0 the first), the
// card it snaps to, the finger that drags it and the last five speed samples that fling it on. The
// screen feeds it the first touch and the frame time each frame and moves its row to `newPosition`.
//   - A drag starts once the finger has moved more than 1 % of the screen width; from then on every
//     movement counts.
//   - The snap target is the row's position plus a fling of -a² (a > 0) or a² (the mean sample speed a,
//     in screen widths per second), the fling within ±1, the sum kept on the cards and rounded half to
//     even.
//   - Without a finger the row glides to the target and reports the moment it settles there.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace qylvane {

class ChallengeCarousel {
 public:
  static constexpr int kSamples = 5;
  // A finger must move more than this share of the screen width before the row follows it.
  static constexpr float kDragStart = 0.01f;
  // Glide speed towards the target, per second (a lerp factor of 12 × the frame time).
  static constexpr float kGlide = 12.0f;
  // The glide ends within this distance of the target.
  static constexpr float kSettle = 0.0001f;

  struct Finger {
    int id = 0;
    float x = 0;  // screen pixels
  };
  // What one step did to the row.
  struct Step {
    bool moved = false;
    // The unfolded card must fold: the row has left it.
    bool fold = false;
    // The glide reached the target; its card may unfold.
    bool settled = false;
  };

  // Cards units a drag may move the row before the unfolded card folds.
  float foldDistance = 0.125f;

  static float Fling(float meanSpeed);
  // The card a position and a fling lead to: within [0, count - 1] (0 without cards), ties to even.
  static int32_t SnapTarget(float position, float fling, int32_t count);

  void SetCount(int32_t count) { count_ = count; }
  // Puts the row on a card at once, as the screen's intro does.
  void PutOn(int32_t index);

  // The drag of one frame. `first` is the first touch still on the screen (none when no finger is
  // down); `blocked` holds while input is blocked or a popup is open. `unfolded` is whether a card is
  // unfolded now. A frame time of 0 adds no speed sample.
  Step Track(std::optional<Finger> first, bool blocked, float screenWidth, float frameTime, bool unfolded);
  // The glide of one frame, while no finger is tracked. `unfoldedIndex` is the unfolded card's index.
  Step Snap(float frameTime, std::optional<int32_t> unfoldedIndex);

  float newPosition = 0;
  int32_t targetItemIndex = 0;
  float currentItemIndex = 0;
  bool onMove = false;
  std::optional<int> touchId;
  float lastTouchPosition = 0;
  const std::array<float, kSamples>& speedRecord() const { return speedRecord_; }

 private:
  void Forget();

  int32_t count_ = 0;
  std::array<float, kSamples> speedRecord_{};
  uint64_t speedRecordIndex_ = 0;
};

}  // namespace qylvane
