// Links: engine
// WebSocket text frames as the socket client reads them: the input is a run of frames split at NUL
// bytes, each read as an Engine.IO packet and, inside it, as the open packet or a Socket.IO packet.
// Besides crashes, it checks the decoder's promises: a refusal always says why, and a packet it reads
// is written back into a frame that reads the same.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/net/socket_io_packet.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace engine;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (true) {
    size_t cut = rest.find('\0');
    std::string_view frame = rest.substr(0, cut);
    Result<EngineIOPacket> engineIO = SocketIOPacket::DecodeEngineIO(frame);
    FUZZ_CHECK(engineIO.ok() || !engineIO.error().empty());
    if (engineIO.ok() && engineIO->type == EngineIOPacketType::Open) {
      Result<EngineIOHandshake> open = SocketIOPacket::DecodeHandshake(engineIO->data);
      FUZZ_CHECK(open.ok() || !open.error().empty());
      if (open.ok()) FUZZ_CHECK(!open->sid.empty() && open->pingIntervalMs > 0 && open->pingTimeoutMs > 0);
    }
    if (engineIO.ok() && engineIO->type == EngineIOPacketType::Message) {
      Result<SocketIOPacket> packet = SocketIOPacket::Decode(engineIO->data);
      FUZZ_CHECK(packet.ok() || !packet.error().empty());
      if (packet.ok()) {
        std::string written = packet->EncodeFrame();
        FUZZ_CHECK(written.starts_with("4"));
        Result<SocketIOPacket> again = SocketIOPacket::Decode(std::string_view(written).substr(1));
        FUZZ_CHECK(again.ok());
        FUZZ_CHECK(again->type == packet->type && again->nsp == packet->nsp && again->ackId == packet->ackId);
        // Texts that are not UTF-8 are written with replacement characters, so only valid data must match.
        FUZZ_CHECK(again->data == packet->data || written.find("\xef\xbf\xbd") != std::string::npos);
      }
    }
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  return 0;
}
