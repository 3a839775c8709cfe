/*
 * Tells whether a maintenance entry is in force and builds its notice by copying the chosen
 * language's text piece by piece, with the time put in place of each mark.
 */
#include "online/config/maintenance_info.h"

namespace qylvane {

bool MaintenanceInfo::IsUnderMaintenance(const std::optional<MaintenanceInfo>& info) {
  return info.has_value() && info->en.has_value();
}

std::string MaintenanceInfo::Notice(SystemLanguage language) const {
  const std::optional<std::string>* chosen = &en;
  switch (language) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified: chosen = &zhHans; break;
    case SystemLanguage::ChineseTraditional: chosen = &zhHant; break;
    case SystemLanguage::Japanese: chosen = &ja; break;
    default: break;
  }
  const std::string& source = chosen->has_value() ? **chosen : std::string();
  const std::string placeholder = "{TIME}";
  const std::string replacement = time.value_or("");
  std::string text;
  size_t from = 0;
  // The limit is tested once per mark, so the text can overshoot; the trim below cuts it back.
  while (text.size() < kNoticeLimit) {
    const size_t at = source.find(placeholder, from);
    text.append(source, from, at == std::string::npos ? std::string::npos : at - from);
    if (at == std::string::npos) break;
    text += replacement;
    // The search goes on in the source behind the mark, so a "{TIME}" inside the time text is not
    // replaced again.
    from = at + placeholder.size();
  }
  if (text.size() > kNoticeLimit) {
    size_t end = kNoticeLimit;
    // Back off over UTF-8 continuation bytes so no character is cut in half.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
  }
  return text;
}

}  // namespace qylvane
