/*
 * Counts every threshold at or below the rate; 0.85 reaches four dot thresholds.
 */
#include "gameplay/modes/completion_rate.h"

namespace qylvane {

int32_t CompletionRate::Reached(float rate, const Thresholds& thresholds) {
  int32_t reached = 0;
  for (float threshold : thresholds) {
    if (rate >= threshold) ++reached;
  }
  return reached;
}

}  // namespace qylvane
