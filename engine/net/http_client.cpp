/*
 * Runs HTTP requests through libcurl's socket interface without waiting on the network. Send
 * checks a request, keeps it in a heap-held Transfer and registers it; Poll finds the ready
 * sockets, passes them and a due timer to libcurl, then collects what has finished. During those
 * calls libcurl calls back to update the watched sockets and the timer and to fill the transfer's
 * result. Finish frees the libcurl objects and posts the callback, which runs only if the
 * generation number is still the one it was posted under. No lock guards this state, so the calls
 * belong on one thread.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/frame_loop.h"
#include "engine/core/runtime.h"
#include "engine/net/plain_http_policy.h"

namespace engine {

namespace {

bool BreaksLine(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The reason a header cannot go out as one line of its own; empty when it can.
std::string BadHeader(const HttpHeaders& headers) {
  for (const auto& [name, value] : headers) {
    if (name.empty() || BreaksLine(name) || name.find(':') != std::string::npos || BreaksLine(value)) {
      // A name with a line break is shown as "?", which keeps the error text on one line.
      return "header \"" + (BreaksLine(name) ? std::string("?") : name) + "\" cannot be sent";
    }
  }
  return {};
}

// Line ends are cut only at the back, where libcurl leaves them on a header line: " text/html\r\n"
// becomes "text/html".
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

using Clock = std::chrono::steady_clock;

}  // namespace

bool SameHeaderName(std::string_view a, std::string_view b) {
  // The size test comes first because std::equal reads as many characters from `b` as `a` has. The
  // casts are needed because tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::optional<std::string> FindHeader(const HttpHeaders& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (SameHeaderName(key, name)) return value;
  }
  return std::nullopt;
}

struct HttpClient::Impl {
  // Lives on the heap until Finish or CancelAll, because libcurl holds raw pointers to it, to
  // `errorText` and to the body in `spec`.
  struct Transfer {
    RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpRequestSpec spec;
    HttpResult result;
    Callback callback;
    char errorText[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;
  };

  CURLM* multi = nullptr;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;
  // The sockets libcurl asked us to watch, and a scratch copy of the ready ones: both keep their
  // capacity, so a frame in which nothing changes allocates nothing.
  std::vector<pollfd> watched;
  std::vector<pollfd> ready;
  std::optional<Clock::time_point> timerDue;
  RequestId nextId = 1;
  // Completions already posted check this: a cancel or the client's end voids them.
  std::shared_ptr<uint64_t> generation = std::make_shared<uint64_t>(0);
  FrameLoop* loop = nullptr;
  FrameLoop::HookId hook = 0;

  // Keeps one entry per socket, adding, changing or erasing it as libcurl asks. It runs inside
  // libcurl calls such as the one in Act, so `watched` can change during them.
  static int OnSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
    auto& watched = static_cast<Impl*>(self)->watched;
    auto at = std::find_if(watched.begin(), watched.end(), [socket](const pollfd& p) { return p.fd == socket; });
    if (what == CURL_POLL_REMOVE) {
      if (at != watched.end()) watched.erase(at);
      return 0;
    }
    short events = 0;
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) events |= POLLIN;
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) events |= POLLOUT;
    if (at == watched.end()) {
      watched.push_back({socket, events, 0});
    } else {
      at->events = events;
    }
    return 0;
  }

  // Stores an absolute deadline for Poll to compare with the clock. A negative time-out means no
  // timer, and zero is due at once.
  static int OnTimer(CURLM*, long timeoutMs, void* self) {
    auto* impl = static_cast<Impl*>(self);
    if (timeoutMs < 0) {
      impl->timerDue.reset();
    } else {
      impl->timerDue = Clock::now() + std::chrono::milliseconds(timeoutMs);
    }
    return 0;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    const size_t bytes = size * count;
    // The body never grows past the cap, so the subtraction cannot wrap. With a cap of 100 and 90
    // bytes held, a piece of 10 fits and a piece of 11 is refused.
    if (bytes > transfer->spec.maxReplyBytes - transfer->result.body.size()) {
      // Anything but the count handed in makes libcurl abort the transfer.
      transfer->tooLarge = true;
      return 0;
    }
    transfer->result.body.append(data, bytes);
    return bytes;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    std::string_view line(data, size * count);
    // Each status line starts a response of its own (an interim 100, a proxy's answer): keep the last.
    if (line.starts_with("HTTP/")) {
      transfer->result.headers.clear();
      return line.size();
    }
    size_t colon = line.find(':');
    // Skips lines without a name and a colon, such as the blank line that ends the headers.
    if (colon != std::string_view::npos && colon > 0) {
      transfer->result.headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                            std::string(Trim(line.substr(colon + 1))));
    }
    // Any other count would make libcurl abort the transfer, so skipped lines are reported as
    // taken too.
    return line.size();
  }

  void Act(curl_socket_t socket, int flags) {
    int running = 0;
    curl_multi_socket_action(multi, socket, flags, &running);
  }

  void Finish(CURL* easy, CURLcode code) {
    auto it = transfers.find(easy);
    if (it == transfers.end()) return;
    // Taken out of the map before the erase, so the error text, header list and callback stay
    // alive until the end of this method.
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    transfers.erase(it);
    curl_multi_remove_handle(multi, easy);
    if (transfer->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      transfer->result.transportError =
          "the reply is larger than " + std::to_string(transfer->spec.maxReplyBytes) + " bytes: it was not taken";
      // A refusal by OnBody arrives as a write error. This code sends both kinds of oversize into
      // the failure branch, where the message set above is kept because it is not empty.
      code = CURLE_FILESIZE_EXCEEDED;
    }
    if (code == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      transfer->result.responded = true;
      transfer->result.status = static_cast<int>(status);
    } else {
      // A failed transfer may have left part of a reply, so status, headers and body are emptied:
      // the callback sees no half answer.
      transfer->result.responded = false;
      transfer->result.status = 0;
      transfer->result.headers.clear();
      transfer->result.body.clear();
      transfer->result.body.shrink_to_fit();
      if (transfer->result.transportError.empty())
        transfer->result.transportError =
            transfer->errorText[0] ? std::string(transfer->errorText) : std::string(curl_easy_strerror(code));
    }
    // The handle goes before its header list, which it still points to.
    curl_easy_cleanup(easy);
    curl_slist_free_all(transfer->headerList);
    // The callback runs from the queue, so it cannot change `transfers` while Poll is still
    // collecting. The weak pointer covers a client that is gone, the number a CancelAll made in
    // between.
    Runtime::Current().mainThread().Post([weak = std::weak_ptr<uint64_t>(generation), expected = *generation,
                                          callback = std::move(transfer->callback),
                                          result = std::move(transfer->result)] {
      auto alive = weak.lock();
      if (alive && *alive == expected && callback) callback(result);
    });
  }

  void Poll() {
    if (transfers.empty()) return;
    if (!watched.empty()) {
      // A time-out of zero only asks and never waits. On an error the sockets are left for the
      // next call, while timers and finished transfers are still handled.
      if (::poll(watched.data(), watched.size(), 0) > 0) {
        ready.clear();
        for (const pollfd& p : watched) {
          if (p.revents != 0) ready.push_back(p);
        }
        // Acting may change `watched` (libcurl's socket callback), so the ready ones were copied.
        for (const pollfd& p : ready) {
          int flags = 0;
          if (p.revents & POLLIN) flags |= CURL_CSELECT_IN;
          if (p.revents & POLLOUT) flags |= CURL_CSELECT_OUT;
          if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) flags |= CURL_CSELECT_ERR;
          Act(p.fd, flags);
        }
      }
    }
    // libcurl often asks to be called again at once (a connection made, a request written): a few
    // rounds here save a frame each.
    for (int round = 0; round < 4 && timerDue && Clock::now() >= *timerDue; ++round) {
      // Cleared before Act, since libcurl may set the next deadline from inside it through
      // OnTimer; clearing afterwards would lose that one.
      timerDue.reset();
      Act(CURL_SOCKET_TIMEOUT, 0);
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      // The result code is passed by value because the message is no longer valid once Finish
      // removes the handle.
      if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
    }
  }

  void CancelAll() {
    // Voids the completions already in the queue: one posted under 0 finds 1 and does nothing.
    // Requests sent later carry the new number and complete as usual.
    ++*generation;
    for (auto& [easy, transfer] : transfers) {
      curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
      curl_slist_free_all(transfer->headerList);
    }
    transfers.clear();
    watched.clear();
    timerDue.reset();
  }
};

HttpClient::HttpClient() : impl_(std::make_shared<Impl>()) {
  // Reference-counted by libcurl: every client pairs it with the cleanup in its destructor.
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl did not start");
  impl_->multi = curl_multi_init();
  if (!impl_->multi) throw std::runtime_error("libcurl did not start");
  curl_multi_setopt(impl_->multi, CURLMOPT_SOCKETFUNCTION, &Impl::OnSocket);
  // A raw pointer is enough, because the destructor cleans up the multi handle while Impl still
  // exists.
  curl_multi_setopt(impl_->multi, CURLMOPT_SOCKETDATA, impl_.get());
  curl_multi_setopt(impl_->multi, CURLMOPT_TIMERFUNCTION, &Impl::OnTimer);
  curl_multi_setopt(impl_->multi, CURLMOPT_TIMERDATA, impl_.get());
  impl_->watched.reserve(64);
  impl_->ready.reserve(64);
  Runtime& runtime = Runtime::Current();
  // Made with the client, so the frame loop is older and outlives it.
  impl_->loop = &runtime.Get<FrameLoop>();
  // In the Events stage: what arrives is posted before the frame drains the main-thread queue.
  impl_->hook = impl_->loop->AddHook(FrameStage::Events, [impl = impl_.get()] { impl->Poll(); });
  // Holds the client weakly, so this does nothing if the client was destroyed before shutdown.
  runtime.AtShutdown([weak = std::weak_ptr<Impl>(impl_)] {
    if (auto impl = weak.lock()) impl->CancelAll();
  });
}

// The hook goes first so no frame can poll a client being taken down. The transfers must leave the
// multi handle before it is cleaned up, and libcurl's global state goes last.
HttpClient::~HttpClient() {
  impl_->loop->RemoveHook(impl_->hook);
  impl_->CancelAll();
  curl_multi_cleanup(impl_->multi);
  curl_global_cleanup();
}

HttpClient& HttpClient::Current() { return Runtime::Current().Get<HttpClient>(); }

// A refused request also gets an id and a posted completion, so a caller handles both outcomes in
// its callback and never inside this call.
HttpClient::RequestId HttpClient::Send(HttpRequestSpec request, Callback callback) {
  std::string bad = BadHeader(request.headers);
  if (bad.empty()) bad = PlainHttpPolicy::Current().Refusal(request.url);
  if (!bad.empty()) {
    RequestId id = impl_->nextId++;
    HttpResult result;
    result.transportError = std::move(bad);
    Runtime::Current().mainThread().Post([weak = std::weak_ptr<uint64_t>(impl_->generation),
                                          expected = *impl_->generation, callback = std::move(callback),
                                          result = std::move(result)] {
      auto alive = weak.lock();
      if (alive && *alive == expected && callback) callback(result);
    });
    return id;
  }
  auto transfer = std::make_unique<Impl::Transfer>();
  transfer->id = impl_->nextId++;
  transfer->spec = std::move(request);
  transfer->callback = std::move(callback);
  CURL* easy = curl_easy_init();
  if (!easy) throw std::runtime_error("libcurl could not make a transfer");
  transfer->easy = easy;
  // Refers to the copy inside the heap-held Transfer, so it stays valid when the pointer moves
  // into the map.
  const HttpRequestSpec& spec = transfer->spec;
  curl_easy_setopt(easy, CURLOPT_URL, spec.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // The floor of one millisecond matters because libcurl reads 0 as no time-out; 5 seconds becomes
  // 5000.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(0.001, spec.timeoutSeconds) * 1000.0));
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  // A declared length over the cap is refused before any of the body arrives.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(spec.maxReplyBytes));
  if (spec.method == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (spec.method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else {
    // Replaces only the verb, so a PUT keeps its name although POSTFIELDS below switches libcurl
    // to its POST handling.
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, spec.method.c_str());
  }
  if (!spec.body.empty() || spec.method == "POST" || spec.method == "PUT") {
    // libcurl keeps this pointer without copying, so the body must stay unchanged in the Transfer.
    // The size is given separately because the body may contain zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, spec.body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(spec.body.size()));
  }
  for (const auto& [name, value] : spec.headers) {
    // "Name;" is libcurl's form of a header sent with an empty value.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    transfer->headerList = curl_slist_append(transfer->headerList, line.c_str());
  }
  // No waiting for a "100 Continue" before a larger body.
  transfer->headerList = curl_slist_append(transfer->headerList, "Expect:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);
  // Copied now, as the next line moves `transfer` away.
  RequestId id = transfer->id;
  impl_->transfers.emplace(easy, std::move(transfer));
  // Only registers the transfer (libcurl sets a timer); the work starts at the next Poll.
  curl_multi_add_handle(impl_->multi, easy);
  return id;
}

void HttpClient::CancelAll() { impl_->CancelAll(); }

// Leaves out refused requests and those whose completion is posted but has not run yet.
size_t HttpClient::InFlight() const { return impl_->transfers.size(); }

void HttpClient::Poll() { impl_->Poll(); }

}  // namespace engine
