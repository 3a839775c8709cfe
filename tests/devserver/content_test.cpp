// Content under /resources/: whole files and byte ranges with their sizes, HEAD, paths that would reach
// outside the content folder, downloads streamed from disk, the region probe, and the built demo pack
// downloaded entry by entry.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/support/dev_server.h"

namespace qylvane::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Serves a temporary content folder, or the built demo pack, through a real server and compares
// what arrives with the bytes on disk. ContentFolder lays out the files and keeps a copy of the
// largest one in memory; WithContent points a server at a folder, and the DevServerContent fixture
// joins the two. The streaming test instead watches the server process's peak memory while libcurl
// discards the data. The demo pack test depends on the build having produced the pack and fails
// with a message if it is not there.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A content folder beside a secret file that no path may reach: files, a folder, an empty file, a link
// inside the folder and links out of it.
class ContentFolder {
 public:
  ContentFolder() {
    // mkdtemp writes the final name over the X characters, so it needs a string that it may
    // change.
    std::string pattern = (fs::temp_directory_path() / "qylvane-content-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
    content_ = root_ / "content";
    fs::create_directories(content_ / "charts");
    std::ofstream(root_ / "secret.txt") << "SECRET";
    std::ofstream(content_ / "catalog.json") << R"({"entries":[]})";
    std::ofstream(content_ / "charts" / "lumen.json") << R"({"notes":[]})";
    // Opening the stream and closing it at once leaves a file of 0 bytes.
    std::ofstream(content_ / "empty.bin");
    // Larger than one read chunk, with bytes that tell their offset.
    for (int i = 0; i < 300000; ++i) blob_ += static_cast<char>((i * 7 + i / 251) & 0xFF);
    std::ofstream(content_ / "song.ogg", std::ios::binary) << blob_;
    // A relative link target is resolved from the folder the link is in, so this one stays inside
    // the content. The two links below lead to the secret file and to the folder that holds it.
    fs::create_symlink("charts/lumen.json", content_ / "inner_link.json");
    fs::create_symlink(root_ / "secret.txt", content_ / "outer_link.txt");
    fs::create_directory_symlink(root_, content_ / "outer_folder");
  }
  // The error code overload keeps a failed removal from throwing out of the destructor. remove_all
  // deletes links without following them, so outer_folder does not lead it back into the root.
  ~ContentFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  std::string Dir() const { return content_.string(); }
  fs::path Root() const { return root_; }
  const std::string& Blob() const { return blob_; }

 private:
  // Holds the secret file and, beside it, the content folder. Only content_ is given to the
  // server.
  fs::path root_;
  fs::path content_;
  // The bytes of song.ogg, kept for comparison with whole and partial downloads.
  std::string blob_;
};

DevServer::Options WithContent(const std::string& dir) {
  DevServer::Options options;
  options.contentDir = dir;
  return options;
}

class DevServerContent : public ::testing::Test {
 protected:
  // Declared before the server, which needs the folder to exist when it starts. Members are
  // destroyed in reverse, so the server stops before its files are removed.
  ContentFolder folder;
  DevServer server{WithContent(folder.Dir())};
};

TEST_F(DevServerContent, AWholeFileComesWithItsSizeAndRangeSupport) {
  const HttpReply reply = server.Get("/resources/song.ogg");
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, folder.Blob());
  EXPECT_EQ(reply.Header("Content-Length"), std::to_string(folder.Blob().size()));
  EXPECT_EQ(reply.Header("Accept-Ranges"), "bytes");
  EXPECT_EQ(reply.Header("Content-Type"), "audio/ogg");
  EXPECT_EQ(server.Get("/resources/charts/lumen.json").body, R"({"notes":[]})");
  // A link that stays inside the folder is followed.
  EXPECT_EQ(server.Get("/resources/inner_link.json").body, R"({"notes":[]})");
  const HttpReply empty = server.Get("/resources/empty.bin");
  EXPECT_EQ(empty.status, 200);
  EXPECT_EQ(empty.Header("Content-Length"), "0");
}

TEST_F(DevServerContent, OneByteRangeAnswers206AndARangeOutsideTheFile416) {
  const std::string& blob = folder.Blob();
  const std::size_t size = blob.size();
  struct Case {
    std::string range;
    long status;
    std::size_t first;  // for 206: the first byte sent
    std::size_t count;  //          and how many
  };
  // The file has 300000 bytes, so its last offset is 299999. An end beyond it is cut:
  // 299997-300100 sends 3 bytes. A suffix longer than the file sends all of it, still as 206. A
  // start at 300000, or one too large for 64 bits, cannot be satisfied and gives 416.
  const std::vector<Case> cases = {
      {"bytes=0-9", 206, 0, 10},
      {"bytes=70000-", 206, 70000, size - 70000},
      {"bytes=-5", 206, size - 5, 5},
      {"bytes=" + std::to_string(size - 3) + "-" + std::to_string(size + 100), 206, size - 3, 3},
      {"bytes=-" + std::to_string(size * 2), 206, 0, size},
      {"bytes=" + std::to_string(size) + "-", 416, 0, 0},
      {"bytes=99999999999999999999999-", 416, 0, 0},
      {"bytes=-0", 416, 0, 0},
      // Not one satisfiable byte range of bytes: the whole file.
      {"bytes=9-2", 200, 0, size},
      {"items=0-1", 200, 0, size},
      {"bytes=0-1,4-5", 200, 0, size},
      {"bytes=x-1", 200, 0, size},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    const HttpReply reply = server.Get("/resources/song.ogg", {{"Range", c.range}});
    EXPECT_EQ(reply.status, c.status);
    if (c.status == 416) {
      // A 416 names only the file's size, and there is no part of the file to compare, so the
      // other checks are skipped.
      EXPECT_EQ(reply.Header("Content-Range"), "bytes */" + std::to_string(size));
      continue;
    }
    EXPECT_EQ(reply.body, blob.substr(c.first, c.count));
    EXPECT_EQ(reply.Header("Content-Length"), std::to_string(c.count));
    if (c.status == 206) {
      // Both ends are inclusive, hence the - 1: "bytes=0-9" sends 10 bytes and answers "bytes
      // 0-9/300000".
      EXPECT_EQ(reply.Header("Content-Range"), "bytes " + std::to_string(c.first) + "-" +
                                                   std::to_string(c.first + c.count - 1) + "/" + std::to_string(size));
    } else {
      EXPECT_EQ(reply.Header("Content-Range"), std::nullopt);
    }
  }
  // An empty file has no last byte to send, so even a suffix range fails.
  EXPECT_EQ(server.Get("/resources/empty.bin", {{"Range", "bytes=-1"}}).status, 416);
}

TEST_F(DevServerContent, HeadTellsTheSizeAndSendsNoBytes) {
  const HttpReply whole = server.Head("/resources/song.ogg");
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.Header("Content-Length"), std::to_string(folder.Blob().size()));
  EXPECT_TRUE(whole.body.empty());
  // Offsets 100 to 199 are 100 bytes. HEAD answers a range with the same status and headers as
  // GET.
  const HttpReply part = server.Head("/resources/song.ogg", {{"Range", "bytes=100-199"}});
  EXPECT_EQ(part.status, 206);
  EXPECT_EQ(part.Header("Content-Length"), "100");
  EXPECT_EQ(part.Header("Content-Range"), "bytes 100-199/" + std::to_string(folder.Blob().size()));
  EXPECT_EQ(server.Post("/resources/song.ogg", "").status, 405);
}

TEST_F(DevServerContent, NoPathReachesOutsideTheContentFolder) {
  // The path's spelling is judged first: dot segments, encoded or absolute forms, backslashes,
  // zero bytes and broken escapes give 400, even where the target would lie inside, as with
  // charts/./lumen.json. A well-spelled path that leads out through a link, names a folder or
  // finds nothing gives 404.
  const std::vector<std::pair<std::string, long>> cases = {
      {"/resources/../secret.txt", 400},
      {"/resources/%2e%2e/secret.txt", 400},
      {"/resources/charts/../../secret.txt", 400},
      {"/resources/charts/./lumen.json", 400},
      {"/resources/" + folder.Root().string() + "/secret.txt", 400},  // "//tmp/...": an absolute path
      {"/resources/%2F" + folder.Root().string().substr(1) + "/secret.txt", 400},
      {"/resources/..%5Csecret.txt", 400},
      {"/resources/secret.txt%00.json", 400},
      {"/resources/bad%zzescape", 400},
      {"/resources/outer_link.txt", 404},
      {"/resources/outer_folder/secret.txt", 404},
      {"/resources/charts", 404},
      {"/resources/missing.json", 404},
      {"/resources/", 400},
  };
  for (const auto& [path, status] : cases) {
    SCOPED_TRACE(path);
    const HttpReply reply = server.Get(path);
    EXPECT_EQ(reply.status, status);
    // SECRET is the content of the file outside, so no answer may contain it, whatever its status.
    EXPECT_EQ(reply.body.find("SECRET"), std::string::npos);
  }
  EXPECT_EQ(server.Get("/resources/catalog.json").status, 200) << "the server still serves";
}

TEST_F(DevServerContent, TheAdvertisedResourceAddressIsThisServersContent) {
  for (const char* path : {"/configs/game_config.json", "/game/server_api/v1/dis"}) {
    const json config = json::parse(server.Get(path).body);
    EXPECT_EQ(config["configs"][0]["resourceUrl"], server.Url() + "/resources/") << path;
  }
  const std::string url = json::parse(server.Get("/configs/game_config.json").body)["configs"][0]["resourceUrl"];
  // The server's own address is cut off the front because Get takes a path. The file name is
  // appended directly, which relies on the advertised address ending in a slash.
  EXPECT_EQ(server.Get(url.substr(server.Url().size()) + "catalog.json").body, R"({"entries":[]})");
}

// The constructor has to throw, with a message that gives the reason. Reaching ADD_FAILURE means
// that the server accepted the missing folder.
TEST(DevServerContentStart, AContentFolderThatIsNotAFolderStopsTheStart) {
  try {
    DevServer server(WithContent("/nonexistent/qylvane-content"));
    ADD_FAILURE() << "the server started without its content folder";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("is not a folder"), std::string::npos) << e.what();
  }
}

TEST(DevServerProbe, TheRegionProbeAnswersAnEmpty204) {
  DevServer server;
  const HttpReply probe = server.Get("/generate_204");
  EXPECT_EQ(probe.status, 204);
  EXPECT_TRUE(probe.body.empty());
  EXPECT_EQ(server.Head("/generate_204").status, 204);
  EXPECT_EQ(server.Post("/generate_204", "").status, 405);
  // Without --content there is no content.
  EXPECT_EQ(server.Get("/resources/catalog.json").status, 404);
}

// Reads the highest resident memory the process has had so far from Linux's /proc. The line looks
// like "VmHWM:   5120 kB": substr(6) drops the label, and stol skips the blanks and stops before
// the unit.
long PeakResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  throw std::runtime_error("no VmHWM for the server");
}

// A libcurl write callback that adds up the bytes and drops them. It has to return the full count,
// since libcurl takes a different number as a failed write and ends the transfer.
size_t CountBytes(char*, size_t size, size_t count, void* total) {
  *static_cast<std::uint64_t*>(total) += size * count;
  return size * count;
}

TEST(DevServerContentStream, ALargeFileIsStreamedNotHeldWhole) {
  ContentFolder folder;
  // 256 << 20 is 268435456 bytes, or 256 MiB.
  constexpr std::uint64_t kSize = 256ULL << 20;
  {
    // Sparse: it takes no disk space.
    std::ofstream big(fs::path(folder.Dir()) / "big.bin", std::ios::binary);
    // One byte written at offset kSize - 1 gives the file exactly kSize bytes. The enclosing block
    // closes it before the server starts.
    big.seekp(static_cast<std::streamoff>(kSize - 1));
    big.put('\x01');
  }
  DevServer server(WithContent(folder.Dir()));
  // Taken after the start, so the server's own needs are not counted. A peak never falls, so the
  // difference at the end shows even a brief rise.
  const long before = PeakResidentKiB(server.Pid());

  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  ASSERT_TRUE(curl);
  const std::string url = server.Url() + "/resources/big.bin";
  std::uint64_t received = 0;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, CountBytes);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &received);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 240L);
  ASSERT_EQ(curl_easy_perform(curl.get()), CURLE_OK);
  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(received, kSize);
  // The limit of 64 MiB is a quarter of the file: holding it whole would exceed this, while
  // reading in chunks stays far below.
  EXPECT_LT(PeakResidentKiB(server.Pid()) - before, 64L * 1024) << "the server's peak memory grew with the file";
}

// Writes each byte as two lower-case digits, high half first: 0xAF becomes "af". The comparison is
// by text, so the catalogue's hashes have to be in lower case too.
std::string Sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xF];
  }
  return hex;
}

TEST(DevServerDemoPack, EveryCatalogueEntryDownloadsWithItsSizeAndBytes) {
  const fs::path pack = fs::path(QV_BINARY_DIR) / "content" / "pack";
  // Parsing without exceptions turns a missing or broken catalogue into a value that is not an
  // object, so the next check can say where the pack was expected.
  const json catalog = json::parse(ReadAll(pack / "catalog.json"), nullptr, false);
  ASSERT_TRUE(catalog.is_object()) << "the demo pack is not built at " << pack;
  DevServer server(WithContent(pack.string()));
  ASSERT_FALSE(catalog["entries"].empty());
  std::set<std::string> groups;
  for (const json& entry : catalog["entries"]) {
    const std::string file = entry.at("file");
    // A template the game builds in code has no file to serve.
    if (file.empty()) continue;
    SCOPED_TRACE(file);
    const HttpReply reply = server.Get("/resources/" + file);
    ASSERT_EQ(reply.status, 200);
    // The download is compared with the file on disk, and its size with the catalogue, so a
    // catalogue that no longer fits its files fails as well.
    EXPECT_EQ(reply.body, ReadAll(pack / file));
    EXPECT_EQ(reply.body.size(), entry.at("size").get<std::uint64_t>());
    // The hash is optional in an entry and checked only where it is given.
    if (entry.contains("sha256")) {
      EXPECT_EQ(Sha256Hex(reply.body), entry["sha256"]);
    }
    groups.insert(entry.value("group", ""));
  }
  // Every entry that was downloaded adds its group, even an empty one. An empty set would mean
  // that the loop skipped all entries and tested nothing.
  EXPECT_FALSE(groups.empty());
}

}  // namespace
}  // namespace qylvane::testing
