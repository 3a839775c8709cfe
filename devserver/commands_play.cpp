// The play commands: a gameplay id for a level, the upload of a normal play (best scores, dots by stars,
// the step-by-step unlock, the achievements of a first clear and a first full combo) and of a challenge
// play (progress and first-pass drops). An upload names the gameplay id it was handed: the first upload
// of an id is applied, a repeat answers as the first did, and an id never handed out is refused.
#include "devserver/commands.h"

#include <algorithm>
#include <limits>

#include "devserver/user_session.h"

namespace devserver {

namespace {

Json GameStart(UserSession& s, const Json&) {
  const std::string id = RandomHex(8);
  s.Store().KeepReply(s.User().id, kPlayScope, id, {0, "", {}});
  return Envelope(Json(id));
}

Json AfterPlay(UserSession& s, const Json& body) {
  auto& user = s.User();
  const auto track = Field<std::string>(body, "trackAssetId", "");
  const auto difficulty = Field<std::string>(body, "difficultyClassName", "");
  if (track.empty() || difficulty.empty()) {
    throw Refusal{400, kBadRequest, "trackAssetId and difficultyClassName are needed"};
  }
  const int score = Count(body, "score");
  // A full-marks rate worked in single precision comes out a hair above 120: taken as 120.
  const double rate = std::min(NumberIn(body, "completeRate", 0, 0, 120.001), 120.0);
  NumberIn(body, "completeRateScale", 1, 0, 1);
  NumberIn(body, "leftHp", 0, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
  for (const char* count : {"maxPerfect", "perfect", "miss", "bad", "early", "late", "comboScore"}) Count(body, count);
  const bool fullCombo = Field<int>(body, "miss", 0) == 0 && Field<int>(body, "bad", 0) == 0;
  const int stars = StarsOf(rate);

  BestScoreRow best = s.Store().BestScore(user.id, track, difficulty).value_or(BestScoreRow{track, difficulty});
  best.score = std::max(best.score, score);
  best.completeRate = std::max(best.completeRate, rate);
  best.isFullCombo = best.isFullCombo || fullCombo;
  best.isClear = best.isClear || stars > 0;
  s.Store().PutBestScore(user.id, best);
  if (stars > 0) s.Achieve("firstClear");
  if (fullCombo) s.Achieve("firstFullCombo");

  const int deltaDot = stars * 10;
  s.Grant({"dot", deltaDot});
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
  // A fraction; its bonus term is not bounded by the client's formula, so only its sign and finiteness are.
  const double rate = NumberIn(body, "completeRate", 0, 0, 1e9);
  for (const char* count : {"perfect", "miss", "bad", "early", "late"}) Count(body, count);
  const auto level = s.Catalogue().FindChallengeLevel(levelId);
  if (!level) return Envelope(2, "no such challenge level");
  const bool passed = rate >= level->passRate;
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
  // One gameplay id answers one upload, of a normal play or of a challenge. The challenge screen loads
  // its level without "game_start", so its upload may come without an id and is then taken as it is.
  const Command::Replay normal{kPlayScope, "gameplayId", false, true, false, true};
  const Command::Replay challenge{kPlayScope, "gameplayId", false, true, true, true};
  return {
      {"game_start", GameStart, std::nullopt},
      {"after_play", AfterPlay, normal},
      {"after_play_in_challenge", AfterPlayInChallenge, challenge},
  };
}

}  // namespace devserver
