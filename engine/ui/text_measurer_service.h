// The runtime's text measurer (a service): what texts measure and lay out with. A fixed-advance
// measurer until the program installs the real fonts' measurer (SdlTextMeasurer).
#pragma once

#include <memory>

#include "engine/ui/text_measurer.h"

namespace engine {

class TextMeasurerService {
 public:
  TextMeasurer& measurer();
  // Null puts the fixed-advance measurer back.
  void Set(std::shared_ptr<TextMeasurer> measurer) { measurer_ = std::move(measurer); }

 private:
  std::shared_ptr<TextMeasurer> measurer_;
};

}  // namespace engine
