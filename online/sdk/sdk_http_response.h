// A game-server response as an SDK that listens to finished requests sees it: the address, the status,
// the headers and the body text.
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
};

}  // namespace qylvane
