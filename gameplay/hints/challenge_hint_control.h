// The hints of an explain level: each hint of the level's list is born, in order, once the level's
// time passes its birth time, into a hint item that the control creates or reuses. Items sit in slots
// that are busy from a hint's birth until its item reports its end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/catalogue/challenge_hint_info.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace qylvane {

class ChallengeHintItem;
class LevelInformation;

class ChallengeHintControl : public engine::Behaviour {
 public:
  struct Slot {
    engine::Ref<ChallengeHintItem> item;
    bool busy = false;
  };

  // The template a new hint item is made from (a ChallengeHintItem on its root).
  std::string hintTemplate;
  engine::Ref<LevelInformation> levelInformation;
  int nextHintIndex = 0;
  std::vector<ChallengeHintInfo> hintsConfig;
  int liveHintCounter = 0;
  std::vector<Slot> hints;

  // Takes the level's context and, when the catalogue has hints for `levelId`, that level's list.
  void SetInfo(LevelInformation* levelInformation, int32_t levelId);
  // Every item ends at once and its slot is freed.
  void Clear();

 protected:
  void Update() override;

 private:
  void Born(const ChallengeHintInfo& info);
  // An item's end: its slot becomes free (a free slot is left alone).
  void Release(int index);
  void Start(int index, const ChallengeHintInfo& info);
};

}  // namespace qylvane
