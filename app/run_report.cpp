/*
 * Turns the result of a run into text: a JSON report, a JSON list of judgements and a one-line
 * summary. The three builders only read their arguments and return strings, and WriteTextFile puts
 * such a string on disk. A challenge outcome is optional, and its presence switches the report and
 * the summary to challenge form.
 */
#include "app/run_report.h"

#include <cstdio>
#include <fstream>

#include "engine/text/json_document.h"
#include "engine/text/number_format.h"
#include "songselect/results/after_play_score.h"

namespace qylvane::app {

namespace {

// A float in its shortest form (1.2f as 1.2, not as the double 1.2000000476837158), as the game's own
// records write floats.
engine::JsonDocument Float(float value) {
  // Should the formatted text not parse back, the plain value is used.
  return engine::NumberFormat::ParseDouble(engine::NumberFormat::FormatFloat(value)).value_or(value);
}

}  // namespace

std::string ReportJson(const InsideLevelResult& result, float completeRate, int stars,
                       const std::optional<ChallengeOutcome>& challenge) {
  engine::JsonDocument doc = engine::JsonDocument::object();
  doc["gameplayId"] = result.gameplayId;
  // A result without a level or chart keeps the key with a null value, so readers find the same
  // keys in each normal report.
  doc["level"] = result.level ? engine::JsonDocument(result.level->id) : engine::JsonDocument();
  doc["chartInfo"] = result.chartInfo ? engine::JsonDocument(result.chartInfo->chartInfo->id) : engine::JsonDocument();
  doc["allComboNum"] = result.allComboNum;
  doc["maxComboScore"] = result.maxComboScore;
  doc["challengeTimeComboNum"] = result.challengeTimeComboNum;
  doc["comboScore"] = result.comboScore;
  doc["maxCombo"] = result.maxCombo;
  doc["miss"] = result.miss;
  doc["bad"] = result.bad;
  doc["perfect"] = result.perfect;
  doc["early"] = result.early;
  doc["late"] = result.late;
  doc["maxPerfect"] = result.maxPerfect;
  doc["life"] = Float(result.life);
  doc["crashed"] = result.crashed;
  doc["skip"] = result.skip;
  doc["judgeCount"] = result.judgeCount;
  doc["completeRateScale"] = Float(result.completeRateScale);
  doc["completeRate"] = Float(completeRate);
  doc["stars"] = stars;
  doc["score"] = AfterPlayScore::Score(result);
  // These two keys exist only for a challenge; their absence marks a normal level.
  if (challenge) {
    doc["passed"] = challenge->passed;
    doc["dots"] = challenge->dots;
  }
  return engine::WriteJsonDocument(doc);
}

std::string JudgementsJson(const std::vector<NormalModeInLevelController::ReceivedJudgement>& judgements) {
  engine::JsonDocument doc = engine::JsonDocument::array();
  for (const auto& j : judgements) {
    engine::JsonDocument entry = engine::JsonDocument::object();
    // Written as the enum's number, so reordering the enum would change the meaning of the files.
    entry["type"] = static_cast<int>(j.type);
    entry["deltaTime"] = Float(j.deltaTime);
    entry["time"] = Float(j.time);
    doc.push_back(std::move(entry));
  }
  return engine::WriteJsonDocument(doc);
}

// A normal run begins like \"demo HD: 98.76 %, 3 stars\", a challenge like \"challenge 4: 98.76 %,
// 1 dot, passed\".
std::string ResultLine(const InsideLevelResult& result, float completeRate, int stars,
                       const std::optional<ChallengeOutcome>& challenge) {
  std::string name = result.level ? result.level->id : std::string("level");
  if (result.chartInfo && !result.chartInfo->chartInfo->level.empty()) name += " " + result.chartInfo->chartInfo->level;
  // Replaces the whole name, including any difficulty added above.
  if (challenge) name = "challenge " + std::to_string(challenge->levelId);
  char rate[32];
  // A rate of 0.9876 becomes \"98.76\".
  std::snprintf(rate, sizeof rate, "%.2f", static_cast<double>(completeRate) * 100.0);
  std::string line = name + ": " + rate + " %, ";
  if (challenge) {
    line += std::to_string(challenge->dots) + (challenge->dots == 1 ? " dot" : " dots");
    line += challenge->passed ? ", passed" : ", not passed";
  } else {
    line += std::to_string(stars) + (stars == 1 ? " star" : " stars");
  }
  line += ", max perfect " + std::to_string(result.maxPerfect) + ", perfect " + std::to_string(result.perfect);
  line += ", early " + std::to_string(result.early) + ", late " + std::to_string(result.late);
  line += ", bad " + std::to_string(result.bad) + ", miss " + std::to_string(result.miss);
  line += ", max combo " + std::to_string(result.maxCombo);
  if (result.crashed) line += ", crashed";
  return line;
}

// Replaces an existing file and ends the text with a newline. If the file cannot be opened, the
// write is skipped and the same error is returned.
engine::Result<void> WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << text << '\n';
  if (!out) return engine::Error("cannot write '" + path + "'");
  return engine::Result<void>::Success();
}

}  // namespace qylvane::app
