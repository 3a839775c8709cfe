/*
 * Builds the clip in memory as a 44-byte WAV header followed by zeroed samples, with the header's
 * numbers written low byte first by two small helpers.
 */
#include "app/silent_clip.h"

#include <cstddef>
#include <cstdint>

namespace qylvane::app {

namespace {
constexpr uint32_t kRate = 8000;  // mono, 16 bit: silence needs no more

void Put32(std::vector<unsigned char>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put16(std::vector<unsigned char>& out, size_t at, uint16_t v) {
  out[at] = static_cast<unsigned char>(v);
  out[at + 1] = static_cast<unsigned char>(v >> 8);
}
}  // namespace

std::vector<unsigned char> SilentWav(double seconds) {
  // A part of a frame is cut off: 1.5 seconds gives 12000 frames, so 24000 data bytes and a
  // 24044-byte result.
  const uint32_t frames = static_cast<uint32_t>(seconds * kRate);
  const uint32_t dataBytes = frames * 2;
  std::vector<unsigned char> out(44 + dataBytes, 0);
  const char* tags[] = {"RIFF", "WAVE", "fmt ", "data"};
  const size_t at[] = {0, 8, 12, 36};
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) out[at[i] + k] = static_cast<unsigned char>(tags[i][k]);
  }
  // The RIFF size leaves out the tag and this field, 8 bytes in all.
  Put32(out, 4, 36 + dataBytes);
  Put32(out, 16, 16);
  Put16(out, 20, 1);  // PCM
  Put16(out, 22, 1);  // mono
  Put32(out, 24, kRate);
  Put32(out, 28, kRate * 2);
  Put16(out, 32, 2);
  Put16(out, 34, 16);
  Put32(out, 40, dataBytes);
  return out;
}

}  // namespace qylvane::app
