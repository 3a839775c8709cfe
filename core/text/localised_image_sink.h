// An image component that a localised-image chooser on the same object can set a sprite on, and turn
// off when it has none. The UI layer's image takes it on through a small adapter.
#pragma once

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/render/sprite.h"

namespace qylvane {

class LocalisedImageSink : public engine::Behaviour {
 public:
  virtual void SetSprite(std::shared_ptr<engine::Sprite> sprite) = 0;
};

}  // namespace qylvane
