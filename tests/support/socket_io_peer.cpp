/*
 * Runs the Node server as a child process with its standard input and output on two pipes, and
 * talks to it in lines of JSON. The constructor returns only once a "listening" report has given
 * the port, so a finished peer can be connected to at once. Later reports come in only through
 * Poll: Count and Last search what is already gathered and never read the pipe.
 */
#include "tests/support/socket_io_peer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

// POSIX leaves this declaration to the program.
extern char** environ;

namespace qylvane::testing {

namespace {

// posix_spawn does not search PATH as posix_spawnp does, so the full path is found here; the first
// executable match wins.
std::string FindNode() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/usr/local/bin";
  size_t start = 0;
  // The bound is inclusive so that the entry after the last colon is tried too: for "/a:/b" start
  // goes 0, 3, then 6, past the size of 5.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / "node";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  throw std::runtime_error("SocketIOPeer: node is not installed (./qv deps installs it)");
}

}  // namespace

SocketIOPeer::SocketIOPeer(int pingIntervalMs) {
  const std::filesystem::path dir = QV_SOCKETIO_DIR;
  if (!std::filesystem::exists(dir / "node_modules" / "socket.io" / "package.json")) {
    throw std::runtime_error("SocketIOPeer: the socket.io package is not installed in " + dir.string() +
                             " (./qv deps runs npm ci there)");
  }
  std::string node = FindNode();
  int in[2];
  int out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("SocketIOPeer: pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // The child must not keep the write end of its own input, or it would never see that input end.
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string script = (dir / "server.js").string();
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back("PING_INTERVAL_MS=" + std::to_string(pingIntervalMs));
  // Pointers are taken only once env is complete, since a later push_back could move the strings.
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {node.data(), script.data(), nullptr};
  int spawned = posix_spawn(&pid_, node.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  toServer_ = in[1];
  fromServer_ = out[0];
  if (spawned != 0) {
    pid_ = -1;
    throw std::runtime_error("SocketIOPeer: node could not be started");
  }
  ::fcntl(fromServer_, F_SETFL, ::fcntl(fromServer_, F_GETFL) | O_NONBLOCK);
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Count("listening") == 0) {
    if (std::chrono::steady_clock::now() > giveUp) throw std::runtime_error("SocketIOPeer: the server did not start");
    int status = 0;
    // Notices a server that died early without waiting out the twenty seconds.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("SocketIOPeer: the server exited before listening");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Poll();
  }
  port_ = Last("listening")["listening"].get<int>();
}

SocketIOPeer::~SocketIOPeer() {
  if (toServer_ >= 0) ::close(toServer_);  // the server exits at the end of its input
  if (pid_ > 0) {
    int status = 0;
    // At most 200 waits of 10 ms, about two seconds, for the server to leave by itself.
    for (int i = 0; i < 200 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // If the loop already reaped the child, this gives -1 and not 0, so only a process still
    // running is killed.
    if (::waitpid(pid_, &status, WNOHANG) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
  }
  if (fromServer_ >= 0) ::close(fromServer_);
}

std::string SocketIOPeer::Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

void SocketIOPeer::Emit(const std::string& event, const nlohmann::json& args) {
  Command({{"emit", event}, {"args", args}});
}

void SocketIOPeer::CloseAll() { Command({{"close", true}}); }

void SocketIOPeer::Command(const nlohmann::json& command) {
  std::string line = command.dump() + "\n";
  size_t sent = 0;
  // A write may take only part of the line; the next one goes on from there.
  while (sent < line.size()) {
    ssize_t n = ::write(toServer_, line.data() + sent, line.size() - sent);
    if (n <= 0) throw std::runtime_error("SocketIOPeer: the server took no command");
    sent += static_cast<size_t>(n);
  }
}

void SocketIOPeer::Poll() {
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fromServer_, buffer, sizeof buffer);
    // The pipe does not block: -1 when it is empty and 0 at its end both stop the reading.
    if (n <= 0) break;
    partial_.append(buffer, static_cast<size_t>(n));
  }
  size_t newline;
  // A tail without its newline stays in partial_ until a later Poll completes it.
  while ((newline = partial_.find('\n')) != std::string::npos) {
    std::string line = partial_.substr(0, newline);
    partial_.erase(0, newline + 1);
    // Exceptions are off, so a line that is not JSON is dropped.
    nlohmann::json report = nlohmann::json::parse(line, nullptr, false);
    if (!report.is_discarded()) reports_.push_back(std::move(report));
  }
}

int SocketIOPeer::Count(const std::string& key) const {
  int n = 0;
  for (const auto& r : reports_) n += r.contains(key) ? 1 : 0;
  return n;
}

nlohmann::json SocketIOPeer::Last(const std::string& key) const {
  for (auto it = reports_.rbegin(); it != reports_.rend(); ++it) {
    if (it->contains(key)) return *it;
  }
  return nullptr;
}

}  // namespace qylvane::testing
