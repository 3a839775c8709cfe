/*
 * Keeps a volume and a low-pass amount per name, bringing values into range as they are set so
 * that reads return them as stored.
 */
#include "engine/audio/audio_categories.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// NaN becomes `low`, since clamping alone would let it through; an infinite volume ends at the
// largest float.
float Sanitize(float value, float low, float high) { return std::isnan(value) ? low : std::clamp(value, low, high); }
}  // namespace

void AudioCategories::SetVolume(std::string_view name, float volume) {
  auto it = categories_.try_emplace(std::string(name)).first;
  it->second.volume = Sanitize(volume, 0.0f, std::numeric_limits<float>::max());
}

void AudioCategories::SetLowpass(std::string_view name, float amount) {
  auto it = categories_.try_emplace(std::string(name)).first;
  it->second.lowpass = Sanitize(amount, 0.0f, 1.0f);
}

AudioCategories::Settings AudioCategories::Get(std::string_view name) const {
  auto it = categories_.find(name);
  return it == categories_.end() ? Settings{} : it->second;
}

}  // namespace engine
