/*
 * Turns the counters of a finished run into the figures the records keep, without any state of its
 * own. RawRate comes first, and its result is handed to BuildLastResult, which caps and scales it
 * and fills in the rest of the record. BuildBestScore then works from that LastResult instead of
 * the run, so both records carry the same rate and score.
 */
#include "songselect/results/after_play_score.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace qylvane {

float AfterPlayScore::RawRate(const InsideLevelResult& r) {
  const float combo =
      r.maxComboScore == 0 ? 0.0f : static_cast<float>(r.comboScore) / static_cast<float>(r.maxComboScore);
  // With every combo point reached and 100 timed hits over 100 units this gives 1 + 0.2 × 100 /
  // 100 = 1.2, which is exactly the cap applied later.
  const float timed = 0.2f * static_cast<float>(r.early + r.late + r.maxPerfect);
  return combo + timed / static_cast<float>(std::max<int32_t>(r.challengeTimeComboNum, 1));
}

int32_t AfterPlayScore::Score(int32_t hit, int32_t allComboNum, int32_t maxPerfect) {
  int32_t share = 0;
  if (allComboNum != 0) {
    // Adding 0.5 before the truncating cast rounds to the nearest point: 2 hits of 3 give 666667,
    // 1 of 3 gives 333333.
    share = static_cast<int32_t>(
        static_cast<float>(hit) / static_cast<float>(allComboNum) * static_cast<float>(kFullScore) + 0.5f);
  }
  return share + kMaxPerfectBonus * maxPerfect;
}

LastResult AfterPlayScore::BuildLastResult(const InsideLevelResult& r, float rawRate, std::string dateStr) {
  LastResult last;
  last.completeRate = std::min(rawRate, kMaxRate) * 100.0f * r.completeRateScale;
  last.completeRateScale = r.completeRateScale;
  last.score = Score(r);
  last.maxScore = kFullScore + kMaxPerfectBonus * r.challengeTimeComboNum;
  last.hit = r.maxPerfect + r.perfect;
  last.maxHit = r.allComboNum;
  last.combo = r.maxCombo;
  last.maxCombo = r.maxComboScore;
  last.bad = r.bad;
  last.miss = r.miss;
  last.early = r.early;
  last.late = r.late;
  // Read from the scaled rate, not from the combo counters: a capped run at scale 1 reaches 120,
  // while scale 0.9 stops near 108 and can never earn the mark.
  last.isFullCombo = last.completeRate > 119.99999f;
  last.isClear = !r.crashed;
  last.isModPlay = r.completeRateScale < 0.99999f;
  last.judgeCount.assign(r.judgeCount.begin(), r.judgeCount.end());
  last.dateStr = std::move(dateStr);
  return last;
}

BestScore AfterPlayScore::BuildBestScore(const LastResult& last, const std::string& difficultyClassName) {
  BestScore best;
  best.difficultyClassName = difficultyClassName;
  best.completeRate = last.completeRate;
  if (last.completeRateScale > 0.99999f) {
    best.score = last.score;
    best.isClear = last.isClear;
    best.isFullCombo = last.isFullCombo;
  }
  return best;
}

std::string AfterPlayScore::DateText(std::chrono::system_clock::time_point localNow) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(localNow);
  std::tm fields{};
  // The time is already shifted to local, so localtime_r would apply the zone offset a second
  // time.
  gmtime_r(&seconds, &fields);
  char text[32];
  std::strftime(text, sizeof text, "%Y.%m.%d %H:%M:%S", &fields);
  return text;
}

}  // namespace qylvane
