/*
 * Turns the held chart text into a chart, folding a missing asset and an exception from the reader
 * into the same kind of error result.
 */
#include "songselect/level/chart_text_hold.h"

#include <exception>
#include <string>

namespace qylvane {

engine::Result<InLevel::Chart> ChartTextHold::ReadChart() const {
  std::shared_ptr<engine::TextAsset> asset = ref_ ? ref_->Obj() : nullptr;
  if (!asset) return engine::Error("the chart text did not load");
  try {
    return InLevel::Chart::Read(asset->bytes);
  } catch (const std::exception& e) {
    return engine::Error(std::string("reading the chart failed: ") + e.what());
  }
}

}  // namespace qylvane
