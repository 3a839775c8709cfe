/*
 * Swaps the built-in base for the caller's resource address inside a content address and remembers
 * each result by its original address. Early returns hand back the input unchanged and store
 * nothing.
 */
#include "frontend/start/resource_address.h"

#include "engine/core/log.h"
#include "engine/net/plain_http_policy.h"

namespace qylvane {

std::string ResourceAddress::Rewrite(const std::string& internalId, const std::optional<std::string>& resourceUrl) {
  if (internalId.rfind("http", 0) != 0) return internalId;
  // A cached result is returned without looking at resourceUrl, so a different resource address
  // takes effect only after Flush.
  if (auto cached = cache_.find(internalId); cached != cache_.end()) return cached->second;
  if (!resourceUrl || resourceUrl->empty()) return internalId;
  if (std::string refused = engine::PlainHttpPolicy::Current().Refusal(*resourceUrl); !refused.empty()) {
    engine::Log::Error("The resource address is not used: " + refused);
    return internalId;
  }
  // The base has no final "/"; the address takes the place of the base exactly.
  std::string base = *resourceUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  const std::string from = kDefaultBase;
  std::string rewritten;
  size_t at = 0;
  // The search resumes behind each match in the original text, so a base that itself contains
  // kDefaultBase is not expanded again.
  for (size_t found; (found = internalId.find(from, at)) != std::string::npos; at = found + from.size())
    rewritten += internalId.substr(at, found - at) + base;
  rewritten += internalId.substr(at);
  cache_[internalId] = rewritten;
  return rewritten;
}

}  // namespace qylvane
