// A tiny synthesiser for the demo songs: drums on every beat and half beat, a bass per bar and the
// authored melody, all placed through the chart's tempo map so that the song and the chart share a clock.
#pragma once

#include <vector>

#include "content/gen/level_source.h"

namespace qylvane::content {

struct SongSpec {
  MusicSource music;
  double lengthBeats = 0;
  bool drums = true;
  bool tonal = true;  // bass and melody
};

class SongSynth {
 public:
  static constexpr int kSampleRate = 22050;
  // Seconds of ringing kept after the last bar.
  static constexpr double kTail = 2.0;

  // Mono samples in -1..1; the song lasts to the end of its last bar plus the tail.
  static std::vector<float> Render(const SongSpec& spec, const TempoMap& tempo);

  // Short one-shot effects for the hit-sound players: a bright click and a softer tick.
  static std::vector<float> RenderClick(double frequency, double decaySeconds);
  // The crash: a noise burst over a falling low tone, about a second long.
  static std::vector<float> RenderCrash();
};

}  // namespace qylvane::content
