// One Socket.IO packet inside one Engine.IO packet, as a WebSocket text frame carries them: the reading
// and writing of both framings (Engine.IO protocol 4, Socket.IO protocol 5). Reading is strict and
// bounded: a frame that is not one whole packet is refused with a reason, never half-read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/result.h"

namespace engine {

enum class EngineIOPacketType : char {
  Open = '0',
  Close = '1',
  Ping = '2',
  Pong = '3',
  Message = '4',
  Upgrade = '5',
  Noop = '6',
};

struct EngineIOPacket {
  EngineIOPacketType type = EngineIOPacketType::Noop;
  std::string data;
};

// The server's open packet.
struct EngineIOHandshake {
  std::string sid;
  int64_t pingIntervalMs = 25000;
  int64_t pingTimeoutMs = 20000;
};

enum class SocketIOPacketType : int {
  Connect = 0,
  Disconnect = 1,
  Event = 2,
  Ack = 3,
  ConnectError = 4,
  BinaryEvent = 5,
  BinaryAck = 6,
};

struct SocketIOPacket {
  // Largest frame and deepest JSON nesting read; beyond them a frame is refused.
  static constexpr size_t kMaxFrameBytes = 1 << 20;
  static constexpr int kMaxJsonDepth = 64;

  SocketIOPacketType type = SocketIOPacketType::Event;
  std::string nsp = "/";
  std::optional<uint64_t> ackId;
  // Absent (null) when the packet carries none.
  nlohmann::json data;

  static Result<EngineIOPacket> DecodeEngineIO(std::string_view frame);
  static Result<EngineIOHandshake> DecodeHandshake(std::string_view openData);
  // The Socket.IO packet in the data of an Engine.IO message. Binary packets are refused: this client
  // sends and takes text only.
  static Result<SocketIOPacket> Decode(std::string_view text);

  // The whole WebSocket frame: "4" then the Socket.IO packet.
  std::string EncodeFrame() const;
};

}  // namespace engine
