/*
 * Turns the bytes of a sound file into stereo float samples at a wanted rate, or only counts the
 * frames that decode. OpenSound lends the bytes to libsndfile through the Mem callbacks; Decode
 * and ReadInfo check its Problem first, then read blocks until no more frames come. Decode alone
 * keeps the samples, brings them to two channels and passes them through Resample.
 */
#include "engine/audio/decoded_waveform.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// libsndfile reads the sheet's bytes in place through its virtual I/O.
struct MemoryReader {
  // Borrowed, not copied: the bytes must stay alive and unchanged while the sound is open.
  const std::vector<unsigned char>* bytes;
  sf_count_t position = 0;
};

sf_count_t MemLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryReader*>(user)->bytes->size()); }

sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
  auto* r = static_cast<MemoryReader*>(user);
  sf_count_t size = static_cast<sf_count_t>(r->bytes->size());
  // A whence other than SEEK_CUR or SEEK_END counts from the start. The clamp below keeps position
  // within 0 and size, which MemRead needs for its pointer and its remaining count.
  sf_count_t base = whence == SEEK_CUR ? r->position : whence == SEEK_END ? size : 0;
  r->position = std::clamp<sf_count_t>(base + offset, 0, size);
  return r->position;
}

sf_count_t MemRead(void* out, sf_count_t count, void* user) {
  auto* r = static_cast<MemoryReader*>(user);
  sf_count_t size = static_cast<sf_count_t>(r->bytes->size());
  // A read is cut to what is left: with 100 bytes, position 90 and a count of 16, 10 bytes are
  // copied and the next read returns 0, the end of the file.
  sf_count_t n = std::clamp<sf_count_t>(size - r->position, 0, std::max<sf_count_t>(count, 0));
  if (n > 0) std::memcpy(out, r->bytes->data() + r->position, static_cast<size_t>(n));
  r->position += n;
  return n;
}

sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t MemTell(void* user) { return static_cast<MemoryReader*>(user)->position; }

class OpenSound {
 public:
  explicit OpenSound(const std::vector<unsigned char>& bytes) : reader_{&bytes} {
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    file_ = sf_open_virtual(&io, SFM_READ, &info_, &reader_);
  }
  ~OpenSound() {
    if (file_) sf_close(file_);
  }
  // libsndfile holds the address of reader_ and the destructor closes file_, so a copy would share
  // the handle and close it twice.
  OpenSound(const OpenSound&) = delete;
  OpenSound& operator=(const OpenSound&) = delete;

  // Empty when the file is usable.
  std::string Problem() const {
    // With no handle to ask, libsndfile gives the error of the failed open for a null one.
    if (!file_) return sf_strerror(nullptr);
    if (info_.channels <= 0) return "the file has no channels";
    if (info_.samplerate <= 0) return "the file has no sampling rate";
    return {};
  }
  SNDFILE* file() const { return file_; }
  const SF_INFO& info() const { return info_; }

 private:
  MemoryReader reader_;
  SF_INFO info_{};
  SNDFILE* file_ = nullptr;
};

std::vector<float> Resample(const std::vector<float>& stereo, int from, int to) {
  const std::int64_t frames = static_cast<std::int64_t>(stereo.size()) / 2;
  if (from == to || frames == 0) return stereo;
  const std::int64_t outFrames = static_cast<std::int64_t>(std::llround(static_cast<double>(frames) * to / from));
  std::vector<float> out(static_cast<size_t>(outFrames) * 2);
  const double step = static_cast<double>(from) / to;
  for (std::int64_t i = 0; i < outFrames; ++i) {
    // Each output frame blends the two source frames around its position. From 24000 to 48000 two
    // frames become four, at positions 0, 0.5, 1 and 1.5; the last would need a source frame 2, so
    // b stays at frame 1 and the final frame is held.
    double pos = static_cast<double>(i) * step;
    std::int64_t a = std::min<std::int64_t>(static_cast<std::int64_t>(pos), frames - 1);
    std::int64_t b = std::min<std::int64_t>(a + 1, frames - 1);
    float t = static_cast<float>(pos - static_cast<double>(a));
    for (int c = 0; c < 2; ++c) {
      out[static_cast<size_t>(i * 2 + c)] =
          stereo[static_cast<size_t>(a * 2 + c)] * (1 - t) + stereo[static_cast<size_t>(b * 2 + c)] * t;
    }
  }
  return out;
}

}  // namespace

engine::Result<std::shared_ptr<const DecodedWaveform>> DecodedWaveform::Decode(const std::vector<unsigned char>& bytes,
                                                                               int outputRate) {
  OpenSound sound(bytes);
  if (std::string problem = sound.Problem(); !problem.empty()) return Error(problem);
  const int channels = sound.info().channels;

  // Read in blocks rather than trusting the header's frame count for the allocation.
  std::vector<float> stereo;
  std::vector<float> block(static_cast<size_t>(4096) * static_cast<size_t>(channels));
  while (true) {
    sf_count_t got = sf_readf_float(sound.file(), block.data(), 4096);
    if (got <= 0) break;
    for (sf_count_t f = 0; f < got; ++f) {
      const float* frame = block.data() + f * channels;
      stereo.push_back(frame[0]);
      stereo.push_back(channels > 1 ? frame[1] : frame[0]);
    }
  }
  // The loop ends the same way at the end of the data and on a read error; only the error state
  // tells them apart, and an error discards what was decoded.
  if (sf_error(sound.file()) != SF_ERR_NO_ERROR) return Error(sf_strerror(sound.file()));

  auto waveform = std::make_shared<DecodedWaveform>();
  // Taken before resampling, so info keeps the file's own length and rate: one second at 44100
  // gives 44100 frames here, while Frames() is 48000 for an output rate of 48000.
  waveform->info = {static_cast<std::int64_t>(stereo.size() / 2), sound.info().samplerate};
  waveform->rate = outputRate;
  waveform->samples = Resample(stereo, sound.info().samplerate, outputRate);
  return std::shared_ptr<const DecodedWaveform>(std::move(waveform));
}

engine::Result<WaveformInfo> DecodedWaveform::ReadInfo(const std::vector<unsigned char>& bytes) {
  OpenSound sound(bytes);
  if (std::string problem = sound.Problem(); !problem.empty()) return Error(problem);
  // The header's frame count is not to be trusted: a cut-off Ogg states the largest count there is.
  // The frames that decode are the length; a file broken part way ends where its data does.
  const int channels = sound.info().channels;
  std::vector<float> block(static_cast<size_t>(4096) * static_cast<size_t>(channels));
  std::int64_t frames = 0;
  while (true) {
    const sf_count_t got = sf_readf_float(sound.file(), block.data(), 4096);
    if (got <= 0) break;
    frames += got;
  }
  return WaveformInfo{frames, sound.info().samplerate};
}

}  // namespace engine
