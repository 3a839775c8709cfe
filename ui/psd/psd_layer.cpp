#include "ui/psd/psd_layer.h"

#include <array>
#include <cstddef>

namespace qylvane {

namespace {

const PsdChannel* Find(const std::vector<PsdChannel>& channels, int16_t id) {
  for (const PsdChannel& channel : channels) {
    if (channel.id == id) return &channel;
  }
  return nullptr;
}

// The plane's value at a document pixel; outside its rectangle (or past data it lacks) its default.
uint8_t At(const PsdChannel& plane, int64_t docX, int64_t docY) {
  const int64_t x = docX - plane.left;
  const int64_t y = docY - plane.top;
  if (x < 0 || y < 0 || x >= plane.width || y >= plane.height) return plane.defaultValue;
  const auto index = static_cast<size_t>(y * plane.width + x);
  return index < plane.data.size() ? plane.data[index] : plane.defaultValue;
}

}  // namespace

std::vector<uint8_t> PsdLayer::MergeChannels() const {
  if (!hasImage || width <= 0 || height <= 0) return {};
  std::array<const PsdChannel*, 5> order{};
  size_t count = 0;
  for (int16_t id :
       {PsdChannel::kBlue, PsdChannel::kGreen, PsdChannel::kRed, PsdChannel::kUserMask, PsdChannel::kTransparency}) {
    if (const PsdChannel* plane = Find(channels, id)) order[count++] = plane;
  }
  if (count < 3 || order[2]->id != PsdChannel::kRed) return {};
  std::vector<uint8_t> merged(static_cast<size_t>(width) * static_cast<size_t>(height) * count);
  size_t out = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (size_t k = 0; k < count; ++k) merged[out++] = At(*order[k], int64_t{left} + x, int64_t{top} + y);
    }
  }
  return merged;
}

}  // namespace qylvane
