// Links: engine
// A content catalogue (catalog.json) through the catalogue load, and the loads, size queries and
// lookups it then serves, over a small content directory made once per process: a text file, a text
// file in a sub-folder, a link that leads outside, and a file beside the directory that must stay out of
// reach. Besides crashes, it checks what the API promises: parsing is repeatable, every served entry
// has a key that can be looked up and a file inside the directory, rejected keys are never found,
// every load completes (through the queue) with a result or a reason, and nothing outside is read.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_provider.h"
#include "engine/assets/catalogue_provider.h"
#include "engine/assets/content_catalogue.h"
#include "engine/assets/text_asset.h"
#include "engine/core/runtime.h"
#include "support/fuzz_input.h"

namespace qylvane::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSecret = "OUTSIDE-THE-CONTENT-DIRECTORY";
// Loads and queries are capped so that a catalogue of many entries stays inside the time limit.
constexpr size_t kMaxLoads = 12;

void WriteFile(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The folder that holds the content directory and the file beside it; removed when the process ends.
class Sandbox {
 public:
  Sandbox() : root_(fs::temp_directory_path() / ("qv-fuzz-catalogue-" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    WriteFile(root_ / "secret.txt", kSecret);
    WriteFile(content() / "plain.txt", "plain");
    WriteFile(content() / "charts/intro.json", "{\"bPM\": 120}");
    fs::create_symlink(root_ / "secret.txt", content() / "link.txt");
  }
  ~Sandbox() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path content() const { return root_ / "content"; }

 private:
  fs::path root_;
};

const Sandbox& TheSandbox() {
  static const Sandbox sandbox;
  return sandbox;
}

void CheckCatalogue(const engine::ContentCatalogue& catalogue) {
  for (const engine::CatalogueEntry& entry : catalogue.entries()) {
    FUZZ_CHECK(engine::IsValidAssetKey(entry.key));
    FUZZ_CHECK(catalogue.Find(entry.key) == &entry);
    FUZZ_CHECK(catalogue.RejectionOf(entry.key) == nullptr);
    FUZZ_CHECK(!entry.type.empty() && entry.size >= 0);
    FUZZ_CHECK(entry.file.empty() ? entry.type == "template"
                                  : engine::ContentCatalogue::IsSafeRelativePath(entry.file));
    auto named = catalogue.KeyOrGroup(entry.key);
    FUZZ_CHECK(std::find(named.begin(), named.end(), &entry) != named.end());
  }
  for (const auto& [key, reason] : catalogue.rejected()) {
    FUZZ_CHECK(catalogue.Find(key) == nullptr && !reason.empty());
  }
}

void CheckLoads(engine::Runtime& runtime, engine::CatalogueProvider& provider) {
  const auto& entries = provider.catalogue().entries();
  std::vector<std::string> keys;
  std::vector<std::string> groups;
  for (size_t i = 0; i < entries.size() && i < kMaxLoads; ++i) {
    keys.push_back(entries[i].key);
    groups.push_back(entries[i].group);
  }
  for (const auto& [key, reason] : provider.catalogue().rejected()) {
    if (keys.size() >= 2 * kMaxLoads) break;
    keys.push_back(key);
  }

  std::vector<engine::AssetHandle<engine::TextAsset>> loads;
  std::vector<engine::AsyncHandle<std::int64_t>> sizes;
  for (const std::string& key : keys) {
    loads.push_back(provider.LoadAsset<engine::TextAsset>(key));
    sizes.push_back(provider.GetDownloadSize(key));
  }
  for (const std::string& group : groups) sizes.push_back(provider.GetDownloadSize(group));
  for (const auto& load : loads) FUZZ_CHECK(!load.IsDone());
  runtime.mainThread().Drain();

  for (size_t i = 0; i < loads.size(); ++i) {
    const auto& load = loads[i];
    FUZZ_CHECK(load.IsDone());
    if (load.Status() == engine::AsyncStatus::Succeeded) {
      const engine::CatalogueEntry* entry = provider.catalogue().Find(keys[i]);
      FUZZ_CHECK(entry != nullptr && entry->type == "text");
      auto asset = load.Result();
      FUZZ_CHECK(asset != nullptr && asset->name == keys[i]);
      FUZZ_CHECK(asset->bytes != kSecret);
    } else {
      FUZZ_CHECK(load.Status() == engine::AsyncStatus::Failed && !load.Error().empty());
    }
  }
  for (size_t i = 0; i < sizes.size(); ++i) {
    FUZZ_CHECK(sizes[i].IsDone());
    // Local content has nothing left to download.
    if (sizes[i].Status() == engine::AsyncStatus::Succeeded) FUZZ_CHECK(sizes[i].Result() == 0);
  }
  for (auto& load : loads) load.Release();
  runtime.mainThread().Drain();
}

}  // namespace
}  // namespace qylvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qylvane::fuzz;

  std::string_view text(reinterpret_cast<const char*>(data), size);
  const Sandbox& sandbox = TheSandbox();

  engine::Runtime runtime;
  runtime.log().SetStderr(false);

  auto parsed = engine::ContentCatalogue::Parse(text);
  auto again = engine::ContentCatalogue::Parse(text);
  FUZZ_CHECK(parsed.ok() == again.ok());
  if (!parsed) {
    FUZZ_CHECK(!parsed.error().empty() && parsed.error() == again.error());
  } else {
    FUZZ_CHECK(parsed->entries().size() == again->entries().size());
    CheckCatalogue(*parsed);
  }

  WriteFile(sandbox.content() / engine::CatalogueProvider::kCatalogueFile, text);
  auto opened = engine::CatalogueProvider::Open(sandbox.content());
  FUZZ_CHECK(opened.ok() == parsed.ok());
  if (opened) CheckLoads(runtime, **opened);
  return 0;
}
