// The avatar editor's crop: one-finger drag and two-finger pinch of the picture inside the square
// frame (zoom 1 to 3, the offset kept inside the frame), the mouse wheel as a pinch around the pointer
// on the desktop, and the crop position written to the card's avatar.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace qylvane {

class CropAvatarRules {
 public:
  static constexpr float kFrameSize = 902.0f;
  static constexpr float kMinZoom = 1.0f;
  static constexpr float kMaxZoom = 3.0f;
  // One wheel notch zooms by this factor.
  static constexpr float kWheelStep = 1.1f;

  struct Point {
    float x = 0;
    float y = 0;
  };
  struct Touch {
    int32_t id = 0;
    Point position;  // screen pixels, y up
    bool began = false;
  };
  struct Position {
    float relX = 0;
    float relY = 0;
    float zoom = 1;
    bool operator==(const Position&) const = default;
  };
  struct Anchors {
    Point min;
    Point max;
  };
  using Inside = std::function<bool(Point)>;

  // k: the canvas's horizontal scale (screen pixels per canvas unit); centre: the frame's centre in
  // screen pixels.
  CropAvatarRules(float k, Point centre) : k_(k), centre_(centre) {}

  // One frame of touches, in the input system's order. True when the picture moved.
  bool Update(const std::vector<Touch>& touches, const Inside& inside);
  // Wheel notches (up = zoom in) with the pointer; only outside a touch gesture and over the frame.
  bool Wheel(float notches, Point pointer, const Inside& inside);

  // What the card stores: (0, 0, 1) until zoomed.
  Position GetPosition() const;
  // The picture's anchors inside the frame for a crop position (the card avatar's own placement).
  static Anchors Place(const Position& position);

  float x() const { return x_; }
  float y() const { return y_; }
  float s() const { return s_; }
  bool onMove() const { return onMove_; }

 private:
  static float Bound(float s) { return kFrameSize * (s - 1.0f) / 2.0f; }
  bool Pinch(Point oldA, Point oldB, Point newA, Point newB);
  bool Zoom(float ratio, Point oldMid, Point newMid);
  void Remember(const std::vector<Touch>& touches);

  float k_;
  Point centre_;
  std::map<int32_t, Point> last_;
  float x_ = 0;
  float y_ = 0;
  float s_ = 1;
  bool onMove_ = false;
};

}  // namespace qylvane
