/*
 * Checks a link's text and, when it passes, starts the opener program with it through a process
 * launcher that is created on first use.
 */
#include "online/sdk/system_browser.h"

#include <cctype>

#include "engine/core/runtime.h"
#include "online/sdk/posix_process_launcher.h"

namespace qylvane {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

SystemBrowser& SystemBrowser::Current() { return engine::Runtime::Current().Get<SystemBrowser>(); }

engine::Result<void> SystemBrowser::CheckUrl(std::string_view url) {
  size_t rest = 0;
  if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else
    return engine::Error("not an http or https address: " + std::string(url));
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return engine::Error("white space or a control character in the address");
  if (rest == url.size() || url[rest] == '/') return engine::Error("no host in the address: " + std::string(url));
  return {};
}

engine::Result<void> SystemBrowser::Open(std::string_view url) {
  if (auto checked = CheckUrl(url); !checked) return checked;
  if (!launcher_) launcher_ = std::make_shared<PosixProcessLauncher>();
  return launcher_->Launch({kOpener, std::string(url)});
}

}  // namespace qylvane
