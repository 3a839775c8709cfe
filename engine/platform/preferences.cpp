/*
 * Keeps the entries in a map that is read from its JSON file on first access and written back
 * whole. Set and Delete mark the map dirty through Changed, which saves immediately or leaves that
 * to the hook on the pacing stage. Save clears dirty_ only after the rename, so a failed save is
 * tried again by the next change, the end of the next frame or the destructor. Load hands an
 * unusable file to MoveAside, whose failure sets blocked_ and stops further saves.
 */
#include "engine/platform/preferences.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/result.h"
#include "engine/core/runtime.h"
#include "engine/platform/durable_file.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Serialising throws on invalid UTF-8, so a trial dump is the check. Set runs it on key and value,
// since one bad string in the map would make the dump in Save throw.
bool IsValidUtf8(std::string_view text) {
  try {
    (void)nlohmann::json(text).dump();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

std::string UtcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &tm);
  return buffer;
}

}  // namespace

Preferences::Preferences() : path_(DefaultDirectory() / kFileName) {
  // Made before the store, the frame loop outlives it. The frame's changes are written before the
  // frame is presented and paced, after every part of the frame that may change an entry.
  FrameLoop& loop = *(loop_ = &Runtime::Current().Get<FrameLoop>());
  // The smallest order value asks for a place ahead of the other hooks of each stage.
  constexpr int kFirst = std::numeric_limits<int>::min();
  frameStartHook_ = loop.AddHook(
      FrameStage::Events, [this] { inFrame_ = true; }, kFirst);
  frameEndHook_ = loop.AddHook(
      FrameStage::Pacing,
      [this] {
        inFrame_ = false;
        if (dirty_) Save();
      },
      kFirst);
}

Preferences::~Preferences() {
  // The hooks capture this, so they must be gone before the object is.
  loop_->RemoveHook(frameStartHook_);
  loop_->RemoveHook(frameEndHook_);
  if (dirty_) Save();
}

fs::path Preferences::DefaultDirectory() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "qylvane";
  const char* home = std::getenv("HOME");
  // An unset or empty HOME gives .config/qylvane under the working directory.
  return fs::path(home && *home ? home : ".") / ".config" / "qylvane";
}

void Preferences::SetPath(fs::path file) {
  // Must come before path_ changes, or the old entries would be written to the new file.
  if (dirty_) Save();
  path_ = std::move(file);
  entries_.clear();
  loaded_ = false;
  dirty_ = false;
  blocked_ = false;
  lastSaveError_.clear();
}

bool Preferences::Has(std::string_view key) {
  EnsureLoaded();
  return entries_.find(key) != entries_.end();
}

std::string Preferences::Get(std::string_view key, std::string_view fallback) {
  EnsureLoaded();
  auto it = entries_.find(key);
  return it == entries_.end() ? std::string(fallback) : it->second;
}

bool Preferences::Set(std::string_view key, std::string_view value) {
  EnsureLoaded();
  if (!IsValidUtf8(key) || !IsValidUtf8(value)) {
    Log::Error("Preferences: refused an entry that is not valid UTF-8");
    return false;
  }
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    entries_.emplace(std::string(key), std::string(value));
  } else if (it->second != value) {
    it->second = std::string(value);
  } else {
    return true;
  }
  Changed();
  return true;
}

void Preferences::Delete(std::string_view key) {
  EnsureLoaded();
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  entries_.erase(it);
  Changed();
}

void Preferences::Changed() {
  dirty_ = true;
  // Outside a frame nothing else would write it: a crash after this call must not lose the change.
  if (!inFrame_) Save();
}

bool Preferences::Save() {
  // Without this, saving a store not yet read would replace its file with an empty object.
  EnsureLoaded();
  if (blocked_) {
    return SaveFailed("Preferences not saved: the unreadable file " + path_.string() +
                      " could not be moved aside and would be overwritten");
  }
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : entries_) object[key] = value;
  std::string text = object.dump(2) + "\n";

  std::error_code ec;
  fs::path dir = path_.parent_path();
  // The result is not checked here: if the folder is still missing, opening the temporary file
  // fails and that error is reported.
  if (!dir.empty()) fs::create_directories(dir, ec);
  fs::path temp = TempPath();
  if (Result<void> written = WriteDurably(temp, text); !written) {
    fs::remove(temp, ec);
    return SaveFailed("Preferences could not be saved to " + path_.string() + ": " + written.error());
  }
  if (std::rename(temp.c_str(), path_.c_str()) != 0) {
    std::string error = std::strerror(errno);
    fs::remove(temp, ec);
    return SaveFailed("Preferences could not be saved to " + path_.string() + ": " + error);
  }
  SyncDirectory(dir);
  dirty_ = false;
  // Forgetting the last error lets the same fault be logged again if it returns.
  lastSaveError_.clear();
  return true;
}

bool Preferences::SaveFailed(std::string message) {
  // Every change saves, so a lasting fault (a full disk, a blocked file) would repeat its error at
  // every change: it is logged when it first appears.
  if (message != lastSaveError_) Log::Error(message);
  lastSaveError_ = std::move(message);
  return false;
}

fs::path Preferences::TempPath() const { return TempPathOf(path_, ::getpid()); }

// For preferences.json and process 42 this gives preferences.json.tmp.42, in the same folder so
// that the rename stays within one filesystem.
fs::path Preferences::TempPathOf(const fs::path& file, long pid) {
  fs::path temp = file;
  temp += std::string(kTempInfix) + std::to_string(pid);
  return temp;
}

void Preferences::DiscardUnfinishedSaves() {
  // A temporary file is only ever a save that did not reach its rename. Another running instance's
  // save in progress is left alone; ours cannot be in progress while we load.
  std::error_code ec;
  const fs::path dir = path_.parent_path().empty() ? fs::path(".") : path_.parent_path();
  const std::string prefix = path_.filename().string() + std::string(kTempInfix);
  const long self = ::getpid();
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const std::string digits = name.substr(prefix.size());
    // The name must end in digits alone: preferences.json.tmp.42 goes on to the process check,
    // preferences.json.tmp.42a is left.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::strtol(digits.c_str(), nullptr, 10);
    // Signal 0 sends nothing and only tests for the process; EPERM means it exists under another
    // user. A file with our own id was left by an earlier process that had the same number.
    const bool running = pid > 0 && pid != self && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
    if (running) continue;
    std::error_code removed;
    if (fs::remove(it->path(), removed)) Log::Warning("Preferences: discarded the unfinished save " + name);
  }
}

void Preferences::EnsureLoaded() {
  if (loaded_) return;
  // Set before loading, so a file that failed is not read again at each access.
  loaded_ = true;
  Load();
}

void Preferences::Load() {
  std::error_code ec;
  // The file itself still holds the last completed save.
  DiscardUnfinishedSaves();

  auto status = fs::status(path_, ec);
  if (ec || status.type() == fs::file_type::not_found) return;
  if (status.type() != fs::file_type::regular) {
    MoveAside("it is not a regular file");
    return;
  }
  std::ifstream in(path_, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (!in || in.bad()) {
    MoveAside("it could not be read");
    return;
  }
  nlohmann::json parsed = nlohmann::json::parse(buffer.str(), nullptr, /*allow_exceptions=*/false);
  // With exceptions off, bad text yields a discarded value. An empty file counts as bad text too
  // and is moved aside.
  if (parsed.is_discarded() || !parsed.is_object()) {
    MoveAside("it is not a JSON object");
    return;
  }
  // Filled apart from entries_, so one non-string value leaves the store empty and not half
  // loaded.
  std::map<std::string, std::string, std::less<>> entries;
  for (const auto& [key, value] : parsed.items()) {
    if (!value.is_string()) {
      MoveAside("the value of \"" + key + "\" is not a string");
      return;
    }
    entries.emplace(key, value.get<std::string>());
  }
  entries_ = std::move(entries);
}

void Preferences::MoveAside(const std::string& reason) {
  std::error_code ec;
  fs::path aside;
  // Files set aside within the same second get -1, -2 and so on after the stamp. A dangling link
  // counts as a taken name, because symlink_status does not follow it.
  for (int n = 0; n < 1000; ++n) {
    // Appended piece by piece: prepending to a temporary string ("-" + text) trips a false overlap
    // warning of GCC 12's optimiser.
    std::string suffix = ".corrupt-";
    suffix += UtcStamp();
    if (n) {
      suffix += '-';
      suffix += std::to_string(n);
    }
    aside = path_;
    aside += suffix;
    if (!fs::exists(fs::symlink_status(aside, ec))) break;
  }
  fs::rename(path_, aside, ec);
  if (ec) {
    // The bad file is still in place; Save checks this flag before its rename would replace it.
    blocked_ = true;
    Log::Error("Preferences file " + path_.string() + " is unusable (" + reason +
               ") and could not be moved aside: " + ec.message());
    return;
  }
  Log::Error("Preferences file " + path_.string() + " is unusable (" + reason + "); kept as " + aside.string() +
             ", starting empty");
}

}  // namespace engine
