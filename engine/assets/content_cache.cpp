/*
 * Stores files under their own SHA-256, so the name serves both to find a file and to check its
 * content. FilePath and PartialPath turn a digest into a path and give an empty path for a
 * malformed one, which the other methods test for or read as an absent file. Bytes gathered at the
 * partial path become a finished file through Commit, and Read hashes them again before handing
 * them out.
 */
#include "engine/assets/content_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/log.h"
#include "engine/crypto/sha256.h"
#include "engine/platform/durable_file.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFiles = "files";
constexpr const char* kPartial = "partial";

// Gives -1 for whatever is not a regular file with a known size, which keeps an absent file apart
// from an empty one of size 0.
std::int64_t SizeOf(const fs::path& path) {
  std::error_code ec;
  if (path.empty() || !fs::is_regular_file(path, ec)) return -1;
  const auto size = fs::file_size(path, ec);
  return ec ? -1 : static_cast<std::int64_t>(size);
}

}  // namespace

Result<ContentCache> ContentCache::Open(const fs::path& root) {
  std::error_code ec;
  // Both folders share one root because Commit renames from one to the other, and a rename works
  // only within one file system.
  for (const char* folder : {kFiles, kPartial}) {
    fs::create_directories(root / folder, ec);
    if (ec) return Error("The content cache " + (root / folder).string() + " cannot be made: " + ec.message());
  }
  return ContentCache(root);
}

fs::path ContentCache::FilePath(const std::string& sha256) const {
  return Sha256::IsHex(sha256) ? root_ / kFiles / sha256 : fs::path();
}

fs::path ContentCache::PartialPath(const std::string& sha256) const {
  return Sha256::IsHex(sha256) ? root_ / kPartial / sha256 : fs::path();
}

// An absent file or malformed digest gives -1, which matches no catalogue size, since those are 0
// or more.
bool ContentCache::Has(const std::string& sha256, std::int64_t size) const { return SizeOf(FilePath(sha256)) == size; }

Result<std::vector<unsigned char>> ContentCache::Read(const std::string& sha256, std::int64_t size) {
  const fs::path path = FilePath(sha256);
  if (path.empty()) return Error("`" + sha256 + "` is not a SHA-256");
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error("The cached file " + sha256 + " is missing");
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Error("The cached file " + sha256 + " cannot be read");
  // The size is compared first, so a file of the wrong length is refused without being hashed.
  // Remove also deletes a partial file of the same digest, so the next download starts from its
  // first byte.
  if (static_cast<std::int64_t>(bytes.size()) != size || Sha256::HexOf(bytes) != sha256) {
    Log::Warning("The cached file " + sha256 + " does not match its catalogue entry; it is fetched again");
    Remove(sha256);
    return Error("The cached file " + sha256 + " does not match its hash");
  }
  return bytes;
}

std::int64_t ContentCache::PartialSize(const std::string& sha256) const {
  return std::max<std::int64_t>(0, SizeOf(PartialPath(sha256)));
}

// The content is not hashed here: the caller must have checked the partial file against its digest
// first.
Result<void> ContentCache::Commit(const std::string& sha256) {
  const fs::path partial = PartialPath(sha256), final = FilePath(sha256);
  if (partial.empty()) return Error("`" + sha256 + "` is not a SHA-256");
  const int fd = ::open(partial.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Error("The download of " + sha256 + " cannot be opened: " + std::strerror(errno));
  // The flush has to come before the rename; the other way round, a crash could leave the final
  // name on a file whose data never reached the disk.
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!synced) return Error("The download of " + sha256 + " cannot be flushed: " + std::strerror(errno));
  if (std::rename(partial.c_str(), final.c_str()) != 0) {
    return Error("The download of " + sha256 + " cannot be put in place: " + std::strerror(errno));
  }
  // The rename adds a name to one folder and takes it from the other, so both are flushed.
  SyncDirectory(final.parent_path());
  SyncDirectory(partial.parent_path());
  return Result<void>::Success();
}

void ContentCache::Remove(const std::string& sha256) {
  std::error_code ec;
  // A file that is already gone is no error, and a malformed digest removes nothing.
  if (const fs::path file = FilePath(sha256); !file.empty()) fs::remove(file, ec);
  if (const fs::path partial = PartialPath(sha256); !partial.empty()) fs::remove(partial, ec);
}

std::optional<std::string> ContentCache::ReadCatalogue() const {
  std::ifstream in(root_ / kCatalogueFile, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

Result<void> ContentCache::WriteCatalogue(const std::string& text) {
  return ReplaceDurably(root_ / kCatalogueFile, text);
}

}  // namespace engine
