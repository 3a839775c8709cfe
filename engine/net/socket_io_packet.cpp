/*
 * Turns WebSocket text into typed packets and back. A received frame loses its Engine.IO type
 * digit in DecodeEngineIO; the rest goes to DecodeHandshake for an open packet or to Decode for a
 * message. Both parse JSON through ParseJson, which checks the nesting first, and report bad input
 * as an Error. EncodeFrame writes the reverse of both layers at once.
 */
#include "engine/net/socket_io_packet.h"

#include <charconv>
#include <limits>

namespace engine {

namespace {

// The deepest nesting of arrays and objects in a JSON text, counted outside strings, so that a frame of
// a million brackets is refused before the parser recurses into it.
int JsonDepth(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') {
        // Skips the escaped character, so that an escaped quote does not end the string.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // Traced: [{"a":[1]}] reaches 3, while ["[[["] stays at 1 because brackets inside strings do
      // not count.
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      // Unbalanced closing brackets may take this below zero; the parser refuses such a text
      // afterwards.
      --depth;
    }
  }
  return deepest;
}

Result<nlohmann::json> ParseJson(std::string_view text) {
  if (JsonDepth(text) > SocketIOPacket::kMaxJsonDepth) return Error("JSON nested too deeply");
  // The last argument turns exceptions off: a bad text gives a discarded value, which the next
  // line makes an Error.
  nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) return Error("payload is not JSON");
  return value;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Result<EngineIOPacket> SocketIOPacket::DecodeEngineIO(std::string_view frame) {
  if (frame.empty()) return Error("empty Engine.IO frame");
  if (frame.size() > kMaxFrameBytes) return Error("Engine.IO frame too large");
  char type = frame.front();
  if (type < '0' || type > '6') return Error("unknown Engine.IO packet type");
  // The enum's values are the digit characters themselves, so the cast needs no subtraction:
  // 2probe becomes a Ping with the data probe.
  return EngineIOPacket{static_cast<EngineIOPacketType>(type), std::string(frame.substr(1))};
}

Result<EngineIOHandshake> SocketIOPacket::DecodeHandshake(std::string_view openData) {
  Result<nlohmann::json> parsed = ParseJson(openData);
  if (!parsed.ok()) return Error("open packet: " + parsed.error());
  const nlohmann::json& open = parsed.value();
  if (!open.is_object()) return Error("open packet is not an object");
  auto sid = open.find("sid");
  if (sid == open.end() || !sid->is_string() || sid->get_ref<const std::string&>().empty()) {
    return Error("open packet has no sid");
  }
  EngineIOHandshake handshake;
  handshake.sid = sid->get<std::string>();
  // Outside a sane range the server's timers are refused: a zero interval would spin, a huge one overflows.
  auto readMs = [&](const char* key, int64_t& into) -> bool {
    auto it = open.find(key);
    // A missing key is no error and keeps the default from EngineIOHandshake.
    if (it == open.end()) return true;
    if (!it->is_number_integer() && !it->is_number_unsigned()) return false;
    // An unsigned value above INT32_MAX becomes -1 instead of being converted, since one beyond
    // the int64 range would wrap; the check below then refuses it.
    int64_t ms =
        it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT32_MAX) ? -1 : it->get<int64_t>();
    // From 1 ms up to one day, 86400000 ms; the sum of two such values is far from overflowing.
    if (ms <= 0 || ms > 24LL * 3600 * 1000) return false;
    into = ms;
    return true;
  };
  if (!readMs("pingInterval", handshake.pingIntervalMs)) return Error("open packet has a bad pingInterval");
  if (!readMs("pingTimeout", handshake.pingTimeoutMs)) return Error("open packet has a bad pingTimeout");
  return handshake;
}

// Reads from left to right, with at marking the next unread character: in 2/chat,12["hi"] the type
// is Event, the namespace /chat, the ack id 12 and the payload ["hi"].
Result<SocketIOPacket> SocketIOPacket::Decode(std::string_view text) {
  if (text.empty()) return Error("empty Socket.IO packet");
  if (text.size() > kMaxFrameBytes) return Error("Socket.IO packet too large");
  if (!IsDigit(text.front()) || text.front() > '6') return Error("unknown Socket.IO packet type");
  SocketIOPacket packet;
  packet.type = static_cast<SocketIOPacketType>(text.front() - '0');
  size_t at = 1;
  if (packet.type == SocketIOPacketType::BinaryEvent || packet.type == SocketIOPacketType::BinaryAck) {
    return Error("binary Socket.IO packets are not taken");
  }
  if (at < text.size() && text[at] == '/') {
    size_t comma = text.find(',', at);
    // A namespace with nothing behind it may lack the comma: 1/chat is a whole Disconnect packet.
    size_t end = comma == std::string_view::npos ? text.size() : comma;
    packet.nsp = std::string(text.substr(at, end - at));
    at = comma == std::string_view::npos ? text.size() : comma + 1;
  }
  // Digits here are read as an ack id, never as a payload; no packet type takes a bare number as
  // its data.
  if (at < text.size() && IsDigit(text[at])) {
    size_t end = at;
    while (end < text.size() && IsDigit(text[end])) ++end;
    uint64_t id = 0;
    auto [ptr, ec] = std::from_chars(text.data() + at, text.data() + end, id);
    // from_chars reports a number beyond 64 bits as an error, so an overlong id is refused and not
    // cut short.
    if (ec != std::errc() || ptr != text.data() + end) return Error("bad Socket.IO ack id");
    packet.ackId = id;
    at = end;
  }
  if (at < text.size()) {
    Result<nlohmann::json> parsed = ParseJson(text.substr(at));
    if (!parsed.ok()) return Error("Socket.IO " + parsed.error());
    packet.data = std::move(parsed).value();
  }
  const nlohmann::json& d = packet.data;
  bool valid = true;
  // The payload's shape is settled here so that readers need not check it again: an event starts
  // with its name, and an ack is useless without the id it answers.
  switch (packet.type) {
    case SocketIOPacketType::Connect: valid = d.is_null() || d.is_object(); break;
    case SocketIOPacketType::Disconnect: valid = d.is_null(); break;
    case SocketIOPacketType::ConnectError: valid = d.is_object() || d.is_string(); break;
    case SocketIOPacketType::Event: valid = d.is_array() && !d.empty() && d.front().is_string(); break;
    case SocketIOPacketType::Ack: valid = d.is_array() && packet.ackId.has_value(); break;
    default: valid = false; break;
  }
  if (!valid) return Error("Socket.IO packet payload does not fit its type");
  return packet;
}

// Writes the parts in the order Decode reads them: an Event in /chat with ack id 7 and data ["hi"]
// gives 42/chat,7["hi"].
std::string SocketIOPacket::EncodeFrame() const {
  std::string out = "4";
  out += static_cast<char>('0' + static_cast<int>(type));
  if (nsp != "/") {
    out += nsp;
    out += ',';
  }
  if (ackId) out += std::to_string(*ackId);
  // Compact output on one line. Invalid UTF-8 is replaced, where dump's default would throw out of
  // the caller's emit.
  if (!data.is_null()) out += data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return out;
}

}  // namespace engine
