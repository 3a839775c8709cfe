// The persistent string key/value store for small local values, kept as one file in the user's config
// directory. Saves replace the file atomically, so a crash while saving leaves the last saved content;
// a file that cannot be read is moved aside (never deleted), logged, and the store starts empty.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Preferences {
 public:
  // The file name inside the config directory.
  static constexpr std::string_view kFileName = "preferences.json";

  Preferences();
  // Writes unsaved changes, so that what was set is kept when the runtime ends.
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
  bool Set(std::string_view key, std::string_view value);
  void Delete(std::string_view key);
  // Writes every entry to the file: temporary file, fsync, rename. False (and an error logged) when
  // the file could not be written; the previous file is then untouched.
  bool Save();
  bool HasUnsavedChanges() const { return dirty_; }

 private:
  void EnsureLoaded();
  void Load();
  void MoveAside(const std::string& reason);
  std::filesystem::path TempPath() const;

  std::filesystem::path path_;
  std::map<std::string, std::string, std::less<>> entries_;
  bool loaded_ = false;
  bool dirty_ = false;
  // Set when a broken file could not be moved aside; saving would overwrite it, so saves are refused.
  bool blocked_ = false;
};

}  // namespace engine
