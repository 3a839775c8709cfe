/*
 * Builds mono samples by adding short voices, each a function of the seconds since its own start,
 * into one buffer of doubles. The song parts ask the tempo map for the second of each beat, so a
 * tempo shift moves and stretches notes without code of its own. A voice runs to its end inside
 * the call that adds it, and the drum voices share one noise generator, so the order of those
 * calls decides the samples. The sum is limited, faded and turned into floats once, at the end.
 */
#include "content/gen/song_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace qylvane::content {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// A fixed-seed generator for noise, so that two renders give the same samples.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed) {}
  double Next() {
    // Unsigned overflow wraps, which serves as the generator's modulus. The upper 24 bits divided
    // by 2^23 give 0 to just under 2, so the result runs from -1 to just under 1.
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) / 8388608.0 - 1.0;
  }

 private:
  uint32_t state_;
};

// Note 69 is 440 Hz and twelve steps double it: 81 gives 880 Hz, 57 gives 220 Hz.
double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

class Mixer {
 public:
  explicit Mixer(size_t frames) : out_(frames, 0.0) {}

  // Adds `seconds` of a voice starting at song time `start`; the voice gets the time since its start.
  template <typename Voice>
  void Add(double start, double seconds, Voice voice) {
    const auto first = static_cast<size_t>(std::llround(start * SongSynth::kSampleRate));
    const auto count = static_cast<size_t>(seconds * SongSynth::kSampleRate);
    // A voice that would run past the end of the buffer is cut there; the buffer keeps its size.
    for (size_t i = 0; i < count && first + i < out_.size(); ++i) {
      out_[first + i] += voice(static_cast<double>(i) / SongSynth::kSampleRate);
    }
  }

  std::vector<float> Finish(double fadeSeconds) const {
    std::vector<float> samples(out_.size());
    const double fadeFrames = fadeSeconds * SongSynth::kSampleRate;
    for (size_t i = 0; i < out_.size(); ++i) {
      // Counts the samples left, this one included, so it is at least 1. With a fade of 0 the test
      // below never holds and nothing is divided by zero.
      const double left = static_cast<double>(out_.size() - i);
      const double fade = left < fadeFrames ? left / fadeFrames : 1.0;
      // tanh bends loud sums smoothly into -1..1 where a hard clip would distort, and 0.9 leaves
      // some headroom.
      samples[i] = static_cast<float>(std::tanh(out_[i]) * 0.9 * fade);
    }
    return samples;
  }

 private:
  std::vector<double> out_;
};

void AddDrums(Mixer& mix, const TempoMap& tempo, double lengthBeats) {
  Noise noise(0x5eed);
  for (int b = 0; b < static_cast<int>(lengthBeats); ++b) {
    const double t = tempo.BeatToSecond(b);
    mix.Add(t, 0.22, [](double s) {
      // The integral of 45 + 75 * exp(-s / 0.03): a frequency that starts at 120 Hz and settles at
      // 45 Hz.
      const double phase = kTwoPi * (45 * s + (120 - 45) * 0.03 * (1 - std::exp(-s / 0.03)));
      return 0.9 * std::exp(-s / 0.07) * std::sin(phase);
    });
    // Beats count from 0, so the odd ones are the second and fourth of a four-beat bar.
    if (b % 2 == 1) {
      mix.Add(t, 0.15, [&noise](double s) {
        return std::exp(-s / 0.05) * (0.35 * noise.Next() + 0.25 * std::sin(kTwoPi * 185 * s));
      });
    }
    const double off = tempo.BeatToSecond(b + 0.5);
    mix.Add(off, 0.05, [&noise](double s) { return 0.18 * std::exp(-s / 0.012) * noise.Next(); });
  }
}

double Degree(const MusicSource& m, int degree) {
  // Degrees past the end of the scale climb by octaves: with seven notes, degree 9 is scale[2]
  // plus 12. The scale must not be empty, since its size is the divisor.
  const int n = static_cast<int>(m.scale.size());
  return m.root + m.scale[degree % n] + 12 * (degree / n);
}

void AddBass(Mixer& mix, const TempoMap& tempo, const MusicSource& m, double lengthBeats) {
  for (int b = 0; b < static_cast<int>(lengthBeats); ++b) {
    // A chord holds for four beats and the list repeats: with three chords, beat 13 lies in bar 3
    // and takes chord 0 again.
    const double hz = MidiToHz(Degree(m, m.chords[(b / 4) % m.chords.size()]) - 12);
    const double start = tempo.BeatToSecond(b);
    const double seconds = tempo.BeatToSecond(b + 1) - start;
    mix.Add(start, seconds, [hz, seconds](double s) {
      const double p = std::fmod(hz * s, 1.0);
      const double tri = 4 * std::abs(p - 0.5) - 1;
      // Ramps of 5 ms and 20 ms bring each note from and to zero, so that neighbouring beats join
      // without a click.
      const double env = std::min(1.0, s / 0.005) * std::min(1.0, (seconds - s) / 0.02);
      return 0.28 * tri * env;
    });
  }
}

void AddMelody(Mixer& mix, const TempoMap& tempo, const MusicSource& m, double lengthBeats) {
  std::string steps;
  for (char c : m.melody) {
    if (c != ' ') steps.push_back(c);
  }
  if (steps.empty()) return;
  const int halfBeats = static_cast<int>(lengthBeats * 2);
  for (int i = 0; i < halfBeats; ++i) {
    const char c = steps[i % steps.size()];
    // Other characters start no note. A dash that lengthened an earlier note is passed over here
    // too.
    if (c < '0' || c > '9') continue;
    // Each step is half a beat, and dashes extend the note before them: in "3--5" the 3 lasts
    // three steps and the 5 one. The pattern repeats, so dashes at its start extend its last note
    // on the next round.
    int length = 1;
    while (i + length < halfBeats && steps[(i + length) % steps.size()] == '-') ++length;
    const double hz = MidiToHz(Degree(m, c - '0') + 12);
    const double start = tempo.BeatToSecond(i * 0.5);
    const double seconds = tempo.BeatToSecond((i + length) * 0.5) - start;
    mix.Add(start, seconds, [hz, seconds](double s) {
      const double w = kTwoPi * hz * s;
      const double tone = std::sin(w) + std::sin(3 * w) / 3 + std::sin(5 * w) / 5;
      const double env = std::min(1.0, s / 0.008) * std::exp(-s / 0.6) * std::min(1.0, (seconds - s) / 0.03);
      return 0.22 * tone * env;
    });
  }
}

}  // namespace

std::vector<float> SongSynth::Render(const SongSpec& spec, const TempoMap& tempo) {
  const double seconds = tempo.BeatToSecond(spec.lengthBeats) + kTail;
  Mixer mix(static_cast<size_t>(seconds * kSampleRate));
  if (spec.drums) AddDrums(mix, tempo, spec.lengthBeats);
  if (spec.tonal) {
    AddBass(mix, tempo, spec.music, spec.lengthBeats);
    AddMelody(mix, tempo, spec.music, spec.lengthBeats);
  }
  // The fade is as long as the tail, so the beats before it keep their full level.
  return mix.Finish(kTail);
}

std::vector<float> SongSynth::RenderClick(double frequency, double decaySeconds) {
  // After six decay times the level is down to exp(-6), about 0.25 %, so the click can end without
  // a fade.
  Mixer mix(static_cast<size_t>(decaySeconds * 6 * kSampleRate));
  mix.Add(0, decaySeconds * 6, [frequency, decaySeconds](double s) {
    return 0.8 * std::exp(-s / decaySeconds) * std::sin(kTwoPi * frequency * s);
  });
  return mix.Finish(0);
}

std::vector<float> SongSynth::RenderCrash() {
  constexpr double kSeconds = 1.1;
  Mixer mix(static_cast<size_t>(kSeconds * kSampleRate));
  Noise noise(0x5eed);
  double low = 0.0;
  mix.Add(0, kSeconds, [&noise, &low](double s) {
    // Noise darkened by a one-pole low-pass, decaying; a tone gliding from 180 Hz down to 45 Hz.
    low += (noise.Next() - low) * 0.25;
    const double burst = 0.9 * std::exp(-s / 0.18) * low;
    const double glide = 180.0 * std::pow(0.25, s / kSeconds);
    const double tone = 0.7 * std::exp(-s / 0.4) * std::sin(kTwoPi * glide * s);
    return burst + tone;
  });
  // The tone is still audible at 1.1 s, so a short fade keeps the cut from clicking.
  return mix.Finish(0.05);
}

}  // namespace qylvane::content
