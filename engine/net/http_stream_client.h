// The runtime's client for large GETs: a reply's body goes to its handler piece by piece as it arrives
// and is never held whole, which is how content downloads reach the disk. Like HttpClient it drives
// libcurl's multi interface from the frame loop on the main thread (no thread of its own); the pieces
// are handed over inside that step, the end of a transfer through the main-thread queue. A transfer
// has a bounded wait for its connection and gives up when it stalls, but one that keeps moving has
// no deadline. TLS peers are always verified; redirects are not followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/net/http_client.h"

namespace engine {

struct HttpStreamRequest {
  std::string url;
  HttpHeaders headers;  // sent in this order
  double connectTimeoutSeconds = 10;
  // Given up when less than one byte a second arrived for this long.
  double stallSeconds = 15;
};

struct HttpStreamResult {
  // False for a failed connection, a stall or a broken transfer (then `transportError` says which).
  bool responded = false;
  int status = 0;
  HttpHeaders headers;  // of the final response
  std::string transportError;
  // A handler asked to stop; `responded` and `status` tell what had arrived.
  bool stopped = false;
  std::int64_t bodyBytes = 0;
};

class HttpStreamClient {
 public:
  using StreamId = std::uint64_t;
  // What one step hands over at most, over all transfers (give or take one piece): libcurl would
  // otherwise read on while data waits, and a fast server would hold up the frame with tens of
  // megabytes of writing and hashing. A transfer over it pauses until the next step.
  static constexpr std::size_t kStepBytes = 4 * 1024 * 1024;
  static constexpr std::size_t kPieceBytes = 512 * 1024;

  struct Handlers {
    // The status and headers of the final response, before its first body byte (not called for a
    // reply without a body). False stops the transfer.
    std::function<bool(int status, const HttpHeaders& headers)> onResponse;
    // The body in order, in pieces; false stops the transfer. These two run inside Poll and must not
    // start or cancel transfers.
    std::function<bool(const char* data, std::size_t size)> onData;
    // Exactly once, from the main-thread queue, unless the transfer is cancelled first.
    std::function<void(const HttpStreamResult&)> onDone;
  };

  HttpStreamClient();
  ~HttpStreamClient();
  HttpStreamClient(const HttpStreamClient&) = delete;
  HttpStreamClient& operator=(const HttpStreamClient&) = delete;

  static HttpStreamClient& Current();

  // A header that would write lines of its own (a line break, a colon in the name), or plain http to a
  // host that is not loopback (PlainHttpPolicy), is not sent: the transfer ends at once as not
  // responded.
  StreamId Start(HttpStreamRequest request, Handlers handlers);
  // No handler of the transfer runs after this.
  void Cancel(StreamId id);
  void CancelAll();
  std::size_t InFlight() const;

  // One step of the transfers: what the frame hook runs; public for benchmarks and tools without a
  // frame loop.
  void Poll();

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine
