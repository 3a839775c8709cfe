#include "engine/audio/audio_service.h"

#include "engine/audio/fake_audio_device.h"

namespace engine {

AudioService::AudioService() = default;
AudioService::~AudioService() = default;

AudioDevice& AudioService::Device() {
  if (!device_) device_ = std::make_unique<FakeAudioDevice>();
  return *device_;
}

void AudioService::Install(std::unique_ptr<AudioDevice> device) { device_ = std::move(device); }

FakeAudioDevice* AudioService::Fake() { return dynamic_cast<FakeAudioDevice*>(&Device()); }

void AudioService::Update() {
  if (device_) device_->Update();
}

}  // namespace engine
