/*
 * Decides whether a URL may go out without TLS: the scheme is matched on a lowered prefix,
 * libcurl's parser picks out the host, and unless allowAnyHost is set only a loopback host passes.
 */
#include "engine/net/plain_http_policy.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/core/runtime.h"

namespace engine {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

struct UrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

struct PartFree {
  void operator()(char* part) const { curl_free(part); }
};

// One part of the URL as libcurl reads it (the reading the transfer itself will use).
std::string Part(CURLU* url, CURLUPart which) {
  char* raw = nullptr;
  if (curl_url_get(url, which, &raw, 0) != CURLUE_OK || !raw) return {};
  // libcurl allocated the part, so curl_free must release it; the return copies the text first.
  std::unique_ptr<char, PartFree> part(raw);
  return part.get();
}

}  // namespace

PlainHttpPolicy& PlainHttpPolicy::Current() { return Runtime::Current().Get<PlainHttpPolicy>(); }

bool PlainHttpPolicy::IsLoopbackHost(std::string_view host) {
  std::string name = Lower(host);
  // A URL writes an IPv6 host in brackets, which inet_pton does not take: [::1] is tested as ::1.
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  if (name == "localhost" || name == "localhost.") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, name.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, name.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

std::string PlainHttpPolicy::Refusal(const std::string& url) const {
  const std::string lowered = Lower(url.substr(0, std::min<size_t>(url.size(), 8)));
  const bool plain = lowered.starts_with("http://") || lowered.starts_with("ws://");
  if (!plain || allowAnyHost) return {};
  std::unique_ptr<CURLU, UrlFree> parsed(curl_url());
  // libcurl reads ws:// only in its newer versions: the host is read from the http form.
  const std::string asHttp = lowered.starts_with("ws://") ? "http://" + url.substr(5) : url;
  // A null handle (out of memory) refuses as well, so a plain URL that was not parsed does not
  // pass.
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, asHttp.c_str(), 0) != CURLUE_OK)
    return "the address cannot be read";
  const std::string host = Part(parsed.get(), CURLUPART_HOST);
  if (IsLoopbackHost(host)) return {};
  return "plain http to \"" + host + "\" is refused: only loopback hosts are reached without TLS";
}

}  // namespace engine
