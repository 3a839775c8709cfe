/*
 * Matches header names without regard to case and closes a file slice's descriptor on destruction.
 */
#include "devserver/http_exchange.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace devserver {

bool SameHeaderName(const std::string& a, const std::string& b) {
  // Sizes are compared first, since this std::equal would read past a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower is undefined for negative char values, hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::optional<std::string> HttpExchange::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (SameHeaderName(key, name)) return value;
  }
  return std::nullopt;
}

FileSlice::~FileSlice() { ::close(fd_); }

}  // namespace devserver
