// The runtime's HTTP client: requests go out through libcurl's multi interface, which the frame loop
// drives on the main thread once per frame (no thread of its own). A completion is posted to the
// main-thread queue, so it never runs inside the Send that started it, and several may land in one
// frame. A time-out and a transport failure are one outcome: `responded` false. TLS peers are always
// verified. A reply is held in memory, so each request caps its size (`maxReplyBytes`): a bigger one
// is cut off and fails as a transport failure. Plain http goes only to loopback hosts unless the
// developer setting of `PlainHttpPolicy` allows more; any other plain request fails unsent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Header names compare without regard to case.
bool SameHeaderName(std::string_view a, std::string_view b);
// The first value of a header by name.
std::optional<std::string> FindHeader(const HttpHeaders& headers, std::string_view name);

struct HttpRequestSpec {
  // Enough for any game-server reply or configuration file.
  static constexpr size_t kDefaultMaxReplyBytes = size_t{64} << 20;

  std::string method = "GET";
  std::string url;
  HttpHeaders headers;  // sent in this order
  std::string body;
  // The whole request, connection included.
  double timeoutSeconds = 5;
  // The most body bytes taken into memory; a larger reply fails as a transport failure.
  size_t maxReplyBytes = kDefaultMaxReplyBytes;
};

struct HttpResult {
  // False for a time-out or a transport failure (then `transportError` says which).
  bool responded = false;
  int status = 0;
  HttpHeaders headers;  // in the order received, of the final response
  std::string body;
  std::string transportError;

  std::optional<std::string> Header(std::string_view name) const { return FindHeader(headers, name); }
};

class HttpClient {
 public:
  using RequestId = uint64_t;
  using Callback = std::function<void(const HttpResult&)>;

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  static HttpClient& Current();

  // Starts the request; the callback runs later on the main thread, exactly once, unless the request
  // is cancelled first. A header name or value holding a line break (or a name holding a colon) would
  // write headers of its own, and plain http to a host that is not loopback would carry the request
  // in clear: such a request is not sent and completes as no response.
  RequestId Send(HttpRequestSpec request, Callback callback);
  // Drops every request in flight; their callbacks never run (shutdown).
  void CancelAll();
  size_t InFlight() const;

  // One step of the transfers: what the frame hook runs. Public for benchmarks and tools that run
  // without a frame loop.
  void Poll();

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine
