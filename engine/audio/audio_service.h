// The runtime's audio device. The program installs the SDL output at start-up; until a device is
// installed the service makes a FakeAudioDevice, so tests and headless tools play silently on a clock
// they control. The frame calls Update() once per frame.
#pragma once

#include <memory>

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
};

}  // namespace engine
