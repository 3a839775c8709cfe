// Links: ui engine engine_testing
// Layered image documents, as a designer's file hands them to the preview tool: read under small limits,
// then, when read, every layer merged and made into a texture and the whole tree built by the tool on a
// headless world. Besides crashes, it checks what the API promises: a read is repeatable, a refusal says
// why, a document stays within its limits, every plane holds exactly its rectangle's bytes, a merge
// and a texture have one entry per pixel, and the tool's images stay within what the planes leave of
// the limit. Seeds of tens of kilobytes (deeply nested groups, many layers) let inputs grow that far.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/testing/test_world.h"
#include "support/fuzz_input.h"
#include "ui/psd/psd_document.h"
#include "ui/psd/ui_psd_viewer.h"

namespace {

using qylvane::PsdLayer;

void CheckLayers(const std::vector<PsdLayer>& layers, const qylvane::PsdLimits& limits, size_t& count) {
  for (const PsdLayer& layer : layers) {
    ++count;
    FUZZ_CHECK(layer.width >= 0 && layer.height >= 0);
    FUZZ_CHECK(layer.width <= limits.maxSide && layer.height <= limits.maxSide);
    FUZZ_CHECK(layer.isGroup || layer.children.empty());
    for (const qylvane::PsdChannel& plane : layer.channels) {
      FUZZ_CHECK(plane.data.size() == static_cast<size_t>(plane.width) * static_cast<size_t>(plane.height));
    }
    const size_t area = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
    const std::vector<uint8_t> merged = layer.MergeChannels();
    if (layer.hasImage) {
      FUZZ_CHECK(merged.size() == area * layer.channels.size());
      const qylvane::LayerTexture texture = qylvane::UIPSDViewer::GetTexture2D(layer);
      FUZZ_CHECK(texture.pixels.size() == area * 4);
      FUZZ_CHECK(texture.MakeSprite(layer.name)->pixels.size() == area * 4);
    } else {
      FUZZ_CHECK(merged.empty());
    }
    CheckLayers(layer.children, limits, count);
  }
}

size_t CountObjects(const engine::GameObject& object) {
  size_t count = 0;
  for (const engine::GameObject* child : object.children()) count += 1 + CountObjects(*child);
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qylvane::PsdLimits limits;
  limits.maxSide = 2048;
  limits.maxPlaneBytes = int64_t{1} << 22;
  const std::span<const uint8_t> bytes(data, size);
  auto read = qylvane::PsdDocument::Read(bytes, limits);
  auto again = qylvane::PsdDocument::Read(bytes, limits);
  FUZZ_CHECK(read.ok() == again.ok());
  if (!read.ok()) {
    FUZZ_CHECK(!read.error().empty() && read.error() == again.error());
    return 0;
  }
  FUZZ_CHECK(read->width >= 1 && read->width <= limits.maxSide);
  FUZZ_CHECK(read->height >= 1 && read->height <= limits.maxSide);
  size_t layers = 0;
  CheckLayers(read->layers, limits, layers);

  engine::testing::TestWorld world;
  engine::GameObject& object = world.Create("Viewer");
  auto& viewer = object.AddComponent<qylvane::UIPSDViewer>();
  viewer.psd = std::make_unique<qylvane::PsdDocument>(std::move(read).value());
  viewer.CreateTextures();
  FUZZ_CHECK(CountObjects(object) == layers);
  // The images stay within what the planes leave of the limit.
  int64_t imageBytes = 0;
  for (const auto& sprite : viewer.sprites) imageBytes += static_cast<int64_t>(sprite->pixels.size());
  FUZZ_CHECK(viewer.psd->planeBytes >= 0 && viewer.psd->planeBytes + imageBytes <= limits.maxPlaneBytes);
  world.Step();
  viewer.DestoryTextures();
  FUZZ_CHECK(object.children().empty() && viewer.sprites.empty());
  return 0;
}
