#include "ui/psd/ui_psd_viewer.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/game_object.h"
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
  BuildLayers(psd->layers, *own);
}

void UIPSDViewer::BuildLayers(const std::vector<PsdLayer>& layers, engine::RectTransform& parent) {
  engine::RectTransform& tool = *rectTransform;
  tool.UpdateLayout();
  parent.UpdateLayout();
  // The document's bottom-left corner in the tool's space: the document is centred on the tool.
  const float docWidth = static_cast<float>(psd->width);
  const float docHeight = static_cast<float>(psd->height);
  const engine::Vector2 corner = tool.rect().center() - engine::Vector2{docWidth / 2, docHeight / 2};
  for (const PsdLayer& layer : layers) {
    const float width = static_cast<float>(layer.width);
    const float height = static_cast<float>(layer.height);
    const engine::Vector2 centre = corner + engine::Vector2{static_cast<float>(layer.left) + width / 2,
                                                            docHeight - (static_cast<float>(layer.top) + height / 2)};
    const engine::Vector3 world = tool.TransformPoint({centre.x, centre.y, 0});
    const engine::Vector3 local = parent.InverseTransformPoint(world);

    engine::GameObject& object = engine::GameObject::Create(layer.name, &parent.gameObject());
    engine::RectTransform& rect = engine::RectTransform::Of(object);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({width, height});
    rect.SetAnchoredPosition(engine::Vector2{local.x, local.y} - parent.rect().center());

    if (layer.hasImage && createTexture) {
      std::shared_ptr<engine::Sprite> sprite = GetTexture2D(layer).MakeSprite(layer.name);
      auto& image = object.AddComponent<engine::Image>();
      image.SetRaycastTarget(false);
      image.SetSprite(sprite);
      sprites.push_back(std::move(sprite));
    }
    BuildLayers(layer.children, rect);
    object.SetActive(layer.visible);
  }
}

LayerTexture UIPSDViewer::GetTexture2D(const PsdLayer& layer) {
  const std::vector<uint8_t> merged = layer.MergeChannels();
  LayerTexture texture;
  const size_t area = static_cast<size_t>(std::max(layer.width, 0)) * static_cast<size_t>(std::max(layer.height, 0));
  if (area == 0 || merged.empty()) return texture;
  const size_t c = merged.size() / area;
  texture.format = c == 3 ? LayerTexture::Format::Rgb24 : LayerTexture::Format::Argb32;
  texture.width = layer.width;
  texture.height = layer.height;
  texture.pixels.resize(area * 4);
  const auto width = static_cast<size_t>(layer.width);
  size_t out = 0;
  // Source rows are top first, texture rows bottom first.
  for (size_t row = static_cast<size_t>(layer.height); row-- > 0;) {
    for (size_t x = 0; x < width; ++x) {
      const uint8_t* pixel = merged.data() + (row * width + x) * c;
      const double source = c == 3 ? 255.0 : pixel[c == 4 ? 3 : 4];
      const int32_t alpha = engine::RoundHalfToEvenToInt(static_cast<double>(layer.opacity) * source);
      texture.pixels[out++] = pixel[2];
      texture.pixels[out++] = pixel[1];
      texture.pixels[out++] = pixel[0];
      texture.pixels[out++] = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
    }
  }
  return texture;
}

}  // namespace qylvane
