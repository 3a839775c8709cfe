// Sound files written into memory with libsndfile, so that audio tests build their own inputs.
#pragma once

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace testaudio {

// Byte buffer with one cursor shared by reads, writes and seeks. MemoryIo's callbacks reach it
// through libsndfile's user pointer; Tone opens a file on it, writes the samples, closes it and
// returns the bytes. It must outlive the open handle.
struct MemoryFile {
  std::vector<unsigned char> bytes;
  sf_count_t position = 0;
};

inline SF_VIRTUAL_IO MemoryIo() {
  SF_VIRTUAL_IO io{};
  io.get_filelen = [](void* u) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(u)->bytes.size()); };
  io.seek = [](sf_count_t offset, int whence, void* u) {
    auto* f = static_cast<MemoryFile*>(u);
    sf_count_t base = whence == SEEK_CUR   ? f->position
                      : whence == SEEK_END ? static_cast<sf_count_t>(f->bytes.size())
                                           : 0;
    // A negative result stops at 0, but a position past the end is kept: a read there gives 0
    // bytes, and a write fills the gap with zeros.
    f->position = std::max<sf_count_t>(base + offset, 0);
    return f->position;
  };
  io.read = [](void* out, sf_count_t count, void* u) {
    auto* f = static_cast<MemoryFile*>(u);
    // With 100 bytes and the position at 90, a request for 64 gives 10.
    sf_count_t n = std::clamp<sf_count_t>(static_cast<sf_count_t>(f->bytes.size()) - f->position, 0, count);
    if (n > 0) std::memcpy(out, f->bytes.data() + f->position, static_cast<size_t>(n));
    f->position += n;
    return n;
  };
  io.write = [](const void* in, sf_count_t count, void* u) {
    auto* f = static_cast<MemoryFile*>(u);
    size_t end = static_cast<size_t>(f->position + count);
    // Grows but never shrinks, so going back to rewrite a header keeps the samples after it.
    if (f->bytes.size() < end) f->bytes.resize(end);
    std::memcpy(f->bytes.data() + f->position, in, static_cast<size_t>(count));
    f->position += count;
    return count;
  };
  io.tell = [](void* u) { return static_cast<MemoryFile*>(u)->position; };
  return io;
}

// A sine tone of `frames` frames; `format` is a libsndfile major|minor format such as
// SF_FORMAT_WAV | SF_FORMAT_PCM_16.
inline std::vector<unsigned char> Tone(int format, int rate, int channels, sf_count_t frames, double hz = 440.0,
                                       float amplitude = 0.5f) {
  MemoryFile file;
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SF_VIRTUAL_IO io = MemoryIo();
  SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &file);
  // A format, rate and channel count that libsndfile refuses together give an empty vector.
  if (!sf) return {};
  std::vector<float> samples(static_cast<size_t>(frames * channels));
  for (sf_count_t i = 0; i < frames; ++i) {
    float v = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    // Samples are interleaved, the same value in each channel of a frame.
    for (int c = 0; c < channels; ++c) samples[static_cast<size_t>(i * channels + c)] = v;
  }
  sf_writef_float(sf, samples.data(), frames);
  // Closing flushes the encoder and completes the header through the callbacks, so the bytes are
  // whole only after it.
  sf_close(sf);
  return file.bytes;
}

}  // namespace testaudio
