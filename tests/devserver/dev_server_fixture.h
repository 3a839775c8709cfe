// One fresh server per test, with a user and helpers that send a command and open its sealed reply.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/devserver/sealed_reply.h"
#include "tests/support/dev_server.h"

namespace qylvane::testing {

// How many of a good the user record owns.
inline int ProductCount(const nlohmann::json& record, int goodId) {
  for (const auto& owned : record["getOwnProducts"]) {
    if (owned["goodId"] == goodId) return owned["purchaseCount"];
  }
  return 0;
}

class DevServerTest : public ::testing::Test {
 protected:
  // The reply text of a command that must succeed, checked as the client checks it.
  nlohmann::json Call(const std::string& command, const nlohmann::json& body = nlohmann::json::object()) {
    const HttpReply reply = SendCommand(server, command, user.token, body.dump());
    EXPECT_EQ(reply.status, 200) << command << ": " << reply.body;
    const OpenedReply opened = OpenSealed(reply, server.ClientConfig(), "3f2a9c1e-7b4d");
    EXPECT_EQ(opened.signedText, opened.digest) << command;
    return nlohmann::json::parse(opened.text);
  }
  // The data of an envelope reply whose code must be 0.
  nlohmann::json Data(const std::string& command, const nlohmann::json& body = nlohmann::json::object()) {
    const auto reply = Call(command, body);
    EXPECT_EQ(reply.value("code", -1), 0) << command << ": " << reply.dump();
    return reply.value("data", nlohmann::json());
  }
  nlohmann::json UserRecord() { return Data("fetch_user_info"); }
  // A gameplay id from "game_start", as the client gets one before a level.
  std::string GameplayId() { return Data("game_start").get<std::string>(); }
  // An "after_play" of a play started with "game_start".
  nlohmann::json Play(nlohmann::json result) {
    result["gameplayId"] = GameplayId();
    return Call("after_play", result);
  }

  DevServer server;
  DevUser user = server.CreateUser("Ann", 0, 3);
};

}  // namespace qylvane::testing
