/*
 * Decides by plain comparison whether the first pages are hidden and which exact names, as
 * displayed, get their own spacing.
 */
#include "menu/carousel/page_rules.h"

namespace qylvane::menu {

bool PageRules::FirstPagesHidden(int userBatch, const std::vector<ChallengeProgressItem>& progress) {
  if (userBatch != kGatedBatch) return false;
  for (const ChallengeProgressItem& item : progress)
    if (item.levelId == kGateLevel && item.passed) return false;
  // An empty progress list ends here too, so the pages stay hidden.
  return true;
}

std::optional<float> PageRules::NameSpacing(std::string_view text) {
  if (text == "Start") return 6.0f;
  if (text == "Collections" || text == "Challenge") return 0.0f;
  if (text == "コレクション" || text == "チャレンジ") return -2.5f;
  return std::nullopt;
}

}  // namespace qylvane::menu
