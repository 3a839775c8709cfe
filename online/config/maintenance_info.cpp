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
  std::string text = chosen->value_or("");
  const std::string placeholder = "{TIME}";
  const std::string replacement = time.value_or("");
  for (size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + replacement.size())) {
    text.replace(at, placeholder.size(), replacement);
  }
  return text;
}

}  // namespace qylvane
