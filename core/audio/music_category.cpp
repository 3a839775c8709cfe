/*
 * Both calls reach the audio device through the runtime's audio service and address it by category
 * name; no amount is kept here.
 */
#include "core/audio/music_category.h"

#include "engine/audio/audio_service.h"
#include "engine/core/runtime.h"

namespace qylvane {

void MusicCategory::SetLowpass(float amount) {
  engine::Runtime::Current().Get<engine::AudioService>().Device().SetCategoryLowpass(kName, amount);
}

float MusicCategory::Lowpass() {
  return engine::Runtime::Current().Get<engine::AudioService>().Device().CategoryLowpass(kName);
}

}  // namespace qylvane
