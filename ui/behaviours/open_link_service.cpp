/*
 * Checks the link's form, then hands it to the `openUrl` hook; a failed check or an unset hook
 * ends in a logged error.
 */
#include "ui/behaviours/open_link_service.h"

#include <cctype>

#include "engine/core/log.h"
#include "ui/conditions/ui_game_services.h"

namespace qylvane::behaviours {

engine::Result<void> OpenLinkService::CheckLink(std::string_view link) {
  constexpr std::string_view kScheme = "https://";
  bool https = link.size() > kScheme.size();
  for (size_t i = 0; https && i < kScheme.size(); ++i)
    https = std::tolower(static_cast<unsigned char>(link[i])) == kScheme[i];
  if (!https || link[kScheme.size()] == '/') return engine::Error("not an https address with a host");
  return {};
}

void OpenLinkService::OpenLink() {
  if (auto checked = CheckLink(link); !checked) {
    engine::Log::Error("OpenLinkService: refused to open \"" + link + "\": " + checked.error());
    return;
  }
  UIGameServices& services = UIGameServices::Current();
  if (!services.openUrl) {
    engine::Log::Error("OpenLinkService: no browser to open \"" + link + "\"");
    return;
  }
  services.openUrl(link);
}

}  // namespace qylvane::behaviours
