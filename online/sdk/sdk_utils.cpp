/*
 * Forwards the account buttons to the platform facade and hands links to the system browser, where
 * a failure ends in the log.
 */
#include "online/sdk/sdk_utils.h"

#include "engine/core/log.h"
#include "online/sdk/sdk_helper.h"
#include "online/sdk/system_browser.h"

namespace qylvane {

void SDKUtils::AccountCenter() { SDKHelper::AccountCenter(); }

void SDKUtils::PrivacyPolicy() { SDKHelper::PrivacyPolicy(); }

void SDKUtils::OpenURL(std::string_view url) {
  if (auto opened = SystemBrowser::Current().Open(url); !opened)
    engine::Log::Error("Cannot open the link: " + opened.error());
}

}  // namespace qylvane
