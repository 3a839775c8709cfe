// The download of one file into the content cache, streamed to its partial file as it arrives and
// hashed on the way. What a cut-off download left is resumed with a range request (a server that
// ignores the range, or refuses it, sends the whole file again); the end is checked against the
// catalogue's size and SHA-256 before the file takes its final name. A resumed file that fails the
// check is fetched once more from its first byte, since the bytes kept on disk may be the bad ones.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/content_cache.h"
#include "engine/core/result.h"
#include "engine/crypto/sha256.h"
#include "engine/net/http_stream_client.h"

namespace engine {

struct CacheFile {
  std::string sha256;
  std::int64_t size = 0;
  std::string url;
};

class CacheDownload {
 public:
  // The bytes held changed by this much (less than 0 when bytes kept on disk are thrown away).
  using Progress = std::function<void(std::int64_t change)>;
  // Once, from the main-thread queue or a stream's end, never inside Start.
  using Done = std::function<void(Result<void>)>;

  CacheDownload(ContentCache& cache, HttpStreamClient& client, CacheFile file, Progress progress, Done done);
  // Cancels a transfer under way; what it wrote stays for a later resume.
  ~CacheDownload();
  CacheDownload(const CacheDownload&) = delete;
  CacheDownload& operator=(const CacheDownload&) = delete;

  void Start();
  // Bytes of the file on disk now.
  std::int64_t held() const { return held_; }

 private:
  void Request(bool resume);
  bool OnResponse(int status, const HttpHeaders& headers);
  bool OnData(const char* data, std::size_t size);
  void OnEnd(const HttpStreamResult& result);
  // Checks the whole file against its digest and gives it its name.
  void Complete();
  // Throws the partial bytes away and asks for the whole file.
  void Restart();
  // Empties the partial file.
  void Drop();
  Result<void> OpenPartial();
  // Feeds what the partial file holds so far to the digest; false when it cannot be read.
  bool HashPartial();
  void SetHeld(std::int64_t held);
  void Finish(Result<void> result);

  ContentCache& cache_;
  HttpStreamClient& client_;
  CacheFile file_;
  Progress progress_;
  Done done_;
  Sha256 digest_;
  int fd_ = -1;
  std::int64_t held_ = 0;
  std::int64_t flushedTo_ = 0;
  std::int64_t resumedFrom_ = 0;  // the first byte asked for
  bool keptBytes_ = false;        // bytes of an earlier run are part of the file
  bool restarted_ = false;
  bool restartWanted_ = false;
  bool discard_ = false;  // what arrived is known bad
  std::string refusal_;   // why a handler stopped the transfer
  HttpStreamClient::StreamId stream_ = 0;
  bool streaming_ = false;
  bool finished_ = false;
  // Work posted from Start checks it: a download destroyed meanwhile does nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
