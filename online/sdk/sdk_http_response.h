// A game-server response as an SDK that listens to finished requests sees it: the address, the status,
// the headers, the body text, and whether the request layer verified its seal. An empty body passes
// unsealed, so its headers are anyone's: an SDK acts on session headers only from a verified reply.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qylvane {

struct SDKHttpResponse {
  std::string url;
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool verified = false;
};

}  // namespace qylvane
