/*
 * Turns touches into movement of the grid's container. MoveList follows one finger and drags the
 * container with it; when that finger leaves the list, Release either taps or sets a glide target,
 * and Glide eases towards it on this and later frames. Container access and outline queries go
 * through GridSpace, and the target and direction carry the glide between frames.
 */
#include "songselect/grid/grid_motion.h"

#include <algorithm>

#include "songselect/grid/hex_layout_group.h"

namespace qylvane {

using engine::Vector2;

void GridMotion::ResetMoveStatus() {
  fingerId_ = -1;
  isMoving_ = false;
  inLerp_ = false;
}

void GridMotion::MoveList(std::span<const GridTouch> touches, float deltaTime, float screenWidth, float screenHeight,
                          GridSpace& space) {
  screen_ = {screenWidth, screenHeight};
  canvasSizeMultiplier_ = screenHeight > 0.0f ? 10.0f / screenHeight : 0.0f;
  if (ignoreFirstTouch_ && touches.empty()) ignoreFirstTouch_ = false;
  if (!ignoreFirstTouch_ && fingerId_ == -1 && !touches.empty()) {
    const GridTouch& first = touches.front();
    if (!first.ended && !first.overUI) {
      fingerId_ = first.id;
      startPos_ = nowPos_ = first.pixels * canvasSizeMultiplier_;
    }
  }
  if (fingerId_ != -1) {
    const auto found =
        std::find_if(touches.begin(), touches.end(), [&](const GridTouch& t) { return t.id == fingerId_; });
    if (found != touches.end()) {
      nowPos_ = found->pixels * canvasSizeMultiplier_;
      if (isMoving_) {
        // The position comes from the total travel since the drag began, so rounding does not
        // build up frame by frame.
        space.SetContainerPosition(nowPos_ - startPos_ + startCanvasPos_);
        // A frame without time gives no velocity; the sample would be infinite.
        if (deltaTime > 0.0f) {
          // The five slots form a ring: the sample with count 7 overwrites slot 2. The order is
          // lost, which the mean does not need.
          moveRec_[static_cast<size_t>(moveRecCount_ % 5)] = (nowPos_ - lastPos_) / deltaTime;
          ++moveRecCount_;
        }
        lastPos_ = nowPos_;
      } else if ((nowPos_ - startPos_).Magnitude() > 0.1f) {
        isMoving_ = true;
        // Rebasing the start here keeps the grid from jumping by the distance already travelled to
        // pass the threshold.
        startPos_ = lastPos_ = nowPos_;
        moveRecCount_ = 0;
        startCanvasPos_ = space.ContainerPosition();
        inLerp_ = false;
      }
    } else {
      Release(space);
    }
  }
  if (inLerp_) Glide(deltaTime, space);
}

void GridMotion::Release(GridSpace& space) {
  fingerId_ = -1;
  if (!isMoving_) {
    // Shifts the origin from the bottom left to the centre. A tap leaves inLerp_ alone, so a glide
    // already running continues.
    space.TapAt(nowPos_ - screen_ * (0.5f * canvasSizeMultiplier_));
    return;
  }
  const Vector2 c = space.ContainerPosition();
  // Without a velocity sample or an edge to turn from, the grid stays where the finger left it
  // rather than heading for an older target.
  lerpTarget_ = c;
  if (space.OutlineHolds({})) {
    if (moveRecCount_ >= 1) {
      const int n = std::min(moveRecCount_, 5);
      moveRecCount_ = n;
      Vector2 sum;
      for (int i = 0; i < n; ++i) sum += moveRec_[static_cast<size_t>(i)];
      const Vector2 v = sum / static_cast<float>(n);
      direction_ = HexLayoutGroup::Unit(v);
      // Glide covers the remaining distance at lerpSpeed * 60 per second, 6 by default. Dividing
      // by the same rate makes it start at the finger's speed: 3 units per second puts the target
      // 0.5 ahead.
      lerpTarget_ = c + v / (lerpSpeed * 60.0f);
    }
  } else {
    const GridRayHit hit = space.CastOutline({}, HexLayoutGroup::Unit(c), c.Magnitude());
    if (hit.hit) {
      direction_ = -HexLayoutGroup::Unit(c);
      // With the container at (5, 0) and the edge 1.5 away, the target is 5 - (1.5 + 1) = 2.5 by
      // default, which leaves the screen centre 1 unit inside.
      lerpTarget_ = c + direction_ * (hit.distance + reflectDistance);
    }
  }
  isMoving_ = false;
  inLerp_ = true;
}

void GridMotion::Glide(float deltaTime, GridSpace& space) {
  Vector2 c = space.ContainerPosition();
  if ((c - lerpTarget_).Magnitude() < 0.005f) inLerp_ = false;
  // At 60 frames per second this covers a tenth of the remaining distance. The clamp makes a long
  // frame land on the target instead of passing it.
  c += (lerpTarget_ - c) * std::clamp(lerpSpeed * 60.0f * deltaTime, 0.0f, 1.0f);
  space.SetContainerPosition(c);
  if (space.OutlineHolds({})) return;
  const GridRayHit edge = space.CastOutline({}, direction_, reflectDistance);
  if (edge.hit) {
    // Mirrors the direction at the edge: (1, 0) against a normal of (-1, 0) turns into (-1, 0).
    const Vector2 reflected = direction_ - edge.normal * (2.0f * Vector2::Dot(direction_, edge.normal));
    direction_ = HexLayoutGroup::Unit(reflected);
    const GridRayHit back = space.CastOutline({}, -direction_, reflectDistance);
    if (back.hit) {
      lerpTarget_ = c + direction_ * (back.distance + reflectDistance);
      return;
    }
  }
  // Reached when the bounce found no usable edge. If the outline is more than reflectDistance
  // away, the glide heads straight back towards the container's centre.
  const GridRayHit toward = space.CastOutline({}, HexLayoutGroup::Unit(c), c.Magnitude());
  if (toward.hit && toward.distance > reflectDistance) {
    direction_ = -HexLayoutGroup::Unit(c);
    lerpTarget_ = c + direction_ * (toward.distance + reflectDistance);
  }
}

}  // namespace qylvane
