// The collections' world signed in to the running local game server (tests/support/live_session.h).
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "tests/collections/collections_world.h"
#include "tests/support/dev_server.h"
#include "tests/support/live_session.h"

namespace qylvane::testing {

// Brings up a server, a collections world in online mode and a signed-in account for each test, in
// that order.
class CollectionsLiveTest : public ::testing::Test {
 protected:
  CollectionsLiveTest() : account(SignIn(server, w.world)) {}

  static CollectionsWorld::Options Online() {
    CollectionsWorld::Options options;
    options.online = true;
    return options;
  }

  void Await(const std::function<bool()>& done, const char* what) { AwaitFrames(w.world, done, what); }

  // Members are initialised in the order they are declared: SignIn uses both server and w, so
  // account has to stay last.
  DevServer server;
  CollectionsWorld w{Online()};
  AccountControl* account;
};

}  // namespace qylvane::testing
