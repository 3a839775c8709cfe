/*
 * Runs one WebSocket connection on a single thread. Operations are started asynchronously on io_
 * and advance only while a method here runs that context, so nothing is read or sent between
 * calls. A standing read appends each frame to frames_; NextFrame takes from that queue, NextEvent
 * filters its frames, and NextMessage filters those events. A failed read, or a failed or late
 * write, sets closed_, after which sending is refused while frames already queued can still be
 * taken.
 */
#include "tests/devserver/socket_client.h"

#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <stdexcept>

namespace qylvane::testing {

namespace {

namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

// Zero or negative once the deadline is reached; a remainder under one millisecond is cut to zero
// too.
std::chrono::milliseconds TimeLeft(std::chrono::steady_clock::time_point deadline) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
}

// The end of one operation; shared with its handler, which may run after a caller gave up waiting.
struct Outcome {
  bool done = false;
  beast::error_code error;
};

// Runs the context until the operation ends or the limit passes; false on time-out.
bool RunUntil(boost::asio::io_context& io, const Outcome& outcome, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // A context that has run out of work counts as stopped and would return at once without this.
  io.restart();
  while (!outcome.done && std::chrono::steady_clock::now() < deadline) {
    // Whichever handler is ready runs, so the standing read may queue frames while a write is
    // awaited.
    io.run_one_for(TimeLeft(deadline));
  }
  return outcome.done;
}

}  // namespace

SocketTestClient::SocketTestClient(int port, Options options) : ws_(io_) {
  auto& socket = beast::get_lowest_layer(ws_).socket();
  // Opened by hand because the receive buffer has to be set before the connect, where TCP settles
  // its window scaling.
  socket.open(tcp::v4());
  // A small window fills at once, so that what the server sends soon stays queued at its end.
  if (options.stalled) socket.set_option(boost::asio::socket_base::receive_buffer_size(4096));
  socket.connect(tcp::endpoint(boost::asio::ip::address_v4::loopback(), static_cast<unsigned short>(port)));
  ws_.set_option(websocket::stream_base::decorator([headers = options.headers](websocket::request_type& request) {
    for (const auto& header : headers) request.set(header.name, header.value);
  }));
  auto outcome = std::make_shared<Outcome>();
  ws_.async_handshake("127.0.0.1:" + std::to_string(port), options.path, [outcome](beast::error_code e) {
    outcome->error = e;
    outcome->done = true;
  });
  if (!RunUntil(io_, *outcome, std::chrono::seconds(20))) throw std::runtime_error("the socket upgrade got no answer");
  if (outcome->error) throw std::runtime_error("the socket upgrade failed: " + outcome->error.message());
  ws_.text(true);
  // No read is started, so even the open packet stays in the socket until WaitClosed begins
  // reading.
  if (options.stalled) return;
  StartReading();
  const auto open = NextFrame(std::chrono::seconds(20));
  if (!open || open->rfind("0", 0) != 0) throw std::runtime_error("no Engine.IO open packet");
  if (!SendFrame("40")) throw std::runtime_error("cannot connect the namespace");
  // Other frames ahead of the answer are dropped, and each wait has its own 20 seconds.
  for (;;) {
    const auto frame = NextFrame(std::chrono::seconds(20));
    if (!frame) throw std::runtime_error("the namespace connect got no answer");
    if (frame->rfind("40", 0) == 0) break;
  }
}

// The read handler holds a plain pointer to this object. Closing the socket aborts the read, and
// the poll runs its handler while the members still exist.
SocketTestClient::~SocketTestClient() {
  beast::error_code ignored;
  beast::get_lowest_layer(ws_).socket().close(ignored);
  io_.restart();
  io_.poll();
}

void SocketTestClient::StartReading() {
  reading_ = true;
  ws_.async_read(buffer_, [this](beast::error_code error, std::size_t) {
    if (error) {
      closed_ = true;
      reading_ = false;
      return;
    }
    frames_.push_back(beast::buffers_to_string(buffer_.data()));
    // Beast appends to the buffer, so an unconsumed message would become the start of the next
    // one.
    buffer_.consume(buffer_.size());
    StartReading();
  });
}

bool SocketTestClient::SendFrame(const std::string& frame, std::chrono::milliseconds limit) {
  if (closed_) return false;
  // The buffer given to the write owns nothing; the handler keeps the text alive even if the wait
  // below gives up first.
  auto text = std::make_shared<std::string>(frame);
  auto outcome = std::make_shared<Outcome>();
  ws_.async_write(boost::asio::buffer(*text), [outcome, text](beast::error_code e, std::size_t) {
    outcome->error = e;
    outcome->done = true;
  });
  // After a time-out the write may still be pending, and Beast forbids a second one beside it, so
  // the client counts as closed.
  if (!RunUntil(io_, *outcome, limit) || outcome->error) {
    closed_ = true;
    return false;
  }
  return true;
}

bool SocketTestClient::Emit(const std::string& event, const nlohmann::json& args) {
  nlohmann::json packet = nlohmann::json::array({event});
  // Arguments are spread: "a" with [1,"x"] goes out as 42["a",1,"x"].
  for (const auto& arg : args) packet.push_back(arg);
  return SendFrame("42" + packet.dump());
}

std::optional<std::string> SocketTestClient::NextFrame(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  io_.restart();
  while (frames_.empty() && !closed_ && std::chrono::steady_clock::now() < deadline) {
    io_.run_one_for(TimeLeft(deadline));
  }
  if (frames_.empty()) return std::nullopt;
  std::string frame = std::move(frames_.front());
  frames_.pop_front();
  return frame;
}

std::optional<nlohmann::json> SocketTestClient::NextEvent(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = TimeLeft(deadline);
    if (left.count() <= 0) return std::nullopt;
    const auto frame = NextFrame(left);
    if (!frame) return std::nullopt;
    // Engine.IO's ping is "2" and its pong "3".
    if (*frame == "2") {
      SendFrame("3");
      continue;
    }
    if (frame->rfind("42", 0) != 0) continue;
    nlohmann::json packet = nlohmann::json::parse(frame->substr(2), nullptr, false);
    if (packet.is_array() && !packet.empty()) return packet;
  }
}

std::optional<std::string> SocketTestClient::NextMessage(const std::string& name, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = TimeLeft(deadline);
    if (left.count() <= 0) return std::nullopt;
    const auto event = NextEvent(left);
    if (!event) return std::nullopt;
    if ((*event)[0] != "message" || event->size() < 2 || (*event)[1] != name) continue;
    // A match without a text argument gives an empty string; nullopt means time-out or an ended
    // connection.
    if (event->size() < 3 || !(*event)[2].is_string()) return std::string();
    return (*event)[2].get<std::string>();
  }
}

bool SocketTestClient::WaitClosed(std::chrono::milliseconds limit) {
  // A stalled client has no read pending and would never notice the end.
  if (!reading_ && !closed_) StartReading();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  io_.restart();
  while (!closed_ && std::chrono::steady_clock::now() < deadline) {
    io_.run_one_for(TimeLeft(deadline));
    frames_.clear();
  }
  return closed_;
}

}  // namespace qylvane::testing
