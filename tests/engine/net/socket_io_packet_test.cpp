/*
 * Checks the text format of Socket.IO packets and of the Engine.IO layer around them, without a
 * network or a TestWorld. Decode reads one Socket.IO packet, EncodeFrame writes one with the
 * Engine.IO type in front, and DecodeEngineIO and DecodeHandshake read the outer layer. Bad input
 * gives a Result that isn't ok, so ok() has to be checked before the value is used.
 */
#include "engine/net/socket_io_packet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(SocketIOPacket, ReadsTheFramingOfEachPacketKind) {
  struct Case {
    std::string text;
    SocketIOPacketType type;
    std::string nsp;
    std::optional<uint64_t> ackId;
    nlohmann::json data;
  };
  // The order is type digit, namespace up to a comma, ack id, then JSON. So 2/chat,17["x"] is an
  // event in /chat with id 17, and 312["ok"] is type 3 with id 12, not 312. A missing namespace
  // reads as /, a missing id as nullopt, and missing data as null.
  const std::vector<Case> cases = {
      {"0{\"sid\":\"abc\"}", SocketIOPacketType::Connect, "/", std::nullopt, {{"sid", "abc"}}},
      {"0/admin,", SocketIOPacketType::Connect, "/admin", std::nullopt, nullptr},
      {"1", SocketIOPacketType::Disconnect, "/", std::nullopt, nullptr},
      {"2[\"message\",\"a\",{\"b\":[1,2]}]", SocketIOPacketType::Event, "/", std::nullopt,
       nlohmann::json::array({"message", "a", {{"b", {1, 2}}}})},
      {"2/chat,17[\"x\"]", SocketIOPacketType::Event, "/chat", 17, nlohmann::json::array({"x"})},
      {"312[\"ok\"]", SocketIOPacketType::Ack, "/", 12, nlohmann::json::array({"ok"})},
      {"4{\"message\":\"no\"}", SocketIOPacketType::ConnectError, "/", std::nullopt, {{"message", "no"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Result<SocketIOPacket> packet = SocketIOPacket::Decode(c.text);
    ASSERT_TRUE(packet.ok()) << packet.error();
    EXPECT_EQ(packet->type, c.type);
    EXPECT_EQ(packet->nsp, c.nsp);
    EXPECT_EQ(packet->ackId, c.ackId);
    EXPECT_EQ(packet->data, c.data);
    // What is written reads back the same.
    Result<SocketIOPacket> again = SocketIOPacket::Decode(packet->EncodeFrame().substr(1));
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(again->data, c.data);
    EXPECT_EQ(again->nsp, c.nsp);
  }
}

TEST(SocketIOPacket, RefusesWhatIsNotOneWholeTextPacket) {
  // The entries without a remark are an empty text, two unknown types, arrays nested 100 deep, and
  // a text one byte over the frame limit. The depth and size limits keep a peer from making the
  // parser do unbounded work.
  const std::vector<std::string> refused = {
      "",
      "7[\"x\"]",
      "x",
      "2",                                             // an event without its array
      "2[]",                                           // nor its name
      "2[1,\"x\"]",                                    // a name that is not a text
      "2[\"x\"",                                       // cut short
      "2[\"x\"]trailing",                              // more than one value
      "1{\"a\":1}",                                    // a disconnect carries nothing
      "3[\"no id\"]",                                  // an ack without its id
      "51-[\"x\",{\"_placeholder\":true,\"num\":0}]",  // binary
      "299999999999999999999999[\"x\"]",               // an id beyond 64 bits
      "2[\"\xff\xfe\"]",                               // not UTF-8
      "2[\"x\"," + std::string(100, '[') + std::string(100, ']') + "]",
      std::string(SocketIOPacket::kMaxFrameBytes + 1, '1'),
  };
  for (const std::string& text : refused) {
    // Cut to 40 characters because the last entry is longer than a whole frame.
    SCOPED_TRACE(text.substr(0, 40));
    Result<SocketIOPacket> packet = SocketIOPacket::Decode(text);
    EXPECT_FALSE(packet.ok());
    // A refusal must come with a reason that can be logged or passed on.
    EXPECT_FALSE(packet.error().empty());
  }
}

TEST(SocketIOPacket, ReadsTheOpenPacketAndRefusesBadTimers) {
  Result<EngineIOHandshake> open = SocketIOPacket::DecodeHandshake(
      R"({"sid":"s1","upgrades":[],"pingInterval":300,"pingTimeout":2000,"maxPayload":1000000})");
  ASSERT_TRUE(open.ok()) << open.error();
  EXPECT_EQ(open->sid, "s1");
  EXPECT_EQ(open->pingIntervalMs, 300);
  EXPECT_EQ(open->pingTimeoutMs, 2000);
  // A missing or empty sid, intervals of zero or below, numbers too large for the timer such as
  // 1e30 and 18446744073709551615, JSON that isn't an object, and JSON cut short. Each must be
  // refused, not clamped or wrapped to some usable value.
  for (const char* bad : {R"({"pingInterval":300})", R"({"sid":""})", R"({"sid":"s","pingInterval":0})",
                          R"({"sid":"s","pingTimeout":-5})", R"({"sid":"s","pingInterval":1e30})",
                          R"({"sid":"s","pingInterval":18446744073709551615})", R"(["sid"])", "{"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(SocketIOPacket::DecodeHandshake(bad).ok());
  }
  // A single digit is a whole packet here: 2 is a ping with no payload. An empty text has no type,
  // and 9 is no Engine.IO type.
  Result<EngineIOPacket> ping = SocketIOPacket::DecodeEngineIO("2");
  ASSERT_TRUE(ping.ok());
  EXPECT_EQ(ping->type, EngineIOPacketType::Ping);
  EXPECT_FALSE(SocketIOPacket::DecodeEngineIO("").ok());
  EXPECT_FALSE(SocketIOPacket::DecodeEngineIO("9").ok());
}

}  // namespace
}  // namespace engine
