// Shows a downloadable sprite by its asset key on the UI image (or else the sprite renderer) of its own
// object: setting `Code`
// loads the key through the asset store and shows it; disabling the object gives the handle back, and
// enabling it again shows the same key. Screens set the key and forget about loading.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/assets/asset_store.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"

namespace qylvane {

class AddressableImageLoader : public engine::Behaviour {
 public:
  using SpriteRef = AssetStore::AssetRef<engine::Sprite>;
  static constexpr const char* kNoTargetWarning = "Con not find any Image component.";
  static constexpr const char* kLoadRoutine = "LoadImage";

  // Scene data: hide the image while a new one loads.
  bool disappearBeforeLoaded = false;

  // The key of the image shown or being loaded; empty = none.
  const std::string& Code() const { return code; }
  // A different key starts `LoadImage` with it; the same key does nothing. On an object that is not
  // active the key waits for the enabling.
  virtual void SetCode(const std::string& key);

  // Shows `thisCode`: the handle is switched to it (the old key released after the new one is taken)
  // and the sprite shown once present. A failed load leaves the image empty and the key cleared, so
  // setting it again retries. Callers may start and wait on it themselves.
  engine::Routine LoadImage(std::string thisCode);

  // The sprite the drawing target shows; none before the lookup.
  std::shared_ptr<const engine::Sprite> Sprite() const;
  std::shared_ptr<const engine::Sprite> settedFile() const { return Sprite(); }
  void SetSettedFile(std::shared_ptr<const engine::Sprite> sprite);
  // The colour's alpha; red, green and blue stay.
  void SetAlpha(float alpha);
  bool imageEnabled() const;
  void SetImageEnabled(bool enabled);

  // Looks up the drawing target once; without one, warns, destroys this component and answers false.
  // With `disappearBeforeLoaded` every call also hides the image.
  bool CheckInitialized();

  // The handle held for the shown key; null when none (for tests and diagnostics).
  const std::shared_ptr<SpriteRef>& assetRef() const { return _assetRef; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

  // The drawing target found by CheckInitialized; null before the lookup or for the other kind.
  engine::Image* image() const { return _initialized == 1 ? _image.Get() : nullptr; }
  engine::SpriteRenderer* spriteRenderer() const { return _initialized == 2 ? _sprite.Get() : nullptr; }

  std::string code;

 private:
  engine::Ref<engine::Image> _image;
  engine::Ref<engine::SpriteRenderer> _sprite;
  int32_t _initialized = 0;  // 0 not looked up, 1 draws into the UI image, 2 into the sprite renderer
  std::shared_ptr<SpriteRef> _assetRef;
  bool destroying_ = false;
};

}  // namespace qylvane
