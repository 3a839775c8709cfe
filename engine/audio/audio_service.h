// The runtime's audio device. The program installs the SDL output at start-up; until a device is
// installed the service makes a FakeAudioDevice, so tests and headless tools play silently on a clock
// they control. The service runs Update() from the frame loop's Events stage, once per frame before any
// component's Update, so that every runtime's frame sees this frame's playback status.
#pragma once

#include <memory>

#include "engine/core/frame_loop.h"

#include "engine/audio/audio_device.h"

namespace engine {

class FakeAudioDevice;

class AudioService {
 public:
  AudioService();
  ~AudioService();

  AudioDevice& Device();
  // Replaces the device; players and sheets of the old one are gone with it.
  void Install(std::unique_ptr<AudioDevice> device);
  // The installed fake device, made if no device is installed yet; nullptr when another device is.
  FakeAudioDevice* Fake();
  void Update();

 private:
  std::unique_ptr<AudioDevice> device_;
  // Made with the service, so the frame loop is older and outlives it.
  FrameLoop* loop_ = nullptr;
  FrameLoop::HookId hook_ = 0;
};

}  // namespace engine
