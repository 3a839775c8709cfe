// One layer of a layered image document as read from the file: its place and size in the document, its
// opacity and visibility, its channels (8-bit planes of its rectangle, a mask plane of its own), and, for
// a group, the layers inside it. MergeChannels interleaves the planes in the order the preview's texture
// step reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qylvane {

// One 8-bit plane of a layer, decoded, top row first.
struct PsdChannel {
  static constexpr int16_t kRed = 0;
  static constexpr int16_t kGreen = 1;
  static constexpr int16_t kBlue = 2;
  static constexpr int16_t kTransparency = -1;
  static constexpr int16_t kUserMask = -2;

  int16_t id = 0;
  // The plane's rectangle in document pixels: the layer's for colour and transparency, the mask's own
  // for the user mask.
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  // Outside its rectangle a mask reads this value (0 or 255).
  uint8_t defaultValue = 0;
  std::vector<uint8_t> data;

  // The value at a document pixel; outside the rectangle (or past data the plane lacks) the default.
  uint8_t ValueAt(int64_t docX, int64_t docY) const;
};

struct PsdLayer {
  std::string name;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  // 0..1, the stored byte over 255.
  float opacity = 1.0f;
  bool visible = true;
  // A rectangle with all three colour planes: something to draw.
  bool hasImage = false;
  bool isGroup = false;
  // The kept planes, in file order. (The file's second "real" mask plane is not kept.)
  std::vector<PsdChannel> channels;
  // A group's layers, bottom first as the file lists them.
  std::vector<PsdLayer> children;

  // width x height pixels, top row first, channels.size() bytes each: blue, green, red, then the user
  // mask placed over the layer's rectangle (its default value outside its own), then transparency, each
  // when present. Empty when the layer has no image.
  std::vector<uint8_t> MergeChannels() const;
  // The planes MergeChannels interleaves, in its order; empty when the layer has no image.
  std::vector<const PsdChannel*> MergeOrder() const;
};

}  // namespace qylvane
