// The challenge data that the session fills at every login: the table of challenge levels built from
// the user record and the player's progress; the challenge upload replaces the progress. The challenge
// screen (songselect) reads it from here. A runtime service.
#pragma once

#include <memory>
#include <vector>

#include "core/catalogue/challenge_level_table.h"
#include "core/catalogue/challenge_progress_item.h"
#include "engine/core/runtime.h"

namespace qylvane {

class ChallengeData {
 public:
  // Null before the first login.
  static const std::shared_ptr<qylvane::ChallengeLevelTable>& ChallengeLevelTable() { return State().table_; }
  static const std::vector<ChallengeProgressItem>& RecordProgress() { return State().progress_; }
  static void Set(std::shared_ptr<qylvane::ChallengeLevelTable> table, std::vector<ChallengeProgressItem> progress) {
    State().table_ = std::move(table);
    State().progress_ = std::move(progress);
  }

 private:
  static ChallengeData& State() { return engine::Runtime::Current().Get<ChallengeData>(); }
  std::shared_ptr<qylvane::ChallengeLevelTable> table_;
  std::vector<ChallengeProgressItem> progress_;
};

}  // namespace qylvane
