// The rewrite of downloadable content's addresses: every address under the built-in default resource
// base is moved under the resource address the platform SDK names, once per address (cached until the
// cache is flushed). An address that is not http(s) is left alone; without a usable resource address
// (none, empty, or plain http to a host that is not loopback) nothing is rewritten or cached, so the
// content is never fetched from an empty base or in clear from a foreign host.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace qylvane {

class ResourceAddress {
 public:
  // The build setting: the base the content catalogue's addresses are written under.
  static constexpr const char* kDefaultBase = "http://content.qylvane.invalid/default";

  std::string Rewrite(const std::string& internalId, const std::optional<std::string>& resourceUrl);
  void Flush() { cache_.clear(); }
  size_t cached() const { return cache_.size(); }

 private:
  std::map<std::string, std::string> cache_;
};

}  // namespace qylvane
