// A network reachability that a test sets: the answer holds until changed, and every question is
// counted. Install() puts it into the runtime's NetworkReachabilityService.
#pragma once

#include <memory>

#include "engine/platform/network_reachability.h"

namespace engine::testing {

class ScriptedReachability : public ReachabilitySource {
 public:
  static std::shared_ptr<ScriptedReachability> Install(
      NetworkReachability answer = NetworkReachability::ReachableViaLocalAreaNetwork);

  NetworkReachability Reachability() override {
    ++asked_;
    return answer_;
  }
  void Set(NetworkReachability answer) { answer_ = answer; }
  int askedCount() const { return asked_; }

 private:
  NetworkReachability answer_ = NetworkReachability::ReachableViaLocalAreaNetwork;
  int asked_ = 0;
};

}  // namespace engine::testing
