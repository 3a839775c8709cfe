// Which addresses may be reached without TLS. Requests carry the session token, so plain http and ws
// go only to loopback hosts (127.0.0.0/8, ::1, "localhost"), where the local servers of development
// and tests listen; a developer setting opens them to any host. A runtime service read by the HTTP
// and WebSocket clients before they connect.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class PlainHttpPolicy {
 public:
  static PlainHttpPolicy& Current();

  // The developer setting: plain http and ws to any host.
  bool allowAnyHost = false;

  static bool IsLoopbackHost(std::string_view host);
  // Why the URL may not be used: a plain http or ws URL whose host is not loopback (unless allowed),
  // or one whose host cannot be read. Empty when it may be used, and for every other scheme.
  std::string Refusal(const std::string& url) const;
};

}  // namespace engine
