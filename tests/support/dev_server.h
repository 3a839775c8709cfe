// A running local game server for tests: `DevServer` starts qylvane-devserver on loopback with a fresh
// data folder and a free port, waits for its ready line, and stops it when it goes out of scope (and the
// server stops by itself when the test process dies). It offers the server's dev helpers (users,
// balances, mail, gift codes, broadcasts, the last request, the clock, transfer codes, card exchanges,
// the resource switch) as calls and plain HTTP GET, HEAD and POST for anything else. Every failure throws
// std::runtime_error carrying the server's error output, so a test that cannot reach its server fails rather than
// skips.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qylvane::testing {

// One global item id with a count (mail attachments, gift codes).
struct DevItem {
  std::string itemId;
  int num = 1;
};

struct DevUser {
  std::string id;  // the user record's `_id`, also the "user-id" header of sealed replies
  std::string token;
  std::string userId;
  std::string username;
};

struct DevUserSpec {
  std::string username;  // empty: the server picks one
  int dot = 0;
  int coin = 0;
  int userBatch = 1;
  std::vector<std::string> features;
};

struct DevMail {
  std::string title;
  std::string content;
  std::vector<DevItem> attachments;
};

struct DevBroadcast {
  std::string message;
  std::optional<std::string> startTime;  // "yyyy-MM-dd HH:mm:ss" local; default now
  std::optional<std::string> endTime;    // default an hour from now
  int interval = 0;
  bool isCountdown = false;
};

struct HttpHeader {
  std::string name;
  std::string value;
};

struct HttpReply {
  long status = 0;
  std::vector<HttpHeader> headers;  // as received, names as sent
  std::string body;

  // The first value of a header by case-insensitive name.
  std::optional<std::string> Header(const std::string& name) const;
};

// A request as the server received it (method, path, headers in order, body).
struct ReceivedRequest {
  std::string method;
  std::string path;    // without the query
  std::string target;  // as sent, query included
  std::vector<HttpHeader> headers;
  std::string body;

  std::optional<std::string> Header(const std::string& name) const;
};

// The client settings the server wrote with --client-config.
struct DevClientConfig {
  std::string serverUrl;
  std::string responseKey;
  std::string responseIv;
  std::string serverPublicKey;  // Base64 DER SubjectPublicKeyInfo
  std::string token;            // of the player account the server made on its first start
};

class DevServer {
 public:
  struct Options {
    int keyBits = 2048;
    std::vector<std::string> extraArgs;  // more command-line options, e.g. {"--response-key", "..."}
    // Served under "/resources/" (--content), and the configuration's resource address then names it.
    std::optional<std::string> contentDir;
  };

  DevServer();
  explicit DevServer(Options options);
  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:PORT", the origin the game's settings name.
  std::string Url() const;
  const std::string& DataDir() const { return dataDir_; }
  const std::string& ClientConfigPath() const { return clientConfigPath_; }
  const DevClientConfig& ClientConfig() const { return clientConfig_; }

  // Stops the server and starts it again on the same data folder, and on the same port unless another
  // program took it meanwhile (then on a new one: Url() and ClientConfig() follow).
  void Restart();
  // Stops the server (SIGTERM, waiting for it to exit) and returns its exit status (0 for a clean stop, -1
  // when it had to be killed or was not running); the destructor calls it too.
  int Stop();
  bool Running() const { return pid_ > 0; }
  // The server's process id while it runs (for tests that watch or signal the process).
  pid_t Pid() const { return pid_; }

  DevUser CreateUser(const DevUserSpec& spec = {});
  DevUser CreateUser(const std::string& username, int dot = 0, int coin = 0);
  void SetBalances(const std::string& userId, int dot, int coin);
  // Returns the new mail's id.
  std::string AddMail(const std::string& userId, const DevMail& mail);
  void AddGiftCode(const std::string& code, const std::vector<DevItem>& attachments, const std::string& title = "");
  // Returns the new broadcast's id.
  std::string AddBroadcast(const DevBroadcast& broadcast);
  // Serves `body` with `status` on a GET of `path` (a remote-configuration file under "/configs/", or
  // "/game/server_api/v1/dis"); ResetConfigFile goes back to the data folder's file or the default.
  void SetConfigFile(const std::string& path, const std::string& body, int status = 200);
  void ResetConfigFile(const std::string& path);
  // The next request of `path` (any method) is answered with `status` and `body` instead, once.
  void FailNext(const std::string& path, int status, const std::string& body = "");
  // The last request received outside /dev/; throws when there has been none.
  ReceivedRequest LastRequest();
  // The server's clock: set to a local "yyyy-MM-dd HH:mm:ss" (it then stands still), moved on (from
  // then on standing still), or back to the system time. Each returns the server's time after it.
  std::string SetClock(const std::string& localTime);
  std::string AdvanceClock(int seconds);
  std::string ResetClock();
  // While on, every game reply carries "game-resource-expired: true".
  void SetResourceExpired(bool expired);
  // A transfer code for the user's data (random unless given); returns it.
  std::string AddTransferCode(const std::string& userId, const std::string& code = "");
  // Records a card exchange between two users, as the live channel does.
  void Exchange(const std::string& userId, const std::string& otherUserId);
  // Ends every running card exchange (the server closes their sockets); returns how many there were.
  int EndExchanges();

  // POST of body to the path ("/game/purchase") with the given headers, answered whatever the status. The
  // body goes as "Content-Type: application/json" unless the headers name a Content-Type (an empty value:
  // none at all).
  HttpReply Post(const std::string& path, const std::string& body, const std::vector<HttpHeader>& headers = {});
  HttpReply Get(const std::string& path, const std::vector<HttpHeader>& headers = {});
  // A HEAD request: the reply's headers, and no body.
  HttpReply Head(const std::string& path, const std::vector<HttpHeader>& headers = {});

 private:
  void Start();
  std::string ErrorOutput() const;
  // POST of a dev helper; throws unless the status is 200.
  std::string Dev(const std::string& helper, const std::string& body);

  Options options_;
  std::string root_;
  std::string dataDir_;
  std::string clientConfigPath_;
  std::string stdoutPath_;
  std::string stderrPath_;
  DevClientConfig clientConfig_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace qylvane::testing
