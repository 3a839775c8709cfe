#include "engine/audio/audio_service.h"

#include "engine/audio/fake_audio_device.h"
#include "engine/core/runtime.h"

namespace engine {

AudioService::AudioService() : loop_(&Runtime::Current().Get<FrameLoop>()) {
  hook_ = loop_->AddHook(FrameStage::Events, [this] { Update(); });
}

AudioService::~AudioService() { loop_->RemoveHook(hook_); }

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
