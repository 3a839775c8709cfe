#include "core/audio_source_clock.h"

#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace qylvane {

namespace {
// Holds the synced-timer switch until the frame clock component takes it over.
struct SyncedTimerSwitch {
  bool on = false;
};
}  // namespace

float AudioSourceClock::DeltaTime() { return static_cast<float>(engine::Time::Current().deltaTime()); }

bool AudioSourceClock::UseSyncedTimer() { return engine::Runtime::Current().Get<SyncedTimerSwitch>().on; }

void AudioSourceClock::SetUseSyncedTimer(bool on) { engine::Runtime::Current().Get<SyncedTimerSwitch>().on = on; }

engine::Behaviour* AudioSourceClock::RampHost() { return nullptr; }

}  // namespace qylvane
