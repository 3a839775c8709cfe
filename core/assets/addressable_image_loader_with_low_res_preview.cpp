#include "core/assets/addressable_image_loader_with_low_res_preview.h"

#include <algorithm>

#include "core/app/game_clock.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace qylvane {

void AddressableImageLoaderWithLowResPreview::SetLowResImage(const std::string& key) {
  _lowResImageCode = key;
  if (code.empty()) StartLoad(key);
  loadedLowResImage = true;
  loadedImage = false;
}

void AddressableImageLoaderWithLowResPreview::SetCode(const std::string& key) {
  loadedImage = !key.empty();
  if (key == code) return;
  if (key.empty() && !code.empty() && code == _lowResImageCode) return;
  const std::string& wanted = key.empty() ? _lowResImageCode : key;
  if (wanted == code) return;
  StartLoad(wanted);
}

void AddressableImageLoaderWithLowResPreview::StartLoad(const std::string& key) {
  if (!isActiveAndEnabled()) {
    // No routine can run here now; the enabling loads it.
    code = key;
    return;
  }
  StartRoutine(LoadImageOrPreview(key), kLoadRoutine);
}

engine::Routine AddressableImageLoaderWithLowResPreview::LoadImageOrPreview(std::string key) {
  const uint64_t mine = ++request_;
  co_await LoadImage(key);
  // A newer request decides what is shown, fallback included.
  if (mine != request_) co_return;
  if (!code.empty() || key.empty() || _lowResImageCode.empty() || key == _lowResImageCode) co_return;
  // The full image failed: the preview stays rather than an empty image.
  co_await LoadImage(_lowResImageCode);
}

void AddressableImageLoaderWithLowResPreview::SetImageWithTransition(const std::string& newCode, float transTime) {
  _newCode = newCode;
  _transTime = transTime;
  if (!isActiveAndEnabled()) {
    // Nothing is shown on an inactive object, so there is nothing to fade from.
    SetCode(newCode);
    return;
  }
  StartRoutine(SetImageWithTransitionIEnumerator(), kTransitionRoutine);
}

engine::Routine AddressableImageLoaderWithLowResPreview::SetImageWithTransitionIEnumerator() {
  if (_loading) co_return;
  if (!CheckInitialized()) co_return;
  // A request made while this one runs is ignored, so its key and duration must not leak in.
  const std::string key = _newCode;
  const float duration = _transTime;
  loadedImage = true;
  _loading = true;
  DestroyPreviewCopy();
  MakePreviewCopy();

  co_await LoadImageOrPreview(key);
  loadImageOver = true;

  for (float left = duration; left > 0;) {
    left -= GameClock::Current().DeltaTime();
    if (_newImage) _newImage->SetAlpha(std::max(left, 0.0f) / duration);
    co_await engine::NextFrame();
  }
  if (_newImage) _newImage->SetAlpha(0);
  _loading = false;
  DestroyPreviewCopy();
}

void AddressableImageLoaderWithLowResPreview::MakePreviewCopy() {
  engine::GameObject& copy = engine::GameObject::Create(kPreviewObjectName, &gameObject());
  if (engine::Image* original = image()) {
    auto* parentRect = dynamic_cast<engine::RectTransform*>(&gameObject().transform());
    auto& rect = engine::RectTransform::Of(copy);
    // Covers the original's rectangle exactly.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetPivot(parentRect ? parentRect->pivot() : engine::Vector2{0.5f, 0.5f});
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({0, 0});
    auto& drawn = copy.AddComponent<engine::Image>();
    engine::Color colour = original->color();
    colour.a = 1;
    drawn.SetColor(colour);
    // Pointer hits go to the original underneath.
    drawn.SetRaycastTarget(false);
    drawn.SetType(original->type());
    drawn.SetFillMethod(original->fillMethod());
    drawn.SetFillOrigin(original->fillOrigin());
    drawn.SetFillAmount(original->fillAmount());
    drawn.SetFillClockwise(original->fillClockwise());
    drawn.SetPreserveAspect(original->preserveAspect());
    drawn.SetPixelsPerUnitMultiplier(original->pixelsPerUnitMultiplier());
    drawn.SetEnabled(false);
  } else if (engine::SpriteRenderer* original = spriteRenderer()) {
    // Just in front of the original.
    copy.transform().SetLocalPosition({0, 0, -0.000001f});
    auto& drawn = copy.AddComponent<engine::SpriteRenderer>();
    engine::Color colour = original->color();
    colour.a = 1;
    drawn.SetColor(colour);
    drawn.SetFlipX(original->flipX());
    drawn.SetFlipY(original->flipY());
    drawn.SetSortingOrder(original->sortingOrder());
    drawn.SetSharedMaterial(original->sharedMaterial());
    drawn.SetEnabled(false);
  }
  auto& loader = copy.AddComponent<AddressableImageLoader>();
  // Hidden until its sprite is there: an image without one would draw a plain rectangle on top.
  loader.disappearBeforeLoaded = true;
  loader.SetCode(_lowResImageCode);
  _newImage = &loader;
}

void AddressableImageLoaderWithLowResPreview::DestroyPreviewCopy() {
  if (AddressableImageLoader* copy = _newImage.Get()) engine::Destroy(&copy->gameObject());
  _newImage = nullptr;
}

void AddressableImageLoaderWithLowResPreview::OnDisable() {
  AddressableImageLoader::OnDisable();
  DestroyPreviewCopy();
  _loading = false;
  loadedImage = false;
  loadedLowResImage = false;
  _lowResImageCode.clear();
}

}  // namespace qylvane
