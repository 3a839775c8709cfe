/*
 * Turns mono float samples into complete OGG/Vorbis or WAV bytes held in memory. Encode drives
 * libsndfile over a MemoryFile, whose one position is shared by the callbacks handed to the
 * library. Ogg passes the result on to Restamp, which walks the stream page by page; Wav returns
 * it directly. A failed open, short write, failed close or broken page stream gives nullopt
 * instead of partial bytes.
 */
#include "content/gen/audio_encoder.h"

#include <ogg/ogg.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace qylvane::content {
namespace {

// A growable in-memory file for libsndfile's virtual I/O.
struct MemoryFile {
  Bytes data;
  sf_count_t position = 0;
};

sf_count_t Length(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->data.size()); }

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->position : static_cast<sf_count_t>(f->data.size());
  f->position = std::max<sf_count_t>(0, base + offset);
  return f->position;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const sf_count_t size = static_cast<sf_count_t>(f->data.size());
  // A seek may leave the position past the end: with size 10 and position 12 the difference is -2,
  // and the outer max turns that into 0 bytes read.
  const sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - f->position));
  if (n > 0) std::memcpy(out, f->data.data() + f->position, static_cast<size_t>(n));
  f->position += n;
  return n;
}

sf_count_t Write(const void* in, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const size_t end = static_cast<size_t>(f->position + count);
  // Grows only when the write passes the end, because libsndfile can seek back to rewrite a header
  // over bytes that exist already.
  if (f->data.size() < end) f->data.resize(end);
  std::memcpy(f->data.data() + f->position, in, static_cast<size_t>(count));
  f->position += count;
  return count;
}

sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->position; }

std::optional<Bytes> Encode(const std::vector<float>& samples, int sampleRate, int format, double quality) {
  SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
  MemoryFile file;
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 1;
  info.format = format;
  SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &file);
  if (sf == nullptr) return std::nullopt;
  // A negative quality, as Wav passes, leaves this setting alone.
  if (quality >= 0) sf_command(sf, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
  sf_command(sf, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
  // Without clipping, samples beyond -1 to 1 could wrap round when converted to 16-bit integers.
  sf_command(sf, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  const auto frames = static_cast<sf_count_t>(samples.size());
  const bool written = sf_writef_float(sf, samples.data(), frames) == frames;
  // Closing sends the last encoded data through Write, so file.data is complete only afterwards.
  // It also runs after a short write, to free the handle.
  const bool closed = sf_close(sf) == 0;
  if (!written || !closed) return std::nullopt;
  return std::move(file.data);
}

std::optional<Bytes> Restamp(const Bytes& in, uint32_t serial) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(in.size()));
  std::memcpy(buffer, in.data(), in.size());
  ogg_sync_wrote(&sync, static_cast<long>(in.size()));
  Bytes out;
  out.reserve(in.size());
  ogg_page page;
  bool ok = true;
  int result;
  while ((result = ogg_sync_pageout(&sync, &page)) != 0) {
    if (result < 0) {
      ok = false;
      break;
    }
    // The serial sits in header bytes 14 to 17, low byte first: 0x01020304 is stored as 04 03 02
    // 01. The checksum covers these bytes, so it is set after them.
    for (int i = 0; i < 4; ++i) page.header[14 + i] = static_cast<unsigned char>(serial >> (8 * i));
    ogg_page_checksum_set(&page);
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  }
  ogg_sync_clear(&sync);
  // The page edits keep every length, so a shorter output means that the input ended inside a
  // page, which ogg_sync_pageout reports as 0 like a normal end.
  if (!ok || out.size() != in.size()) return std::nullopt;
  return out;
}

}  // namespace

std::optional<Bytes> AudioEncoder::Ogg(const std::vector<float>& samples, int sampleRate, uint32_t serial) {
  std::optional<Bytes> raw = Encode(samples, sampleRate, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.3);
  if (!raw) return std::nullopt;
  return Restamp(*raw, serial);
}

std::optional<Bytes> AudioEncoder::Wav(const std::vector<float>& samples, int sampleRate) {
  return Encode(samples, sampleRate, SF_FORMAT_WAV | SF_FORMAT_PCM_16, -1);
}

}  // namespace qylvane::content
