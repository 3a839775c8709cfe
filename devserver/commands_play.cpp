// The play commands: a gameplay id for a level, the upload of a normal play (best scores, dots by stars,
// the step-by-step unlock) and of a challenge play (progress and first-pass drops).
#include "devserver/commands.h"

#include <algorithm>
#include <array>

#include "devserver/user_session.h"

namespace devserver {

namespace {

int StarsOf(double completeRatePercent) {
  static constexpr std::array<double, 7> kThresholds = {59.999, 69.999, 79.999, 89.999, 99.999, 109.999, 119.999};
  return static_cast<int>(std::count_if(kThresholds.begin(), kThresholds.end(),
                                        [&](double threshold) { return completeRatePercent >= threshold; }));
}

Json AfterPlay(UserSession& s, const Json& body) {
  auto& user = s.User();
  const auto track = Field<std::string>(body, "trackAssetId", "");
  const auto difficulty = Field<std::string>(body, "difficultyClassName", "");
  if (track.empty() || difficulty.empty()) {
    throw Refusal{400, kBadRequest, "trackAssetId and difficultyClassName are needed"};
  }
  const int score = Field<int>(body, "score", 0);
  const double rate = Field<double>(body, "completeRate", 0);
  const bool fullCombo = Field<int>(body, "miss", 0) == 0 && Field<int>(body, "bad", 0) == 0;
  const int stars = StarsOf(rate);

  BestScoreRow best = s.Store().BestScore(user.id, track, difficulty).value_or(BestScoreRow{track, difficulty});
  best.score = std::max(best.score, score);
  best.completeRate = std::max(best.completeRate, rate);
  best.isFullCombo = best.isFullCombo || fullCombo;
  best.isClear = best.isClear || stars > 0;
  s.Store().PutBestScore(user.id, best);

  const int deltaDot = stars * 10;
  user.dot += deltaDot;
  Json droppedLevels = Json::array();
  Json droppedItems = Json::array();
  Json unlocked = Json::array();
  // A cleared play moves the step-by-step unlock on by a quarter; the fourth owns the good.
  if (stars > 0 && user.unlockCurrent >= 0) {
    user.unlockProgress = std::min(1.0, user.unlockProgress + 0.25);
    if (user.unlockProgress >= 1.0) {
      if (auto good = s.Catalogue().FindGood(user.unlockCurrent)) {
        unlocked.push_back(good->id);
        s.OwnGood(*good, droppedLevels, droppedItems);
      }
      user.unlockCurrent = -1;
      user.unlockProgress = 0;
    }
  }
  return Json{{"newDot", user.dot},
              {"deltaDot", deltaDot},
              {"dropedItems", droppedItems},
              {"dropedLevels", droppedLevels},
              {"currentUnlockProduct", user.unlockCurrent},
              {"unlockProgress", user.unlockProgress},
              {"unlockedProducts", unlocked},
              {"extraData", Json::array()}};
}

Json AfterPlayInChallenge(UserSession& s, const Json& body) {
  auto& user = s.User();
  const int levelId = Field<int>(body, "levelId", 0);
  const auto level = s.Catalogue().FindChallengeLevel(levelId);
  if (!level) return Envelope(2, "no such challenge level");
  const bool passed = Field<double>(body, "completeRate", 0) >= level->passRate;
  bool passedBefore = false;
  for (const auto& [id, done] : s.Store().ChallengeProgress(user.id)) {
    if (id == levelId) passedBefore = done;
  }
  Json drops = Json::array();
  if (passed && !passedBefore) {
    for (const auto& drop : level->drops) {
      s.Grant(drop);
      drops.push_back(Json{{"itemId", drop.itemId}, {"num", drop.num}});
    }
  }
  s.Store().SetChallengeProgress(user.id, levelId, passed || passedBefore);
  return Envelope(Json{{"levelId", levelId}, {"progress", s.ChallengeProgressJson()}, {"dropPriceItems", drops}});
}

}  // namespace

std::vector<Command> PlayCommands() {
  return {
      {"game_start", [](UserSession&, const Json&) { return Envelope(Json(RandomHex(8))); }, std::nullopt},
      {"after_play", AfterPlay, std::nullopt},
      {"after_play_in_challenge", AfterPlayInChallenge, std::nullopt},
  };
}

}  // namespace devserver
