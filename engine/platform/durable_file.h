// Writes that survive a crash or a power cut: whole writes to a file descriptor, a file forced to
// disk, a folder's entries forced to disk after a rename, and the replacement of a file by a new one
// that leaves either the old file or the new one.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/core/result.h"

namespace engine {

// All of `size` bytes, retrying short writes and interruptions; the error is the system's text.
Result<void> WriteAll(int fd, const char* data, std::size_t size);
// Writes all of `data` to a new file at `path` and forces it to disk.
Result<void> WriteDurably(const std::filesystem::path& path, const std::string& data);
// Makes a completed rename in `folder` durable; a failure here is not reported.
void SyncDirectory(const std::filesystem::path& folder);
// A temporary file beside `path`, written durably, renamed over `path`, the folder synced.
Result<void> ReplaceDurably(const std::filesystem::path& path, const std::string& data);

}  // namespace engine
