// An animation clip: curves over time, each bound to one property of an object found by its path of
// names below the animated object ("" for the object itself, "Shadow/Image" for the child "Image" of
// its child "Shadow"). Sampling a clip at a time writes every bound property. Clips are shared and
// never changed once built.
#pragma once

#include <string>
#include <vector>

#include "engine/render/animation_curve.h"

namespace engine {

class GameObject;

// What a curve drives. Positions, scales and the rotation are the transform's local values; the
// anchored position and size are a rect transform's; colour channels go to the object's UI graphic
// or sprite renderer; Alpha to its canvas group; Active switches the object on above 0.5.
enum class AnimatedProperty {
  PositionX,
  PositionY,
  PositionZ,
  RotationZ,
  ScaleX,
  ScaleY,
  ScaleZ,
  AnchoredX,
  AnchoredY,
  SizeX,
  SizeY,
  ColorR,
  ColorG,
  ColorB,
  ColorA,
  Alpha,
  Active,
};

// How time beyond the clip's length is read.
enum class WrapMode {
  Once,          // plays to the end and stops there
  Loop,          // starts over
  PingPong,      // runs back and forth
  ClampForever,  // plays to the end and holds it, still playing
};

struct AnimationBinding {
  std::string path;
  AnimatedProperty property = AnimatedProperty::PositionX;
  AnimationCurve curve;
};

class AnimationClip {
 public:
  AnimationClip(std::string name, float length, std::vector<AnimationBinding> bindings,
                WrapMode wrapMode = WrapMode::Once);

  const std::string& name() const { return name_; }
  // Seconds; never negative.
  float length() const { return length_; }
  WrapMode wrapMode() const { return wrapMode_; }
  const std::vector<AnimationBinding>& bindings() const { return bindings_; }

  // The object a binding's path names below `root`; null when there is none.
  static GameObject* Resolve(GameObject& root, const std::string& path);
  // Writes the value of the binding's curve at `time` into `target`.
  static void Apply(GameObject& target, AnimatedProperty property, float value);

 private:
  std::string name_;
  float length_;
  std::vector<AnimationBinding> bindings_;
  WrapMode wrapMode_;
};

}  // namespace engine
