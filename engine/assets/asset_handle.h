// The handle of one keyed asset load, typed by the asset type T (`TextAsset`, `Sprite`,
// `CueSheetData`, a template type). It is done once the load succeeded or failed; `Result()` is the
// loaded object while the load is held and the object exists.
#pragma once

#include <functional>
#include <memory>

#include "engine/assets/any_asset.h"
#include "engine/assets/async_handle.h"

namespace engine {

template <class T>
class AssetHandle : public AsyncHandleBase {
 public:
  using AsyncHandleBase::AsyncHandleBase;

  // Null before success, after a failure, after Release() and once the engine dropped the object.
  std::shared_ptr<T> Result() const {
    if (!op_) return nullptr;
    const AnyAsset* asset = std::any_cast<AnyAsset>(&op_->result());
    return asset ? asset->As<T>() : nullptr;
  }

  // Runs on the main thread once the load is done, never inside this call (even when it is done).
  void Completed(std::function<void(const AssetHandle<T>&)> callback) const {
    if (!op_ || !callback) return;
    std::weak_ptr<AsyncOperation> weak = op_;
    op_->AddCompleted([weak, callback = std::move(callback)] {
      if (auto op = weak.lock()) callback(AssetHandle<T>(op));
    });
  }
};

}  // namespace engine
