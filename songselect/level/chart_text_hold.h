// A level load's one reference to its chart text: given back once, by the step that is done with the
// text or, when the loading routine is stopped before that, by the routine's end. A text that cannot
// be used is given back with its downloaded copy dropped, so that the next start downloads it again.
// It also reads the held text as a chart.
#pragma once

#include <memory>
#include <utility>

#include "core/assets/asset_store.h"
#include "engine/assets/text_asset.h"
#include "engine/core/result.h"
#include "gameplay/chart/chart.h"

namespace qylvane {

class ChartTextHold {
 public:
  using TextRef = AssetStore::AssetRef<engine::TextAsset>;

  ChartTextHold() = default;
  ChartTextHold(const ChartTextHold&) = delete;
  ChartTextHold& operator=(const ChartTextHold&) = delete;
  ~ChartTextHold() { Release(false); }

  void Hold(std::shared_ptr<TextRef> ref) { ref_ = std::move(ref); }
  bool Held() const { return ref_ != nullptr; }
  const TextRef& Text() const { return *ref_; }
  // The held text read as a chart; an error for a text that did not load or does not read as a
  // playable chart (a throwing reader included).
  engine::Result<InLevel::Chart> ReadChart() const;

  // `dropCache`: the downloaded copy cannot be used, so it goes when the last holder lets go.
  void Release(bool dropCache) {
    if (!ref_) return;
    if (dropCache) ref_->SetClearCacheAfterRelease(true);
    std::exchange(ref_, nullptr)->Release();
  }

 private:
  std::shared_ptr<TextRef> ref_;
};

}  // namespace qylvane
