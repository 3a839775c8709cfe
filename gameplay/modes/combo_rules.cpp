#include "gameplay/modes/combo_rules.h"

#include <algorithm>

namespace qylvane {

int32_t ComboRules::ComboStep(int32_t nowCombo) {
  if (nowCombo < 5) return 1;
  if (nowCombo <= 10) return 2;
  if (nowCombo < kTopStepFrom) return 3;
  return 4;
}

int32_t ComboRules::ComboGain(int32_t nowCombo, int32_t units) {
  // The steps change only below the top step, so at most a score of hits is walked one by one.
  int32_t combo = nowCombo;
  for (; units >= 1 && combo < kTopStepFrom; --units) combo += ComboStep(combo);
  return combo - nowCombo + ComboStep(kTopStepFrom) * std::max(units, 0);
}

}  // namespace qylvane
