// Shows the sprite made for the reported language on the image of its object when it starts: the
// first sprite of that language, else the first rollback sprite; with neither, the image is disabled.
#pragma once

#include <memory>
#include <vector>

#include "core/text/system_language.h"
#include "engine/core/behaviour.h"
#include "engine/render/sprite.h"

namespace qylvane {

class MultiLanguageImage : public engine::Behaviour {
 public:
  struct SpriteFile {
    SystemLanguage language = SystemLanguage::Unknown;  // compared as it is: Chinese is not ChineseSimplified
    bool isRollbackImage = false;
    std::shared_ptr<engine::Sprite> image;
  };

  MultiLanguageImage() = default;
  explicit MultiLanguageImage(std::vector<SpriteFile> files) : spriteFiles(std::move(files)) {}

  std::vector<SpriteFile> spriteFiles;

 protected:
  void Start() override;
};

}  // namespace qylvane
