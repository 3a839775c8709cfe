// The song grid's drag, glide and tap rules, once a frame over the active touches: a first touch held
// when the grid started is ignored until every finger is up; a touch that starts over another UI
// element never drives the grid; more than 0.1 world units of travel makes a drag, less a tap; on
// release the grid glides on with the mean of the last five finger velocities, and a glide that carries
// the screen centre off the outline is reflected at the edge it crossed and ends reflectDistance inside.
// World units: the screen is 10 tall, centred on the origin. Nothing here allocates.
#pragma once

#include <array>
#include <span>

#include "engine/core/math.h"
#include "songselect/grid/grid_space.h"

namespace qylvane {

struct GridTouch {
  int id = 0;
  // Screen pixels, origin at the bottom left.
  engine::Vector2 pixels;
  // The touch lifted this frame (it is still listed).
  bool ended = false;
  // The event system reports it over a UI element.
  bool overUI = false;
};

class GridMotion {
 public:
  float lerpSpeed = 0.1f;
  float reflectDistance = 1.0f;

  // When the grid starts: a finger already down is ignored until all are lifted.
  void Start(bool anyTouchActive) { ignoreFirstTouch_ = anyTouchActive; }
  // One frame of input and glide.
  void MoveList(std::span<const GridTouch> touches, float deltaTime, float screenWidth, float screenHeight,
                GridSpace& space);
  // Drops the finger and the glide.
  void ResetMoveStatus();

  bool ignoreFirstTouch() const { return ignoreFirstTouch_; }
  bool isMoving() const { return isMoving_; }
  bool inLerp() const { return inLerp_; }
  int fingerId() const { return fingerId_; }
  engine::Vector2 lerpTarget() const { return lerpTarget_; }
  engine::Vector2 direction() const { return direction_; }

 private:
  void Release(GridSpace& space);
  void Glide(float deltaTime, GridSpace& space);

  int fingerId_ = -1;
  engine::Vector2 startPos_;
  engine::Vector2 startCanvasPos_;
  engine::Vector2 nowPos_;
  engine::Vector2 lastPos_;
  engine::Vector2 direction_;
  engine::Vector2 lerpTarget_;
  std::array<engine::Vector2, 5> moveRec_{};
  int moveRecCount_ = 0;
  float canvasSizeMultiplier_ = 0.0f;
  engine::Vector2 screen_;
  bool isMoving_ = false;
  bool inLerp_ = false;
  bool ignoreFirstTouch_ = false;
};

}  // namespace qylvane
