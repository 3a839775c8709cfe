#include "core/assets/addressable_image_loader.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace qylvane {

bool AddressableImageLoader::CheckInitialized() {
  if (destroying_) return false;
  if (_initialized == 0) {
    if (auto* image = GetComponent<engine::Image>()) {
      _image = image;
      _initialized = 1;
    } else if (auto* renderer = GetComponent<engine::SpriteRenderer>()) {
      _sprite = renderer;
      _initialized = 2;
    } else {
      engine::Log::Warning(kNoTargetWarning);
      destroying_ = true;
      engine::Destroy(this);
      return false;
    }
  }
  if (disappearBeforeLoaded) SetImageEnabled(false);
  return true;
}

std::shared_ptr<const engine::Sprite> AddressableImageLoader::Sprite() const {
  if (_initialized == 1 && _image) return _image->sprite();
  if (_initialized == 2 && _sprite) return _sprite->sprite();
  return nullptr;
}

void AddressableImageLoader::SetSettedFile(std::shared_ptr<const engine::Sprite> sprite) {
  if (_initialized == 1 && _image) _image->SetSprite(std::move(sprite));
  if (_initialized == 2 && _sprite) _sprite->SetSprite(std::move(sprite));
}

void AddressableImageLoader::SetAlpha(float alpha) {
  if (_initialized == 1 && _image) {
    engine::Color colour = _image->color();
    colour.a = alpha;
    _image->SetColor(colour);
  }
  if (_initialized == 2 && _sprite) {
    engine::Color colour = _sprite->color();
    colour.a = alpha;
    _sprite->SetColor(colour);
  }
}

bool AddressableImageLoader::imageEnabled() const {
  if (_initialized == 1) return _image && _image->enabled();
  return _initialized == 2 && _sprite && _sprite->enabled();
}

void AddressableImageLoader::SetImageEnabled(bool enabled) {
  if (_initialized == 1 && _image) _image->SetEnabled(enabled);
  if (_initialized == 2 && _sprite) _sprite->SetEnabled(enabled);
}

void AddressableImageLoader::SetCode(const std::string& key) {
  if (key == code) return;
  if (!isActiveAndEnabled()) {
    // No routine can run here now; the enabling loads it.
    code = key;
    return;
  }
  StartRoutine(LoadImage(key), kLoadRoutine);
}

engine::Routine AddressableImageLoader::LoadImage(std::string thisCode) {
  if (!CheckInitialized()) co_return;
  if (!code.empty()) SetSettedFile(nullptr);
  code = thisCode;
  if (code.empty()) co_return;

  std::shared_ptr<SpriteRef> taken;
  AssetStore::Current().ReleaseAndGetNew(_assetRef, code, taken);
  _assetRef = taken;
  // Non-owning captures only: `taken` keeps the handle alive while this routine waits.
  SpriteRef* mine = taken.get();
  if (!mine->IsReadyOrFailed()) {
    co_await engine::WaitUntil([this, mine] { return _assetRef.get() != mine || mine->IsReadyOrFailed(); });
  }
  // A newer request took over while this one waited: it decides what is shown.
  if (_assetRef.get() != mine) co_return;
  if (mine->IsFailed() || !mine->Obj()) {
    code.clear();
    // A failed handle has left the store; dropping it lets the same key load anew next time.
    _assetRef.reset();
    co_return;
  }
  SetSettedFile(mine->Obj());
  SetImageEnabled(true);
}

void AddressableImageLoader::OnEnable() {
  if (!CheckInitialized()) return;
  if (code.empty()) return;
  std::string key = std::move(code);
  code.clear();
  StartRoutine(LoadImage(std::move(key)), kLoadRoutine);
}

void AddressableImageLoader::OnDisable() {
  StopAllRoutines();
  // The key stays, so that enabling shows it again; the sprite and its handle go.
  if (!code.empty()) SetSettedFile(nullptr);
  if (_assetRef) {
    _assetRef->Release();
    _assetRef.reset();
  }
}

}  // namespace qylvane
