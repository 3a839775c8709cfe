/*
 * Builds a durable replacement out of smaller steps that report failure as a Result.
 * ReplaceDurably writes a temporary file through WriteDurably, which sends the bytes through
 * WriteAll and flushes them, then renames it over the target and flushes the folder. The flush
 * must come before the rename, or a power cut could leave the final name on incomplete data.
 */
#include "engine/platform/durable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace engine {

Result<void> WriteAll(int fd, const char* data, std::size_t size) {
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(fd, data + written, size - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error(std::strerror(errno));
    }
    // A write may take only part: with size 10 and n = 4, the next pass sends 6 bytes from data +
    // 4.
    written += static_cast<std::size_t>(n);
  }
  return Result<void>::Success();
}

Result<void> WriteDurably(const std::filesystem::path& path, const std::string& data) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return Error(std::strerror(errno));
  Result<void> written = WriteAll(fd, data.data(), data.size());
  // The first error is the one kept, and the descriptor is closed even when the write or the flush
  // fails.
  if (written && ::fsync(fd) != 0) written = Error(std::strerror(errno));
  if (::close(fd) != 0 && written) written = Error(std::strerror(errno));
  return written;
}

void SyncDirectory(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

Result<void> ReplaceDurably(const std::filesystem::path& path, const std::string& data) {
  std::filesystem::path temp = path;
  temp += ".tmp-" + std::to_string(::getpid());
  std::error_code ec;
  if (Result<void> written = WriteDurably(temp, data); !written) {
    std::filesystem::remove(temp, ec);
    return written;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    // The error text is taken before the removal, which may change errno.
    Error error(std::strerror(errno));
    std::filesystem::remove(temp, ec);
    return error;
  }
  SyncDirectory(path.parent_path());
  return Result<void>::Success();
}

}  // namespace engine
