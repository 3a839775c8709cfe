#include "ui/psd/ui_psd_viewer.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/text/rounding.h"
#include "engine/ui/image.h"

namespace qylvane {

void UIPSDViewer::Awake() { rectTransform = engine::RectTransform::Of(gameObject()); }

void UIPSDViewer::OnDestroy() {
  UnLoadDocument();
  DestoryTextures();
}

void UIPSDViewer::LoadDocument() { UnLoadDocument(); }

void UIPSDViewer::UnLoadDocument() { psd.reset(); }

void UIPSDViewer::DestoryTextures() {
  sprites.clear();
  engine::RectTransform* own = rectTransform.Get();
  if (!own) return;
  const std::vector<engine::GameObject*> children = own->gameObject().children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) engine::Destroy(*it);
}

void UIPSDViewer::CreateTextures() {
  DestoryTextures();
  engine::RectTransform* own = rectTransform.Get();
  if (!psd || !own) return;
  own->SetSizeWithCurrentAnchors(0, static_cast<float>(psd->width));
  own->SetSizeWithCurrentAnchors(1, static_cast<float>(psd->height));
  imageBudget_ = psd->limits.maxPlaneBytes - psd->planeBytes;
  layersWithoutImage_ = 0;
  BuildLayers(psd->layers, *own);
  if (layersWithoutImage_ > 0) {
    engine::Log::Warning("UIPSDViewer: " + std::to_string(layersWithoutImage_) +
                         " layers are shown without their pixels: with them the preview would take more than " +
                         std::to_string(psd->limits.maxPlaneBytes) + " bytes of pixels");
  }
}

void UIPSDViewer::BuildLayers(const std::vector<PsdLayer>& layers, engine::RectTransform& parent) {
  engine::RectTransform& tool = *rectTransform;
  tool.UpdateLayout();
  // The document's bottom-left corner in the tool's space: the document is centred on the tool.
  const float docWidth = static_cast<float>(psd->width);
  const float docHeight = static_cast<float>(psd->height);
  const engine::Vector2 corner = tool.rect().center() - engine::Vector2{docWidth / 2, docHeight / 2};
  // Groups nest as deep as the file says: walked with a stack of our own rather than by recursion. A
  // layer is shown or hidden once its group's layers are built.
  struct Level {
    const std::vector<PsdLayer>* layers;
    size_t next;
    engine::RectTransform* parent;
    engine::GameObject* owner;
    bool ownerVisible;
  };
  std::vector<Level> stack{{&layers, 0, &parent, nullptr, true}};
  while (!stack.empty()) {
    if (stack.back().next == stack.back().layers->size()) {
      if (engine::GameObject* owner = stack.back().owner) owner->SetActive(stack.back().ownerVisible);
      stack.pop_back();
      continue;
    }
    engine::RectTransform& under = *stack.back().parent;
    if (stack.back().next == 0) under.UpdateLayout();
    const PsdLayer& layer = (*stack.back().layers)[stack.back().next++];
    const float width = static_cast<float>(layer.width);
    const float height = static_cast<float>(layer.height);
    const engine::Vector2 centre = corner + engine::Vector2{static_cast<float>(layer.left) + width / 2,
                                                            docHeight - (static_cast<float>(layer.top) + height / 2)};
    const engine::Vector3 world = tool.TransformPoint({centre.x, centre.y, 0});
    const engine::Vector3 local = under.InverseTransformPoint(world);

    engine::GameObject& object = engine::GameObject::Create(layer.name, &under.gameObject());
    engine::RectTransform& rect = engine::RectTransform::Of(object);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({width, height});
    rect.SetAnchoredPosition(engine::Vector2{local.x, local.y} - under.rect().center());

    if (layer.hasImage && createTexture) {
      // The images share the document's pixel budget with its planes; past it a layer keeps its
      // rectangle and shows nothing.
      const int64_t bytes = int64_t{layer.width} * layer.height * 4;
      if (bytes <= imageBudget_) {
        imageBudget_ -= bytes;
        std::shared_ptr<engine::Sprite> sprite = GetTexture2D(layer).MakeSprite(layer.name);
        auto& image = object.AddComponent<engine::Image>();
        image.SetRaycastTarget(false);
        image.SetSprite(sprite);
        sprites.push_back(std::move(sprite));
      } else {
        ++layersWithoutImage_;
      }
    }
    stack.push_back({&layer.children, 0, &rect, &object, layer.visible});
  }
}

LayerTexture UIPSDViewer::GetTexture2D(const PsdLayer& layer) {
  // Read straight from the planes: a merged copy of a large layer would double what it takes.
  const std::vector<const PsdChannel*> order = layer.MergeOrder();
  LayerTexture texture;
  const size_t area = static_cast<size_t>(std::max(layer.width, 0)) * static_cast<size_t>(std::max(layer.height, 0));
  if (area == 0 || order.empty()) return texture;
  const size_t c = order.size();
  texture.format = c == 3 ? LayerTexture::Format::Rgb24 : LayerTexture::Format::Argb32;
  texture.width = layer.width;
  texture.height = layer.height;
  texture.pixels.resize(area * 4);
  // The byte the alpha comes from: the fourth plane of four, the fifth of five.
  const PsdChannel* alphaPlane = c == 3 ? nullptr : order[c == 4 ? 3 : 4];
  size_t out = 0;
  // Source rows are top first, texture rows bottom first.
  for (int row = layer.height; row-- > 0;) {
    const int64_t y = int64_t{layer.top} + row;
    for (int x = 0; x < layer.width; ++x) {
      const int64_t docX = int64_t{layer.left} + x;
      const double source = alphaPlane ? alphaPlane->ValueAt(docX, y) : 255.0;
      const int32_t alpha = engine::RoundHalfToEvenToInt(static_cast<double>(layer.opacity) * source);
      texture.pixels[out++] = order[2]->ValueAt(docX, y);
      texture.pixels[out++] = order[1]->ValueAt(docX, y);
      texture.pixels[out++] = order[0]->ValueAt(docX, y);
      texture.pixels[out++] = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
    }
  }
  return texture;
}

}  // namespace qylvane
