/*
 * Hands reply bodies to handlers piece by piece instead of collecting them, and limits how much
 * one poll takes in. Start checks a request and registers it; Poll refills the byte budget,
 * resumes paused transfers, lets libcurl move data and collects what has ended. OnBody draws on
 * that budget, shared by all transfers, and pauses a transfer when none is left. onResponse and
 * onData run inside libcurl's calls, while onDone is posted to the main-thread queue and runs only
 * if its id is still in `ending`. No lock guards this state, so the calls belong on one thread.
 */
#include "engine/net/http_stream_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/frame_loop.h"
#include "engine/core/runtime.h"
#include "engine/net/plain_http_policy.h"

namespace engine {

namespace {

// libcurl reads this much of a body at a time: large pieces keep the per-piece work (a disk write, a
// digest update) small beside the bytes moved.
constexpr long kBufferBytes = static_cast<long>(HttpStreamClient::kPieceBytes);

bool OneLine(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

// A line break would start another header line and a colon would move the end of the name. An
// empty value is allowed, since Start has a form for it.
bool Sendable(const HttpHeaders& headers) {
  return std::all_of(headers.begin(), headers.end(), [](const auto& header) {
    return !header.first.empty() && header.first.find(':') == std::string::npos && OneLine(header.first) &&
           OneLine(header.second);
  });
}

// Text of nothing but blanks and line ends gives an empty string.
std::string Stripped(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

struct HttpStreamClient::Impl {
  struct Transfer {
    Impl* owner = nullptr;
    StreamId id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    Handlers handlers;
    HttpStreamResult result;
    // Set at the first body piece, so onResponse is called at most once, and not at all for a
    // reply without a body.
    bool responseTold = false;
    char errorText[CURL_ERROR_SIZE] = {};
  };

  CURLM* multi = nullptr;
  std::unordered_map<StreamId, std::unique_ptr<Transfer>> transfers;
  std::size_t stepBudget = 0;
  std::vector<CURL*> paused;
  std::vector<CURL*> resuming;  // scratch, keeps its capacity
  StreamId nextId = 1;
  // Transfers whose end is posted but not yet told: a cancel takes an id out, and the end is then
  // dropped.
  std::unordered_set<StreamId> ending;
  // Weak, so that Impl does not keep itself alive; posted ends use it to see whether the client
  // still exists.
  std::weak_ptr<Impl> self;
  FrameLoop* loop = nullptr;
  FrameLoop::HookId hook = 0;

  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    const std::string_view line(data, size * count);
    // A status line starts a response of its own (an interim 100): only the last one's headers count.
    if (line.starts_with("HTTP/")) {
      transfer->result.headers.clear();
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
      transfer->result.headers.emplace_back(Stripped(line.substr(0, colon)), Stripped(line.substr(colon + 1)));
    }
    return line.size();
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    const size_t bytes = size * count;
    Impl& impl = *transfer->owner;
    // libcurl keeps a paused piece and delivers it again after the resume, so nothing may be
    // counted or handed on before this test.
    if (impl.stepBudget == 0) {
      impl.paused.push_back(transfer->easy);
      return CURL_WRITEFUNC_PAUSE;
    }
    // A piece is taken whole even when it exceeds what is left: with 10 bytes of budget, a piece
    // of 100 brings it to 0. The min keeps the unsigned budget from wrapping.
    impl.stepBudget -= std::min(bytes, impl.stepBudget);
    if (!transfer->responseTold) {
      transfer->responseTold = true;
      long status = 0;
      curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
      transfer->result.status = static_cast<int>(status);
      if (transfer->handlers.onResponse &&
          !transfer->handlers.onResponse(transfer->result.status, transfer->result.headers)) {
        // Tells Finish that the write error libcurl will report was asked for by a handler.
        transfer->result.stopped = true;
        return CURL_WRITEFUNC_ERROR;
      }
    }
    if (transfer->handlers.onData && !transfer->handlers.onData(data, bytes)) {
      transfer->result.stopped = true;
      return CURL_WRITEFUNC_ERROR;
    }
    // Counts only pieces the handler accepted; the one it stopped at is left out.
    transfer->result.bodyBytes += static_cast<std::int64_t>(bytes);
    return bytes;
  }

  void Release(Transfer& transfer) {
    // A handle left in `paused` would be resumed by the next Poll after it was freed. Callers
    // erase the map entry themselves, which lets CancelAll loop over the map while calling this.
    paused.erase(std::remove(paused.begin(), paused.end(), transfer.easy), paused.end());
    curl_multi_remove_handle(multi, transfer.easy);
    curl_easy_cleanup(transfer.easy);
    curl_slist_free_all(transfer.headerList);
  }

  void PostDone(StreamId id, std::function<void(const HttpStreamResult&)> onDone, HttpStreamResult result) {
    // Entered before posting, since the posted end runs only if it can take the id out again. It
    // is taken out even when there is no handler, so the set does not grow.
    ending.insert(id);
    Runtime::Current().mainThread().Post([weak = self, id, onDone = std::move(onDone), result = std::move(result)] {
      auto impl = weak.lock();
      if (impl && impl->ending.erase(id) > 0 && onDone) onDone(result);
    });
  }

  void Finish(Transfer& transfer, CURLcode code) {
    HttpStreamResult result = std::move(transfer.result);
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    // A stop asked for by a handler is an answer that was read, not a broken transfer.
    result.responded = code == CURLE_OK || (result.stopped && status > 0);
    if (!result.responded) {
      result.transportError =
          transfer.errorText[0] ? std::string(transfer.errorText) : std::string(curl_easy_strerror(code));
    }
    auto onDone = std::move(transfer.handlers.onDone);
    // Copied because the erase below destroys `transfer`, which must not be used after that.
    const StreamId id = transfer.id;
    Release(transfer);
    transfers.erase(id);
    PostDone(id, std::move(onDone), std::move(result));
  }

  void Poll() {
    if (transfers.empty()) return;
    // Refilled before anything resumes, because a resume can call OnBody at once and would find
    // the old budget.
    stepBudget = kStepBytes;
    // Going on may hand over the held-back piece at once, and may pause the transfer again.
    resuming.swap(paused);
    for (CURL* easy : resuming) curl_easy_pause(easy, CURLPAUSE_CONT);
    resuming.clear();
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* transfer = nullptr;
      // The map is keyed by id, so the pointer stored with the handle leads back to its Transfer.
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
      if (transfer) Finish(*transfer, message->data.result);
    }
  }

  void CancelAll() {
    // Ends already posted find their id gone and are dropped.
    ending.clear();
    paused.clear();
    for (auto& [id, transfer] : transfers) Release(*transfer);
    transfers.clear();
  }
};

HttpStreamClient::HttpStreamClient() : impl_(std::make_shared<Impl>()) {
  impl_->self = impl_;
  // Reference-counted by libcurl: paired with the cleanup in the destructor.
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl did not start");
  impl_->multi = curl_multi_init();
  if (!impl_->multi) throw std::runtime_error("libcurl did not start");
  Runtime& runtime = Runtime::Current();
  impl_->loop = &runtime.Get<FrameLoop>();
  // In the Events stage, as the HTTP client: what ends is posted before the frame drains its queue.
  impl_->hook = impl_->loop->AddHook(FrameStage::Events, [impl = impl_.get()] { impl->Poll(); });
  // The weak pointer makes this a no-op when the client is destroyed before shutdown.
  runtime.AtShutdown([weak = std::weak_ptr<Impl>(impl_)] {
    if (auto impl = weak.lock()) impl->CancelAll();
  });
}

HttpStreamClient::~HttpStreamClient() {
  // No frame may poll from here on. The transfers then leave the multi handle before it is cleaned
  // up.
  impl_->loop->RemoveHook(impl_->hook);
  impl_->CancelAll();
  curl_multi_cleanup(impl_->multi);
  curl_global_cleanup();
}

HttpStreamClient& HttpStreamClient::Current() { return Runtime::Current().Get<HttpStreamClient>(); }

HttpStreamClient::StreamId HttpStreamClient::Start(HttpStreamRequest request, Handlers handlers) {
  const StreamId id = impl_->nextId++;
  // Plain http reaches loopback hosts only, as for every other request of the engine.
  std::string refused = PlainHttpPolicy::Current().Refusal(request.url);
  if (!Sendable(request.headers) || !refused.empty()) {
    HttpStreamResult result;
    // When both checks fail, the policy's reason is the one reported. Only onDone is used for a
    // refused request.
    result.transportError = refused.empty() ? "a header of the request cannot be sent as one line" : refused;
    impl_->PostDone(id, std::move(handlers.onDone), std::move(result));
    return id;
  }
  auto transfer = std::make_unique<Impl::Transfer>();
  transfer->owner = impl_.get();
  transfer->id = id;
  transfer->handlers = std::move(handlers);
  CURL* easy = curl_easy_init();
  if (!easy) throw std::runtime_error("libcurl could not make a transfer");
  transfer->easy = easy;
  // libcurl copies the string, so `request` may end with this call.
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kBufferBytes);
  // At least one millisecond, because 0 would select libcurl's own default. This limits connecting
  // only; no limit is set on the whole download.
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(std::max(0.001, request.connectTimeoutSeconds) * 1000.0));
  // Together with the next option this ends a transfer that stays below one byte per second for
  // the stall time. That time is at least 1, since 0 would turn the check off.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(request.stallSeconds)));
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  for (const auto& [name, value] : request.headers) {
    // "Name;" is libcurl's form of a header sent with an empty value.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    transfer->headerList = curl_slist_append(transfer->headerList, line.c_str());
  }
  // libcurl keeps the pointer to this list, so it is freed only in Release, after the handle.
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);
  // Moving the pointer into the map leaves the Transfer where it is, so the addresses given to
  // libcurl stay valid.
  impl_->transfers.emplace(id, std::move(transfer));
  curl_multi_add_handle(impl_->multi, easy);
  return id;
}

// An id is either still in transfer or waiting in `ending`, and in both cases onDone will not run.
// An unknown or already finished id changes nothing.
void HttpStreamClient::Cancel(StreamId id) {
  impl_->ending.erase(id);
  auto it = impl_->transfers.find(id);
  if (it == impl_->transfers.end()) return;
  impl_->Release(*it->second);
  impl_->transfers.erase(it);
}

void HttpStreamClient::CancelAll() { impl_->CancelAll(); }

// Streams that have ended but whose onDone is still queued are not counted, nor are refused ones.
std::size_t HttpStreamClient::InFlight() const { return impl_->transfers.size(); }

void HttpStreamClient::Poll() { impl_->Poll(); }

}  // namespace engine
