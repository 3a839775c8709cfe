// The downloadable content under "/resources/": files of one folder (the built content pack), found by
// their path relative to it and never outside it, answered with their size, whole or as one byte range.
// The bytes are read from disk while they are sent (HttpAnswer::file), never held whole.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "devserver/http_exchange.h"

namespace devserver {

// One byte range of a file, first and last byte included, as a "Range" header asks for it.
struct ByteRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
};

// What a "Range" header asks of a file of `size` bytes: nothing (absent, more than one range or not a
// byte range: the whole file), a range within the file, or a range that no byte satisfies.
struct RangeRequest {
  enum class Kind { Whole, Range, Unsatisfiable } kind = Kind::Whole;
  ByteRange range;
};
RangeRequest ParseRange(const std::optional<std::string>& header, std::uint64_t size);

class ContentFiles {
 public:
  // `root` must name a folder; throws std::runtime_error otherwise.
  explicit ContentFiles(const std::string& root);

  // Answers a GET or HEAD of `relative` (the URL path after "/resources/", still percent-encoded).
  HttpAnswer Serve(const HttpExchange& request, const std::string& relative) const;

 private:
  std::string root_;  // canonical, without a trailing separator
};

}  // namespace devserver
