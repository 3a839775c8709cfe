// A disc as the song selection shows it, built per query from the catalogue's disc record: its names,
// product, title sprite and its visible and hidden levels in catalogue order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/catalogue/disc_meta_info.h"
#include "core/catalogue/level.h"

namespace qylvane {

class DiscInfo {
 public:
  explicit DiscInfo(const DiscMetaInfo& meta) : requiredProduct(meta.requiredProduct), meta_(meta) {}

  const std::string& Name() const { return meta_.name; }
  const std::string& ShortName() const { return meta_.shortName; }
  int32_t Product() const { return meta_.product; }
  // Sprite key of the title picture.
  const std::string& Title() const { return meta_.title; }
  const std::vector<std::shared_ptr<Level>>& Levels() const { return levels_; }
  // Hidden levels the user has not unlocked.
  const std::vector<std::shared_ptr<Level>>& HiddenLevels() const { return hiddenLevels_; }
  // Nothing to show: every level of the disc is hidden (or it has none).
  bool Invisible() const { return levels_.empty(); }

  int32_t requiredProduct = -1;

 private:
  friend class LevelControl;
  DiscMetaInfo meta_;
  std::vector<std::shared_ptr<Level>> levels_;
  std::vector<std::shared_ptr<Level>> hiddenLevels_;
};

}  // namespace qylvane
