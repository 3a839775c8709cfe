// Plays animation clips on its object: one named state per clip (a clip's own name unless given
// another), played by name. Every frame, in the late update, each playing state moves on by its
// speed times the game's frame time and is sampled; states are sampled in the order they were added,
// so where two drive one property the later one's value stands. A state with WrapMode::Once that
// reaches its end is sampled there and stops. A state may also be scrubbed: enabled with speed 0 and
// moved by its normalised time, it shows that point of its clip from the next late update on, or at
// once through Sample().
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/animation_clip.h"
#include "engine/render/animation_state.h"

namespace engine {

class Animation : public Behaviour {
 public:
  // Adds a state for the clip under `name` (the clip's name when empty); a state of that name is
  // replaced. The first clip added is the default clip.
  AnimationState& AddClip(std::shared_ptr<const AnimationClip> clip, std::string name = {});
  // Null for a name without a state.
  AnimationState* GetState(std::string_view name);
  std::vector<std::unique_ptr<AnimationState>>& states() { return states_; }
  int clipCount() const { return static_cast<int>(states_.size()); }

  // The default clip plays when the animation starts.
  bool playAutomatically = false;

  // Plays the state from its start and stops every other; false (logged) for an unknown name. Without
  // a name, the default clip's state.
  bool Play(std::string_view name = {});
  void Stop();
  void Stop(std::string_view name);
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const;
  // Writes the playing states' values now, without moving them on.
  void Sample();

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  std::vector<std::unique_ptr<AnimationState>> states_;
};

}  // namespace engine
