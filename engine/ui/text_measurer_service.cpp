/*
 * Makes the fixed-advance measurer on the first request that finds none installed.
 */
#include "engine/ui/text_measurer_service.h"

#include "engine/ui/fixed_text_measurer.h"

namespace engine {

TextMeasurer& TextMeasurerService::measurer() {
  if (!measurer_) measurer_ = std::make_shared<FixedTextMeasurer>();
  return *measurer_;
}

}  // namespace engine
