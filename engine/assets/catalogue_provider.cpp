/*
 * Takes an asset key through lookup, byte fetch and decoding, where a failure at any step ends the
 * operation with an error that names the key. StartLoad posts the work and Load finds the entry
 * and the loader for its type. FetchBytes, which a derived class may replace, gets the bytes, and
 * Decode runs the loader and settles the operation. Lookups run inside the posted work, so they
 * see the catalogue and loaders held then, not those at the time of the call.
 */
#include "engine/assets/catalogue_provider.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/assets/standard_loaders.h"
#include "engine/core/log.h"
#include "engine/core/logged_call.h"
#include "engine/video/video_clip_loader.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// True when `path` (made absolute, symbolic links resolved) lies under `root`.
bool IsInside(const fs::path& root, const fs::path& path) {
  std::error_code ec;
  // Both sides are resolved, so a root that is itself reached through a link still compares equal
  // to the start of its files' paths. The weak form also accepts a path whose last parts do not
  // exist.
  fs::path canonicalRoot = fs::weakly_canonical(root, ec);
  if (ec) return false;
  fs::path canonicalPath = fs::weakly_canonical(path, ec);
  if (ec) return false;
  auto rootIt = canonicalRoot.begin();
  auto pathIt = canonicalPath.begin();
  // Whole components are compared, not text: under the root /data/a, the path /data/ab/x fails at
  // `ab`, though its text begins with the root's.
  for (; rootIt != canonicalRoot.end(); ++rootIt, ++pathIt) {
    if (rootIt->empty()) continue;  // the trailing empty part of a path ending in '/'
    if (pathIt == canonicalPath.end() || *rootIt != *pathIt) return false;
  }
  // The root itself has no component left at this point and does not count as inside.
  return pathIt != canonicalPath.end();
}

}  // namespace

Result<std::unique_ptr<CatalogueProvider>> CatalogueProvider::Open(const fs::path& directory) {
  const fs::path file = directory / kCatalogueFile;
  std::ifstream in(file, std::ios::binary);
  if (!in) return Error("Content catalogue " + file.string() + " cannot be read");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Error("Content catalogue " + file.string() + " cannot be read");

  auto parsed = ContentCatalogue::Parse(text);
  if (!parsed) return Error("Content catalogue " + file.string() + " is malformed: " + parsed.error());
  ContentCatalogue& catalogue = *parsed;
  // A rejected entry does not stop the catalogue from opening. Its reason is kept and comes back
  // in the error of a load that asks for its key.
  for (const auto& [key, reason] : catalogue.rejected()) {
    Log::Error("Content catalogue entry `" + key + "` is rejected: " + reason);
  }
  // The catalogue is moved out of the parse result here, so whatever reads it through the
  // reference has to come before.
  return std::make_unique<CatalogueProvider>(directory, std::move(catalogue));
}

CatalogueProvider::CatalogueProvider(fs::path directory, ContentCatalogue catalogue)
    : directory_(std::move(directory)), catalogue_(std::move(catalogue)) {
  // The names are matched against the entry's type text exactly. "template", the one type the
  // parser accepts without a file, has no loader here, so loading such an entry fails until one is
  // registered.
  loaders_["text"] = LoadTextAsset;
  loaders_["sprite"] = LoadSpriteAsset;
  loaders_["cueSheet"] = LoadCueSheetAsset;
  loaders_["video"] = LoadVideoClipAsset;
}

void CatalogueProvider::RegisterLoader(const std::string& type, AssetLoader loader) {
  // A load whose bytes are being fetched holds its own copy of the old loader; one that has not
  // yet reached its lookup gets the new one.
  loaders_[type] = std::move(loader);
}

std::shared_ptr<AsyncOperation> CatalogueProvider::StartLoad(const std::string& key, std::type_index type) {
  auto operation = std::make_shared<AsyncOperation>(key);
  PostWork(operation, [this, type](AsyncOperation& op) { Load(op, type); });
  return operation;
}

namespace {

// Logs before the text is moved into the operation. Loads that were released or lost their
// provider call Fail directly and so leave no warning.
void FailLoad(AsyncOperation& operation, std::string error) {
  Log::Warning("Asset load failed: " + error);
  operation.Fail(std::move(error));
}

}  // namespace

void CatalogueProvider::Load(AsyncOperation& operation, std::type_index type) {
  const std::string& key = operation.key();
  // A load nobody waits for any more skips the file read and the decoding, but is still failed so
  // that it does not stay pending.
  if (operation.released()) {
    operation.Fail("The load of `" + key + "` was released before it ran");
    return;
  }
  const CatalogueEntry* found = catalogue_.Find(key);
  // Find gives null for an unknown and for a rejected key alike; RejectionOf tells the two apart
  // for the message.
  if (!found) {
    const std::string* rejection = catalogue_.RejectionOf(key);
    FailLoad(operation, rejection ? "Asset `" + key + "` is rejected: " + *rejection
                                  : "Asset `" + key + "` is not in the catalogue");
    return;
  }
  auto loader = loaders_.find(found->type);
  // A type registered with an empty loader is treated like one that was never registered, so
  // Decode is not handed an empty one.
  if (loader == loaders_.end() || !loader->second) {
    FailLoad(operation, "Asset `" + key + "` has the type `" + found->type + "`, which has no loader");
    return;
  }
  // An entry without a file has nothing to fetch, so its loader runs at once on empty bytes.
  if (found->file.empty()) {
    Decode(operation, *found, loader->second, {}, type);
    return;
  }
  // Copies: the catalogue may be replaced while the bytes are on their way.
  FetchBytes(*found, [alive = AliveToken(), operation = operation.shared_from_this(), entry = *found,
                      loader = loader->second, type](Result<std::vector<unsigned char>> bytes) {
    // This test comes first because the callback may run after the provider is gone. It captures
    // no `this`, and Decode is static, so the provider is not touched; the operation is kept alive
    // by its shared pointer and still gets an answer.
    if (alive.expired()) {
      operation->Fail("The asset provider of `" + operation->key() + "` was shut down");
    } else if (operation->released()) {
      operation->Fail("The load of `" + operation->key() + "` was released before its bytes came");
    } else if (!bytes) {
      FailLoad(*operation, bytes.error());
    } else {
      Decode(*operation, entry, loader, std::move(bytes).value(), type);
    }
  });
}

// Calls `ready` before returning, so a local load is read, decoded and finished within one piece
// of posted work.
void CatalogueProvider::FetchBytes(const CatalogueEntry& entry, BytesReady ready) { ready(ReadEntryFile(entry)); }

void CatalogueProvider::Decode(AsyncOperation& operation, const CatalogueEntry& entry, const AssetLoader& loader,
                               std::vector<unsigned char> bytes, std::type_index type) {
  const std::string& key = operation.key();
  AssetSource source{entry.key, entry.type, entry.file, std::move(bytes)};
  Result<AnyAsset> result = Error("Asset `" + key + "` loaded nothing");
  // An exception from a loader becomes an ordinary load error instead of unwinding through the
  // caller of the bytes callback. The catch-all also covers types not derived from std::exception.
  try {
    result = loader(source);
  } catch (...) {
    result = Error("The loader of `" + key + "` failed: " + CurrentExceptionMessage());
  }
  // A loader can report success and still hand over an empty asset. That case has no error text of
  // its own, so error() is read only when the result failed.
  if (!result.ok() || !result->HasValue()) {
    FailLoad(operation, result.ok() ? "Asset `" + key + "` loaded nothing" : result.error());
    return;
  }
  FinishLoad(operation, std::move(result), type, entry.type);
  // FinishLoad can itself fail the operation, so the status is read afterwards to log that failure
  // as FailLoad would.
  if (operation.status() == AsyncStatus::Failed) Log::Warning("Asset load failed: " + operation.error());
}

Result<std::vector<unsigned char>> CatalogueProvider::ReadEntryFile(const CatalogueEntry& entry) const {
  // The hook may rewrite the id; what it returns is held to the same rule as the catalogue's own file.
  const std::string internalId = TransformInternalId(entry.file);
  if (!ContentCatalogue::IsSafeRelativePath(internalId)) {
    return Error("Asset `" + entry.key + "` resolves to `" + internalId + "`, which is outside the content directory");
  }
  const fs::path path = directory_ / internalId;
  // The text check above stops `../x`, but `art/a.png` passes it even when `art` is a symbolic
  // link to another place; only resolving the links shows that.
  if (!IsInside(directory_, path)) {
    return Error("Asset `" + entry.key + "` resolves to `" + internalId +
                 "`, which leads outside the content directory");
  }
  std::error_code ec;
  // With the error code overload a missing file, a directory and a failed query all end in this
  // error, without an exception.
  if (!fs::is_regular_file(path, ec))
    return Error("The file `" + internalId + "` of asset `" + entry.key + "` is missing");
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) return Error("The file `" + internalId + "` of asset `" + entry.key + "` cannot be read");
  return bytes;
}

AsyncHandle<std::int64_t> CatalogueProvider::GetDownloadSize(const std::string& keyOrGroup) {
  auto operation = std::make_shared<AsyncOperation>(keyOrGroup);
  PostWork(operation, [this](AsyncOperation& op) {
    auto entries = catalogue_.KeyOrGroup(op.key());
    if (entries.empty()) {
      // An unknown name fails instead of reporting 0, so a mistyped group is not mistaken for one
      // that is already present.
      op.Fail("No catalogue entry or group is named `" + op.key() + "`");
      return;
    }
    // Local files are at hand: nothing is due.
    op.Succeed(std::int64_t{0});
  });
  return AsyncHandle<std::int64_t>(operation);
}

AsyncHandle<bool> CatalogueProvider::DownloadDependencies(const std::string& keyOrGroup) {
  auto operation = std::make_shared<AsyncOperation>(keyOrGroup);
  PostWork(operation, [this](AsyncOperation& op) {
    if (catalogue_.KeyOrGroup(op.key()).empty()) {
      op.Fail("No catalogue entry or group is named `" + op.key() + "`");
    } else {
      op.Succeed(true);
    }
  });
  return AsyncHandle<bool>(operation);
}

AsyncHandle<bool> CatalogueProvider::ClearDependencyCache(const std::string& key) {
  auto operation = std::make_shared<AsyncOperation>(key);
  // Local content is the source itself, not a downloaded copy: there is nothing to remove.
  PostWork(operation, [](AsyncOperation& op) { op.Succeed(true); });
  return AsyncHandle<bool>(operation);
}

}  // namespace engine
