#include "engine/audio/audio_service.h"

#include "engine/audio/silent_audio_device.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Whatever clock Time reads now, so a clock handed to Time later (a headless run's manual clock) paces
// the silent device too.
class FrameClockSource final : public Clock {
 public:
  explicit FrameClockSource(const Time& time) : time_(time) {}
  double Now() const override { return time_.clock().Now(); }

 private:
  const Time& time_;
};
}  // namespace

AudioService::AudioService()
    : loop_(&Runtime::Current().Get<FrameLoop>()),
      frameClockSource_(std::make_unique<FrameClockSource>(Runtime::Current().Get<Time>())) {
  hook_ = loop_->AddHook(FrameStage::Events, [this] { Update(); });
}

AudioService::~AudioService() { loop_->RemoveHook(hook_); }

AudioDevice& AudioService::Device() {
  if (!device_) device_ = std::make_unique<SilentAudioDevice>(*frameClockSource_);
  return *device_;
}

void AudioService::Install(std::unique_ptr<AudioDevice> device) { device_ = std::move(device); }

void AudioService::Update() {
  if (device_) device_->Update();
}

}  // namespace engine
