// One clip as an Animation plays it: where it stands (time), how fast it runs, whether it is playing,
// and how it reads time past its end. Setting the normalised time scrubs it: 0 is the clip's start,
// 1 its end. A state with speed 0 stands still wherever it is put.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/animation_clip.h"

namespace engine {

class GameObject;

class AnimationState {
 public:
  AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip);

  const std::string& name() const { return name_; }
  const AnimationClip& clip() const { return *clip_; }
  float length() const { return clip_->length(); }

  // Seconds into the clip, as set or as played (not wrapped).
  float time() const { return time_; }
  void SetTime(float time);
  // time / length; 0 for a clip of no length.
  float normalizedTime() const;
  void SetNormalizedTime(float value);
  float speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  // Playing: advanced and sampled every frame by the animation.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  WrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }

  // The clip's own time for the state's time under its wrap mode.
  float WrappedTime() const;
  // Writes the clip's values at the wrapped time into the objects below `root`.
  void Sample(GameObject& root);

 private:
  friend class Animation;
  std::string name_;
  std::shared_ptr<const AnimationClip> clip_;
  float time_ = 0.0f;
  float speed_ = 1.0f;
  bool enabled_ = false;
  // Started (or moved by hand) since the last frame: sampled where it stands before it advances.
  bool fresh_ = false;
  WrapMode wrapMode_;
  // Each binding's object, found on the first sample and kept.
  std::vector<Ref<GameObject>> targets_;
  bool resolved_ = false;
};

}  // namespace engine
