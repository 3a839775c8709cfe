// The persistent string key/value store for small local values, kept as one file in the user's config
// directory. Every change is written through, replacing the file atomically (a save costs milliseconds,
// most of it the disk's flush): at once outside a frame, and at the end of the frame for changes made
// in one, so that a frame that changes many entries writes the file once. A crash or a kill after that
// leaves the last change made; a file that cannot be read is moved aside (never deleted), logged, and
// the store starts empty.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class FrameLoop;

class Preferences {
 public:
  // The file name inside the config directory.
  static constexpr std::string_view kFileName = "preferences.json";
  // A save is written to the file's name + this + the process id, then renamed over the file, so that
  // two running instances never write into one temporary file.
  static constexpr std::string_view kTempInfix = ".tmp.";
  static std::filesystem::path TempPathOf(const std::filesystem::path& file, long pid);

  Preferences();
  // Writes changes whose save failed, one last try.
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // $XDG_CONFIG_HOME/qylvane, or ~/.config/qylvane when that is unset or not absolute.
  static std::filesystem::path DefaultDirectory();

  // Points the store at another file (tests use a temporary directory). Unsaved changes to the old
  // file are saved first; the new file is read on the next access.
  void SetPath(std::filesystem::path file);
  const std::filesystem::path& Path() const { return path_; }

  bool Has(std::string_view key);
  std::string Get(std::string_view key, std::string_view fallback = {});
  // Keys and values must be valid UTF-8; anything else is refused with an error (returns false).
  // A change is saved at once, or at the end of the frame it is made in (an unchanged value writes
  // nothing); when that save fails, the error is logged, the change stays in memory and goes to disk
  // with the next save that succeeds.
  bool Set(std::string_view key, std::string_view value);
  void Delete(std::string_view key);
  // Writes every entry to the file: temporary file, fsync, rename. False (and an error logged) when
  // the file could not be written; the previous file is then untouched.
  bool Save();
  // A change waits for the end of its frame, or its save failed and it waits for the next one.
  bool HasUnsavedChanges() const { return dirty_; }

 private:
  // Writes a change now, or leaves it to the end of the frame while one runs.
  void Changed();
  void EnsureLoaded();
  void Load();
  void MoveAside(const std::string& reason);
  std::filesystem::path TempPath() const;
  // Removes the temporary files of saves that never reached their rename: this process's, and those of
  // processes no longer running.
  void DiscardUnfinishedSaves();
  // Logs a failed save (a repeat of the last failure only once) and returns false.
  bool SaveFailed(std::string message);

  std::filesystem::path path_;
  std::map<std::string, std::string, std::less<>> entries_;
  bool loaded_ = false;
  bool dirty_ = false;
  // Set when a broken file could not be moved aside; saving would overwrite it, so saves are refused.
  bool blocked_ = false;
  // The error of the last save when it failed; empty after a save that succeeded.
  std::string lastSaveError_;
  // Between the first hook of a frame and its pacing, when the frame's changes are written.
  bool inFrame_ = false;
  FrameLoop* loop_ = nullptr;
  uint64_t frameStartHook_ = 0;
  uint64_t frameEndHook_ = 0;
};

}  // namespace engine
