// A loopback HTTP server in front of a running DevServer, for tests that must see what reached the
// server or lose an answer on the way back: it passes each request on with its headers, hands back
// the server's answer, and keeps what it passed. An answer it is told to hold never comes (the
// server has done the work, the client times out), the way a connection lost after the request
// looks to the client. A server that cannot be reached is answered 502.
#pragma once

#include <algorithm>
#include <cctype>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/dev_server.h"
#include "tests/support/loopback_http_server.h"

namespace qylvane::testing {

class DevServerProxy {
 public:
  explicit DevServerProxy(DevServer& server)
      : server_(server), proxy_([this](const LoopbackHttpServer::Received& request) { return Pass(request); }) {}

  // The proxy's origin, to give the client in place of the server's.
  std::string Url() const { return proxy_.Url(""); }

  // Requests whose path (query left off) the predicate holds for reach the server; their answers are
  // held until the proxy ends.
  void HoldAnswers(std::function<bool(const std::string& path)> hold) {
    std::lock_guard lock(mutex_);
    hold_ = std::move(hold);
  }
  // The bodies of the requests of the path, in the order they came.
  std::vector<std::string> Bodies(const std::string& path) const {
    std::vector<std::string> bodies;
    for (const auto& r : proxy_.received())
      if (PathOf(r.target) == path) bodies.push_back(r.body);
    return bodies;
  }
  // How many requests of the path were passed on.
  size_t Count(const std::string& path) const {
    const std::vector<LoopbackHttpServer::Received> seen = proxy_.received();
    return static_cast<size_t>(
        std::count_if(seen.begin(), seen.end(), [&](const auto& r) { return PathOf(r.target) == path; }));
  }

 private:
  static std::string PathOf(const std::string& target) { return target.substr(0, target.find('?')); }
  static bool Hop(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == "host" || lower == "content-length" || lower == "connection" || lower == "transfer-encoding" ||
           lower == "keep-alive" || lower == "expect";
  }

  LoopbackHttpServer::Reply Pass(const LoopbackHttpServer::Received& request) {
    std::vector<HttpHeader> headers;
    for (const auto& [name, value] : request.headers)
      if (!Hop(name)) headers.push_back({name, value});
    HttpReply answer;
    try {
      answer =
          request.method == "GET" ? server_.Get(request.target) : server_.Post(request.target, request.body, headers);
    } catch (const std::exception&) {
      // The server is gone: a gateway's answer.
      answer.status = 502;
    }
    LoopbackHttpServer::Reply reply;
    reply.status = static_cast<int>(answer.status);
    for (const HttpHeader& header : answer.headers)
      if (!Hop(header.name)) reply.headers.emplace_back(header.name, header.value);
    reply.body = answer.body;
    std::lock_guard lock(mutex_);
    reply.hold = hold_ && hold_(PathOf(request.target));
    return reply;
  }

  DevServer& server_;
  std::mutex mutex_;
  std::function<bool(const std::string&)> hold_;
  // Last: its threads call Pass, which reads the members above.
  LoopbackHttpServer proxy_;
};

}  // namespace qylvane::testing
