// A development aid: rebuilds a layered image document as a tree of UI rectangles under its own, one per
// layer, placed and sized as in the document and showing the layer's pixels, so that a mock-up can be
// laid over a screen and compared. Nothing in the game uses it; a document is handed to it (`psd`) and
// CreateTextures builds the tree. The editor outline of `drawGimzos` has no counterpart here (the engine
// draws lines only as world-pass renderers, with no debug outline over a canvas), so the flag is kept
// but draws nothing; nothing reads `replaceByName` either.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"
#include "engine/ui/rect_transform.h"
#include "ui/psd/layer_texture.h"
#include "ui/psd/psd_document.h"

namespace qylvane {

class UIPSDViewer : public engine::Behaviour {
 public:
  // The layered image file the document came from.
  std::string asset;
  std::unique_ptr<PsdDocument> psd;
  engine::Ref<engine::RectTransform> rectTransform;
  std::vector<std::shared_ptr<engine::Sprite>> sprites;
  bool createTexture = true;
  bool drawGimzos = true;
  bool replaceByName = false;

  // Only releases the current document, as UnLoadDocument does.
  void LoadDocument();
  void UnLoadDocument();
  // Destroys what an earlier call made; with a document, sizes the rectangle to it and builds the tree.
  // Its images count against the document's plane limit after its planes: a layer whose image would
  // pass it is shown without pixels (with one warning for all such layers).
  void CreateTextures();
  // Forgets the sprites and destroys every child of the rectangle, last first.
  void DestoryTextures();
  // The layer's pixels: its planes merged, rows flipped, alpha the opacity times the layer's
  // transparency (or 255 for three planes), rounded half to even.
  static LayerTexture GetTexture2D(const PsdLayer& layer);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void BuildLayers(const std::vector<PsdLayer>& layers, engine::RectTransform& parent);

  int64_t imageBudget_ = 0;
  int layersWithoutImage_ = 0;
};

}  // namespace qylvane
