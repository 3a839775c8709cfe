/*
 * Creates the token store on first use, moves a token out of the preferences into it, and reads or
 * replaces the token file. The store and the flag for the move sit in one runtime service, so
 * `Current` and `Install` work on the same state. A write goes to a neighbouring file that is then
 * renamed over the old one, so a write that fails before that leaves the old token in place.
 */
#include "online/account/access_token_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/preferences.h"

namespace qylvane::account {

namespace {

constexpr const char* kPreferencesKey = "AccessToken";

struct TokenStoreService {
  std::unique_ptr<AccessTokenStore> store;
  bool migrated = false;
};

}  // namespace

AccessTokenStore& AccessTokenStore::Current() {
  TokenStoreService& service = engine::Runtime::Current().Get<TokenStoreService>();
  engine::Preferences& preferences = engine::Runtime::Current().Get<engine::Preferences>();
  if (!service.store) {
    // Beside the preferences file, in the user's config directory.
    std::filesystem::path dir =
        preferences.Path().empty() ? engine::Preferences::DefaultDirectory() : preferences.Path().parent_path();
    service.store = std::make_unique<FileAccessTokenStore>(dir / FileAccessTokenStore::kFileName);
  }
  if (!service.migrated) {
    // Set before the attempt, so a failed write is not repeated with this store; the plain copy
    // then stays in the preferences.
    service.migrated = true;
    if (preferences.Has(kPreferencesKey)) {
      const std::string token = preferences.Get(kPreferencesKey);
      // The plain copy goes only once the protected one is safe.
      if (token.empty() || service.store->Set(token)) preferences.Delete(kPreferencesKey);
    }
  }
  return *service.store;
}

void AccessTokenStore::Install(std::unique_ptr<AccessTokenStore> store) {
  TokenStoreService& service = engine::Runtime::Current().Get<TokenStoreService>();
  // Destroys the former store, so a reference taken from `Current` earlier no longer holds.
  service.store = std::move(store);
  service.migrated = false;
}

// A file that cannot be opened gives no value, while an empty one gives an empty string.
std::optional<std::string> FileAccessTokenStore::Get() {
  std::ifstream in(file_, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

engine::Result<void> FileAccessTokenStore::Set(const std::string& token) {
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  const std::filesystem::path temp = file_.string() + ".new";
  ::unlink(temp.c_str());
  // `O_EXCL` refuses an existing name, so the 0600 mode goes to a file created here, not to a
  // leftover with other rights.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return engine::Error("cannot write the token store: " + std::string(std::strerror(errno)));
  size_t written = 0;
  while (written < token.size()) {
    // One call may take only part of the token, and an interrupted call is repeated.
    const ssize_t n = ::write(fd, token.data() + written, token.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  // Synced before the rename, so the data is on disk when the new file takes over the name.
  const bool ok = written == token.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(temp.c_str(), file_.c_str()) != 0) {
    ::unlink(temp.c_str());
    return engine::Error("cannot write the token store");
  }
  return {};
}

void FileAccessTokenStore::Delete() {
  std::error_code ec;
  std::filesystem::remove(file_, ec);
}

}  // namespace qylvane::account
