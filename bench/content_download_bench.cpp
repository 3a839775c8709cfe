// A 50 MB content download from the local game server on loopback: ten 5 MB files of one group,
// streamed into a fresh content cache, hashed on the way, flushed to disk and checked against the
// catalogue before they take their names (ContentDownload), frames stepped back to back as a loading
// screen would; beside it `curl` fetching the same files over one connection onto the same disk, in the
// same run: as it is (CurlDownload/0, the goal's reference) and followed by a flush of its files to
// disk (CurlDownload/1, the durable reference, since the cache flushes every file before it names it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/remote_content_provider.h"
#include "engine/crypto/sha256.h"
#include "engine/testing/test_world.h"
#include "tests/support/dev_server.h"

namespace qylvane::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 10;
constexpr std::size_t kFileBytes = 5 * 1024 * 1024;
constexpr const char* kGroup = "bench";

// The served folder and its server, made once for both figures.
class Served {
 public:
  static Served& Get() {
    static Served served;
    return served;
  }

  std::string ResourceUrl() const { return server_->Url() + "/resources/"; }
  const fs::path& root() const { return root_; }
  const std::vector<std::string>& files() const { return files_; }

 private:
  Served() {
    root_ = fs::temp_directory_path() / ("qv_content_bench_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "content" / "music");
    nlohmann::json entries = nlohmann::json::array();
    std::uint32_t x = 12345;
    for (int i = 0; i < kFiles; ++i) {
      std::string bytes(kFileBytes, '\0');
      for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xFF);
      }
      const std::string file = "music/song" + std::to_string(i) + ".ogg";
      std::ofstream(root_ / "content" / file, std::ios::binary) << bytes;
      entries.push_back({{"key", "music.song" + std::to_string(i)},
                         {"type", "cueSheet"},
                         {"file", file},
                         {"group", kGroup},
                         {"size", bytes.size()},
                         {"sha256", engine::Sha256::HexOf(engine::AsBytes(bytes))}});
      files_.push_back(file);
    }
    const std::string catalogue = nlohmann::json{{"entries", entries}}.dump();
    std::ofstream(root_ / "content" / "catalog.json", std::ios::binary) << catalogue;
    std::ofstream(root_ / "content" / "catalog.hash") << engine::Sha256::HexOf(engine::AsBytes(catalogue)) << "\n";
    testing::DevServer::Options options;
    options.contentDir = (root_ / "content").string();
    server_ = std::make_unique<testing::DevServer>(options);
  }
  ~Served() {
    server_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  fs::path root_;
  std::vector<std::string> files_;
  std::unique_ptr<testing::DevServer> server_;
};

template <class Handle>
void Pump(engine::testing::TestWorld& world, const Handle& handle) {
  while (!handle.IsDone()) world.Step();
}

void ContentDownload(benchmark::State& state) {
  Served& served = Served::Get();
  engine::testing::TestWorld world;
  const fs::path cache = served.root() / "cache";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(cache);
    auto provider = engine::RemoteContentProvider::Open({served.ResourceUrl(), cache}).value();
    auto check = provider->CheckForCatalogueUpdates();
    Pump(world, check);
    auto update = provider->UpdateCatalogues(check.Result());
    Pump(world, update);
    state.ResumeTiming();
    auto download = provider->DownloadDependencies(kGroup);
    Pump(world, download);
    state.PauseTiming();
    const bool ok = download.Status() == engine::AsyncStatus::Succeeded;
    provider.reset();
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError(("the download failed: " + download.Error()).c_str());
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFiles * kFileBytes);
}

void CurlDownload(benchmark::State& state) {
  Served& served = Served::Get();
  const fs::path out = served.root() / "curl";
  std::string command = "curl --silent --show-error --fail", files;
  for (size_t i = 0; i < served.files().size(); ++i) {
    const std::string file = "'" + (out / ("song" + std::to_string(i))).string() + "'";
    command += " -o " + file + " '" + served.ResourceUrl() + served.files()[i] + "'";
    files += " " + file;
  }
  if (state.range(0) != 0) command += " && sync" + files;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    fs::create_directories(out);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("curl failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFiles * kFileBytes);
}

BENCHMARK(ContentDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(CurlDownload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace qylvane::bench
