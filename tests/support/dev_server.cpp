/*
 * Spawns a server process with its output sent to log files, learns its port by polling the stdout
 * log, then talks to it over HTTP with libcurl. Start fills pid_, port_ and clientConfig_, and
 * Stop reaps the process and sets pid_ back to -1. The helper calls build a JSON body and pass it
 * through Dev, Post and Transfer, while LastRequest goes through Get. Url() is built from port_,
 * so requests make sense only after a Start that succeeded. The constructor sets the paths under
 * root_ before it calls Start, and the destructor stops the server before it deletes that folder.
 */
#include "tests/support/dev_server.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

// POSIX leaves this declaration to the program. Start hands it to posix_spawn so that the server
// inherits the test's environment.
extern char** environ;

namespace qylvane::testing {

namespace {

using Json = nlohmann::json;

// Generous: a sanitizer build makes its key pair and opens its database slowly on a loaded machine.
constexpr auto kStartLimit = std::chrono::seconds(90);
// The time Stop allows between SIGTERM and SIGKILL.
constexpr auto kStopLimit = std::chrono::seconds(30);
// Start reads the port from the digits right after this text, so it must match the server's output
// character for character.
constexpr const char* kReadyLine = "qylvane-devserver listening on 127.0.0.1:";

// A file that is missing or cannot be opened reads as an empty string. Start counts on this while
// it polls, and ErrorOutput turns it into a placeholder text.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The size check comes first because this form of std::equal reads as many characters from b as a
// has. The casts are needed because tolower is undefined for negative char values.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The first match wins. A header that is present but empty returns an empty string, not nullopt,
// which is how an empty Content-Type keeps Transfer from adding its JSON default.
std::optional<std::string> FindHeader(const std::vector<HttpHeader>& headers, const std::string& name) {
  for (const auto& header : headers) {
    if (SameName(header.name, name)) return header.value;
  }
  return std::nullopt;
}

// curl may deliver a body in several pieces, without a terminating zero, so each piece is appended
// by length. Returning any other count makes curl abort the transfer.
size_t CollectBody(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// curl calls this once per header line, the status line and the closing blank line included. The
// blank line has no colon and so adds no entry.
size_t CollectHeader(char* data, size_t size, size_t count, void* target) {
  std::string line(data, size * count);
  auto* headers = static_cast<std::vector<HttpHeader>*>(target);
  // A new status line (after a 100 Continue) starts the header list again.
  if (line.rfind("HTTP/", 0) == 0) headers->clear();
  const auto colon = line.find(':');
  if (colon != std::string::npos) {
    std::string value = line.substr(colon + 1);
    const auto first = value.find_first_not_of(" \t");
    // The line still ends in CR LF. For "X-A: hi \r\n" the rest is " hi \r\n", first is 1 and last
    // is 2, so substr(1, 2) gives "hi".
    const auto last = value.find_last_not_of(" \t\r\n");
    value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
    headers->push_back({line.substr(0, colon), value});
  }
  return size * count;
}

// These deleters let unique_ptr release curl's objects on the paths that throw as well.
struct CurlFree {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// A null body makes a GET, or a HEAD with headOnly; a non-null one makes a POST, even when it is
// empty. Only a failed transfer throws: a 404 or 500 comes back as an ordinary reply for the
// caller to check.
HttpReply Transfer(const std::string& url, const std::string* body, const std::vector<HttpHeader>& headers,
                   bool headOnly = false) {
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) throw std::runtime_error("libcurl could not start");
  HttpReply reply;
  curl_slist* raw = nullptr;
  for (const auto& header : headers) {
    // An empty Content-Type sends none ("Name:" tells curl to drop its own).
    const bool drop = header.value.empty() && SameName(header.name, "Content-Type");
    raw = curl_slist_append(raw, (drop ? header.name + ":" : header.name + ": " + header.value).c_str());
  }
  // Without this curl adds its own Accept, which golden requests must not see; a body is JSON unless the
  // caller says otherwise (curl would call it a form).
  if (!FindHeader(headers, "Accept")) raw = curl_slist_append(raw, "Accept:");
  if (body != nullptr && !FindHeader(headers, "Content-Type")) {
    raw = curl_slist_append(raw, "Content-Type: application/json");
  }
  // curl keeps just the pointer to this list, so the list has to live until curl_easy_perform
  // returns.
  std::unique_ptr<curl_slist, SlistFree> list(raw);
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  // The path goes out exactly as given, dot segments included.
  curl_easy_setopt(curl.get(), CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, list.get());
  if (body != nullptr) {
    curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
    // curl does not copy these bytes; the caller's string must stay unchanged during the transfer.
    // The explicit size below keeps curl from measuring with strlen, which would cut a body at its
    // first zero byte.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body->data());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
  }
  if (headOnly) curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, CollectBody);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, CollectHeader);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &reply.headers);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 60L);
  // Keeps curl from using signals for its timeouts, which would disturb a process with several
  // threads.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  const CURLcode code = curl_easy_perform(curl.get());
  if (code != CURLE_OK) throw std::runtime_error("HTTP request to " + url + " failed: " + curl_easy_strerror(code));
  // curl writes a long through this pointer, so HttpReply::status has to be a long.
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &reply.status);
  return reply;
}

std::vector<HttpHeader> HeadersOf(const Json& array) {
  std::vector<HttpHeader> headers;
  for (const auto& item : array) headers.push_back({item.at("name"), item.at("value")});
  return headers;
}

Json ItemsJson(const std::vector<DevItem>& items) {
  // A default Json is null; starting from array() makes an empty list go out as [].
  Json array = Json::array();
  for (const auto& item : items) array.push_back({{"itemId", item.itemId}, {"num", item.num}});
  return array;
}

}  // namespace

std::optional<std::string> HttpReply::Header(const std::string& name) const { return FindHeader(headers, name); }
std::optional<std::string> ReceivedRequest::Header(const std::string& name) const { return FindHeader(headers, name); }

DevServer::DevServer() : DevServer(Options{}) {}

DevServer::DevServer(Options options) : options_(std::move(options)) {
  std::string pattern = (std::filesystem::temp_directory_path() / "qylvane-devserver-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real folder name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  root_ = pattern;
  dataDir_ = root_ + "/data";
  clientConfigPath_ = root_ + "/client.json";
  stdoutPath_ = root_ + "/stdout.log";
  stderrPath_ = root_ + "/stderr.log";
  try {
    Start();
  } catch (...) {
    // The destructor does not run when the constructor throws, so the folder is removed here. The
    // error_code form keeps a failed removal from replacing the exception being rethrown.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    throw;
  }
}

DevServer::~DevServer() {
  try {
    Stop();
  } catch (...) {
    // A destructor reports nothing; the server has been killed by then.
  }
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string DevServer::Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

// Start opens this log for appending and does not remove it, so after a Restart the text covers
// the earlier runs too.
std::string DevServer::ErrorOutput() const {
  const std::string text = ReadFile(stderrPath_);
  return text.empty() ? std::string("(no error output)") : text;
}

// port_ is 0 on the first call, which asks for a free port. On a Restart it still holds the old
// number, so the same port is requested again.
void DevServer::Start() {
  std::vector<std::string> args = {QV_DEVSERVER_PATH, "--port",     std::to_string(port_),
                                   "--data",          dataDir_,     "--client-config",
                                   clientConfigPath_, "--key-bits", std::to_string(options_.keyBits)};
  if (options_.contentDir) {
    args.push_back("--content");
    args.push_back(*options_.contentDir);
  }
  // A test that crashes takes its server with it.
  args.push_back("--parent-pid");
  args.push_back(std::to_string(::getpid()));
  args.insert(args.end(), options_.extraArgs.begin(), options_.extraArgs.end());
  // The pointers lead into the strings of args, so args must not change from here until the spawn.
  // The list has to end with a null pointer.
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // After a Restart these files still hold the previous run's text, and an old ready line or old
  // settings could be taken for the new server's.
  std::filesystem::remove(stdoutPath_);
  std::filesystem::remove(clientConfigPath_);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  pid_t pid = -1;
  // posix_spawn returns the error number itself and does not search PATH. pid_ is set only after
  // success, so Running() stays false when the spawn fails.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error(std::string("cannot start ") + QV_DEVSERVER_PATH);
  pid_ = pid;

  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  for (;;) {
    const std::string out = ReadFile(stdoutPath_);
    const auto ready = out.find(kReadyLine);
    // The newline is required because the log may be read in mid-write: "...:431" could be the
    // start of "...:43127". Once the line is complete, stoi reads 43127 and stops at the newline.
    const auto end = ready == std::string::npos ? std::string::npos : out.find('\n', ready);
    if (end != std::string::npos) {
      port_ = std::stoi(out.substr(ready + std::string(kReadyLine).size()));
      break;
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // waitpid has already reaped the process, so its id may be reused; clearing it keeps a later
      // Stop from signalling a stranger.
      pid_ = -1;
      throw std::runtime_error("qylvane-devserver ended before it was ready:\n" + ErrorOutput());
    }
    if (std::chrono::steady_clock::now() > deadline) {
      // Stopping first means the error text also holds what the server writes while it shuts down.
      Stop();
      throw std::runtime_error("qylvane-devserver was not ready in time:\n" + ErrorOutput());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The file is read once, so the server must have finished writing it before it prints the ready
  // line. With exceptions turned off, a missing or broken file gives a discarded value.
  const Json config = Json::parse(ReadFile(clientConfigPath_), nullptr, false);
  if (config.is_discarded()) throw std::runtime_error("qylvane-devserver wrote no readable client settings");
  clientConfig_ = {config.value("serverUrl", ""), config.value("responseKey", ""), config.value("responseIv", ""),
                   config.value("serverPublicKey", ""), config.value("token", "")};
}

int DevServer::Stop() {
  // This guard matters beyond repeated calls: kill with -1 would signal every process the user may
  // signal, and with 0 the test's own process group.
  if (pid_ <= 0) return -1;
  ::kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + kStopLimit;
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the server is still running.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
  // An exit with code 3 returns 3; a death by signal returns -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void DevServer::Restart() {
  Stop();
  try {
    Start();
  } catch (const std::runtime_error& e) {
    // The text comes from the server's stderr, which Start puts into its exception. Other failures
    // are passed on unchanged.
    if (std::string(e.what()).find("Address already in use") == std::string::npos) throw;
    // Start has reaped the failed process by now, so a second Start with port 0 can take whatever
    // port is free.
    port_ = 0;
    Start();
  }
}

HttpReply DevServer::Post(const std::string& path, const std::string& body, const std::vector<HttpHeader>& headers) {
  return Transfer(Url() + path, &body, headers);
}

HttpReply DevServer::Get(const std::string& path, const std::vector<HttpHeader>& headers) {
  return Transfer(Url() + path, nullptr, headers);
}

HttpReply DevServer::Head(const std::string& path, const std::vector<HttpHeader>& headers) {
  return Transfer(Url() + path, nullptr, headers, true);
}

// Statuses such as 201 or 204 throw too, so callers can parse the returned body without checking
// it.
std::string DevServer::Dev(const std::string& helper, const std::string& body) {
  const HttpReply reply = Post("/dev/" + helper, body, {{"Content-Type", "application/json"}});
  if (reply.status != 200) {
    throw std::runtime_error("dev helper " + helper + " answered " + std::to_string(reply.status) + ": " + reply.body);
  }
  return reply.body;
}

DevUser DevServer::CreateUser(const DevUserSpec& spec) {
  // Each element is a pair that begins with a string, so nlohmann builds an object here and not an
  // array.
  const Json body = {{"username", spec.username},
                     {"dot", spec.dot},
                     {"coin", spec.coin},
                     {"userBatch", spec.userBatch},
                     {"features", spec.features}};
  const Json user = Json::parse(Dev("users", body.dump()));
  // The values are matched by position, so they must keep the field order of DevUser.
  return {user.at("_id"), user.at("token"), user.at("userId"), user.at("username")};
}

DevUser DevServer::CreateUser(const std::string& username, int dot, int coin) {
  DevUserSpec spec;
  spec.username = username;
  spec.dot = dot;
  spec.coin = coin;
  return CreateUser(spec);
}

// The id is sent as "_id", the key that fills DevUser::id in CreateUser, so pass that field and
// not DevUser::userId. AddMail and AddTransferCode use the same key.
void DevServer::SetBalances(const std::string& userId, int dot, int coin) {
  Dev("balances", Json{{"_id", userId}, {"dot", dot}, {"coin", coin}}.dump());
}

std::string DevServer::AddMail(const std::string& userId, const DevMail& mail) {
  const Json body = {
      {"_id", userId}, {"title", mail.title}, {"content", mail.content}, {"attachments", ItemsJson(mail.attachments)}};
  return Json::parse(Dev("mails", body.dump())).at("mailId");
}

void DevServer::AddGiftCode(const std::string& code, const std::vector<DevItem>& attachments,
                            const std::string& title) {
  Json body = {{"code", code}, {"attachments", ItemsJson(attachments)}};
  // An empty title leaves the key out of the request altogether.
  if (!title.empty()) body["title"] = title;
  Dev("gift_codes", body.dump());
}

void DevServer::SetConfigFile(const std::string& path, const std::string& body, int status) {
  Dev("config_files", Json{{"path", path}, {"status", status}, {"body", body}}.dump());
}

// Shares its helper with SetConfigFile; the "reset" key, sent without a status or body, tells the
// two apart.
void DevServer::ResetConfigFile(const std::string& path) {
  Dev("config_files", Json{{"path", path}, {"reset", true}}.dump());
}

void DevServer::FailNext(const std::string& path, int status, const std::string& body) {
  Dev("fail_next", Json{{"path", path}, {"status", status}, {"body", body}}.dump());
}

std::string DevServer::AddBroadcast(const DevBroadcast& broadcast) {
  Json body = {
      {"message", broadcast.message}, {"interval", broadcast.interval}, {"isCountdown", broadcast.isCountdown}};
  // Unset times are omitted, not sent as null, which leaves the defaults to the server.
  if (broadcast.startTime) body["startTime"] = *broadcast.startTime;
  if (broadcast.endTime) body["endTime"] = *broadcast.endTime;
  return Json::parse(Dev("broadcasts", body.dump())).at("broadcastId");
}

// The three clock calls post to one helper and differ only in the key they send; each returns the
// "now" of the reply.
std::string DevServer::SetClock(const std::string& localTime) {
  return Json::parse(Dev("clock", Json{{"now", localTime}}.dump())).at("now");
}

std::string DevServer::AdvanceClock(int seconds) {
  return Json::parse(Dev("clock", Json{{"advanceSeconds", seconds}}.dump())).at("now");
}

std::string DevServer::ResetClock() { return Json::parse(Dev("clock", Json{{"reset", true}}.dump())).at("now"); }

void DevServer::SetResourceExpired(bool expired) { Dev("resource_expired", Json{{"expired", expired}}.dump()); }

std::string DevServer::AddTransferCode(const std::string& userId, const std::string& code) {
  Json body = {{"_id", userId}};
  if (!code.empty()) body["code"] = code;
  // The code is taken from the reply, so the caller learns it even when the server chose it.
  return Json::parse(Dev("transfer_codes", body.dump())).at("transCode");
}

void DevServer::Exchange(const std::string& userId, const std::string& otherUserId) {
  Dev("exchanges", Json{{"_id", userId}, {"with", otherUserId}}.dump());
}

int DevServer::EndExchanges() { return Json::parse(Dev("exchange_end", "{}")).at("ended"); }

ReceivedRequest DevServer::LastRequest() {
  // Dev can only POST, so this uses Get and checks the status itself.
  const HttpReply reply = Get("/dev/last_request");
  if (reply.status != 200) throw std::runtime_error("the server has received no request yet");
  const Json request = Json::parse(reply.body);
  return {request.at("method"), request.at("path"), request.at("target"), HeadersOf(request.at("headers")),
          request.at("body")};
}

}  // namespace qylvane::testing
