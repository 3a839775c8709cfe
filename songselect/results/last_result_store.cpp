/*
 * Stores and reads back the last play of a chart as JSON text. Load finds the text by its key and
 * hands it to Read, which decides whether it counts as a play.
 */
#include "songselect/results/last_result_store.h"

#include "core/save/save_management.h"
#include "engine/core/log.h"
#include "engine/text/json_reader.h"
#include "engine/text/json_writer.h"

namespace qylvane {

std::string LastResultStore::Save(const std::string& chartId, const std::string& userId, const LastResult& result) {
  std::string json = engine::WriteJson(result);
  SaveManagement::Current().SaveString(SaveManagement::LastResultKey(chartId, userId), json);
  return json;
}

std::optional<LastResult> LastResultStore::Load(const std::string& chartId, const std::string& userId) {
  const std::optional<std::string> json =
      SaveManagement::Current().LoadString(SaveManagement::LastResultKey(chartId, userId), std::nullopt);
  if (!json) return std::nullopt;
  std::optional<LastResult> result = Read(*json);
  // A chart with no stored text returns before this line, so the warning marks text that is there
  // but cannot be read.
  if (!result) engine::Log::Warning("The last result of `" + chartId + "` is unreadable; it counts as none");
  return result;
}

std::optional<LastResult> LastResultStore::Read(std::string_view json) {
  engine::Result<LastResult> read = engine::ReadJson<LastResult>(json);
  if (!read) return std::nullopt;
  LastResult result = std::move(read).value();
  // Only lengthens the list: 12 stored bins gain 7 zeros at the end, while 19 or more stay as they
  // are.
  if (result.judgeCount.size() < LastResult::kJudgeBins) result.judgeCount.resize(LastResult::kJudgeBins, 0);
  return result;
}

}  // namespace qylvane
