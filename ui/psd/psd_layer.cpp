/*
 * Samples a layer's planes by document position, so that a mask with a rectangle of its own lines
 * up with the colour planes when MergeChannels walks the layer in the order MergeOrder gives.
 */
#include "ui/psd/psd_layer.h"

#include <cstddef>

namespace qylvane {

namespace {

const PsdChannel* Find(const std::vector<PsdChannel>& channels, int16_t id) {
  for (const PsdChannel& channel : channels) {
    if (channel.id == id) return &channel;
  }
  return nullptr;
}

}  // namespace

uint8_t PsdChannel::ValueAt(int64_t docX, int64_t docY) const {
  const int64_t x = docX - left;
  const int64_t y = docY - top;
  if (x < 0 || y < 0 || x >= width || y >= height) return defaultValue;
  const auto index = static_cast<size_t>(y * width + x);
  return index < data.size() ? data[index] : defaultValue;
}

// The pointers lead into channels, so they hold only until that vector changes.
std::vector<const PsdChannel*> PsdLayer::MergeOrder() const {
  if (!hasImage || width <= 0 || height <= 0) return {};
  std::vector<const PsdChannel*> order;
  for (int16_t id :
       {PsdChannel::kBlue, PsdChannel::kGreen, PsdChannel::kRed, PsdChannel::kUserMask, PsdChannel::kTransparency}) {
    if (const PsdChannel* plane = Find(channels, id)) order.push_back(plane);
  }
  // Missing planes close up the list, so red stands at index 2 only when blue and green precede
  // it: blue, red and mask put the mask there and give no order.
  if (order.size() < 3 || order[2]->id != PsdChannel::kRed) return {};
  return order;
}

std::vector<uint8_t> PsdLayer::MergeChannels() const {
  const std::vector<const PsdChannel*> order = MergeOrder();
  if (order.empty()) return {};
  std::vector<uint8_t> merged(static_cast<size_t>(width) * static_cast<size_t>(height) * order.size());
  size_t out = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (const PsdChannel* plane : order) merged[out++] = plane->ValueAt(int64_t{left} + x, int64_t{top} + y);
    }
  }
  return merged;
}

}  // namespace qylvane
