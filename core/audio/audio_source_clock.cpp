/*
 * Forwards each call to the frame control or the game manager, so the switch lives there and
 * nothing is stored here.
 */
#include "core/audio/audio_source_clock.h"

#include "core/app/frame_control.h"
#include "core/app/game_manager.h"

namespace qylvane {

float AudioSourceClock::DeltaTime() { return GameManager::DeltaTime(); }

bool AudioSourceClock::UseSyncedTimer() { return FrameControl::UseSyncedTimer(); }

void AudioSourceClock::SetUseSyncedTimer(bool on) { FrameControl::SetUseSyncedTimer(on); }

engine::Behaviour* AudioSourceClock::RampHost() { return GameManager::Instance(); }

}  // namespace qylvane
