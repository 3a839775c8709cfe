// The runtime's audio device. The program installs the SDL output at start-up; until a device is
// installed the service plays on a SilentAudioDevice paced by the source of the frame clock (followed
// when Time is given a new one), so that a headless run and a test play silently in step with their
// frames. The service runs Update() from the frame loop's Events stage, once per frame before any
// component's Update, so that every runtime's frame sees this frame's playback status.
#pragma once

#include <memory>

#include "engine/core/clock.h"
#include "engine/core/frame_loop.h"

#include "engine/audio/audio_device.h"

namespace engine {

class AudioService {
 public:
  AudioService();
  ~AudioService();

  AudioDevice& Device();
  // Replaces the device; players and sheets of the old one are gone with it.
  void Install(std::unique_ptr<AudioDevice> device);
  void Update();

 private:
  // Made with the service, so the frame loop and the frame clock are older and outlive it.
  FrameLoop* loop_ = nullptr;
  FrameLoop::HookId hook_ = 0;
  // Paces the silent device; declared before it, so it outlives it.
  std::unique_ptr<Clock> frameClockSource_;
  std::unique_ptr<AudioDevice> device_;
};

}  // namespace engine
