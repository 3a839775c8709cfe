// A layered image document (8 bits a channel, RGB) read from the bytes of a file: its size and its tree of
// layers. Every length in the file is checked against what is left and against the limits below, so any
// bytes give either a document or an error saying what is wrong, and never more memory than the limits
// allow. Only the layers are read; the flattened composite at the end of the file is not.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "ui/psd/psd_layer.h"

namespace qylvane {

struct PsdLimits {
  // Largest width or height of the document and of any layer or mask.
  int maxSide = 16384;
  // Largest sum of decoded plane sizes (bytes) over all layers; the preview's images count against
  // what the planes leave of it.
  int64_t maxPlaneBytes = int64_t{1} << 28;
};

class PsdDocument {
 public:
  static engine::Result<PsdDocument> Read(std::span<const uint8_t> bytes, const PsdLimits& limits = {});
  static engine::Result<PsdDocument> ReadFile(const std::string& path, const PsdLimits& limits = {});

  int width = 0;
  int height = 0;
  // Planes of the flattened image named by the header.
  int channelCount = 0;
  // The top-level layers and groups, bottom first as the file lists them.
  std::vector<PsdLayer> layers;
  // What it was read under, and the bytes its decoded planes take.
  PsdLimits limits;
  int64_t planeBytes = 0;
};

}  // namespace qylvane
