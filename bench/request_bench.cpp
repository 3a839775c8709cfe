// The game-server request layer's costs. OpenSealedReply/n opens a sealed reply of n text bytes
// (Base64, AES-256-CBC, the check string, the RSA public-key operation with a 4096-bit key, MD5), and
// OpenSslReference/n does the same work on the same bytes with OpenSSL's calls alone, so the ratio is
// what our layer adds. HttpClientFrame/n is the HTTP client's share of a frame with n requests waiting
// on a server that does not answer yet (0: nothing in flight), with its allocations.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/allocation_counter.h"
#include "engine/crypto/rsa_public_key.h"
#include "engine/net/http_client.h"
#include "engine/testing/test_world.h"
#include "online/request/response_opener.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/sealed_reply.h"

namespace qylvane::bench {
namespace {

// Both reply benchmarks start from Make, which seals a JSON text with the shared test key and
// gathers the body, headers and keys needed to open it again. OpenSealedReply passes these to
// ResponseOpener, while OpenSslReference takes the same steps by hand and compares the recovered
// check string with its own digest. Sealing and key parsing happen before the timed loops, and a
// failed opening or comparison throws. HttpClientFrame shares none of this: it brings its requests
// to the waiting state first, then times Poll alone.
struct Sealed {
  std::string body;
  engine::HttpHeaders headers;
  std::string verifyStr = "1a2b3c4d-5e6f";
  std::string publicKey;
  ResponseKeys keys;
};

// The key is built on the first call and kept for the whole process, so every benchmark size uses
// the same one.
const testing::TestRsaKey& Key() {
  static const testing::TestRsaKey key(4096);
  return key;
}

Sealed Make(size_t textBytes) {
  Sealed s;
  // The clamp to 0 matters because the sizes are unsigned: 10 - 22 would wrap to a huge count.
  // 1024 gives 1002 filler characters.
  std::string text = "{\"code\":0,\"data\":\"" + std::string(textBytes > 22 ? textBytes - 22 : 0, 'd') + "\"}";
  testing::SealedReply reply = testing::Seal(Key(), text, "u-1", s.verifyStr);
  s.body = reply.body;
  // "sign" has to stay first, because OpenSslReference reads it as headers[0]. The user id here
  // must equal the one passed to Seal.
  s.headers = {{"sign", reply.sign}, {"verify", s.verifyStr}, {"user-id", "u-1"}};
  s.publicKey = Key().PublicKeyBase64Der();
  s.keys.aesKey = engine::Bytes(testing::kTestResponseKey.begin(), testing::kTestResponseKey.end());
  s.keys.aesIv = engine::Bytes(testing::kTestResponseIv.begin(), testing::kTestResponseIv.end());
  s.keys.serverKey = *engine::RsaPublicKey::FromBase64Der(s.publicKey);
  return s;
}

void OpenSealedReply(benchmark::State& state) {
  Sealed s = Make(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    engine::Result<std::string> text = ResponseOpener::Open(s.body, s.headers, s.verifyStr, s.keys);
    if (!text) throw std::runtime_error(text.error());
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(OpenSealedReply)->Arg(1024)->Arg(100 * 1024)->Unit(benchmark::kMicrosecond);

// Base64 both ways, the cipher, the public-key operation and the digest straight from OpenSSL.
size_t DecodeBase64(const std::string& text, unsigned char* out) {
  int n = EVP_DecodeBlock(out, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) throw std::runtime_error("base64");
  // EVP_DecodeBlock counts padding as decoded zero bytes, so each trailing '=' is taken off:
  // "QUI=" decodes to 3 bytes, of which 2 are real.
  size_t pad = text.size() >= 2 ? (text[text.size() - 1] == '=') + (text[text.size() - 2] == '=') : 0;
  return static_cast<size_t>(n) - pad;
}

void OpenSslReference(benchmark::State& state) {
  Sealed s = Make(static_cast<size_t>(state.range(0)));
  const std::string& sign = s.headers[0].second;
  std::vector<unsigned char> der(s.publicKey.size());
  size_t derSize = DecodeBase64(s.publicKey, der.data());
  // d2i_PUBKEY moves the pointer it is given past the bytes it parsed, so it gets a variable of
  // its own.
  const unsigned char* cursor = der.data();
  EVP_PKEY* key = d2i_PUBKEY(nullptr, &cursor, static_cast<long>(derSize));
  for (auto _ : state) {
    std::vector<unsigned char> cipher(s.body.size());
    size_t cipherSize = DecodeBase64(s.body, cipher.data());
    std::vector<unsigned char> plain(cipherSize + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, s.keys.aesKey.data(), s.keys.aesIv.data());
    // With padding handling off, OpenSSL leaves the padding bytes in the output, and the
    // subtraction below removes them. Left on, they would be stripped twice.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int written = 0, tail = 0;
    EVP_DecryptUpdate(ctx, plain.data(), &written, cipher.data(), static_cast<int>(cipherSize));
    EVP_DecryptFinal_ex(ctx, plain.data() + written, &tail);
    EVP_CIPHER_CTX_free(ctx);
    size_t length = static_cast<size_t>(written + tail);
    // The last plain byte holds the number of padding bytes: 32 bytes ending in 5 leave a text of
    // 27.
    length -= plain[length - 1];
    std::string text(reinterpret_cast<const char*>(plain.data()), length);

    std::vector<unsigned char> signature(sign.size());
    size_t signatureSize = DecodeBase64(sign, signature.data());
    EVP_PKEY_CTX* pctx = EVP_PKEY_CTX_new(key, nullptr);
    EVP_PKEY_verify_recover_init(pctx);
    EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING);
    // 512 bytes is the 4096-bit modulus size. recoveredSize goes in as the room available and
    // comes back as the length recovered.
    unsigned char recovered[512];
    size_t recoveredSize = sizeof recovered;
    EVP_PKEY_verify_recover(pctx, recovered, &recoveredSize, signature.data(), signatureSize);
    EVP_PKEY_CTX_free(pctx);

    // Text, user id, verify string: the digest depends on this order.
    std::string covered = text + "u-1" + s.verifyStr;
    unsigned char digest[16];
    unsigned int digestSize = 0;
    EVP_Digest(covered.data(), covered.size(), digest, &digestSize, EVP_md5(), nullptr);
    char hex[33];
    // Each call writes two digits and a terminator that the next call overwrites; the last
    // terminator lands in hex[32].
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    if (recoveredSize != 32 || std::memcmp(recovered, hex, 32) != 0) throw std::runtime_error("reference check");
    benchmark::DoNotOptimize(text);
  }
  EVP_PKEY_free(key);
}
BENCHMARK(OpenSslReference)->Arg(1024)->Arg(100 * 1024)->Unit(benchmark::kMicrosecond);

void HttpClientFrame(benchmark::State& state) {
  engine::testing::TestWorld world;
  engine::HttpClient& client = engine::HttpClient::Current();
  const size_t inFlight = static_cast<size_t>(state.range(0));
  // Stays empty for 0 requests, so the wait below tests inFlight before it touches the server.
  std::optional<testing::LoopbackHttpServer> server;
  if (inFlight > 0) {
    server.emplace([](const testing::LoopbackHttpServer::Received&) {
      testing::LoopbackHttpServer::Reply reply;
      reply.hold = true;
      return reply;
    });
  }
  for (size_t i = 0; i < inFlight; ++i) {
    client.Send({"POST", server->Url("/cmd"), {{"verify", "1a2b3c4d-5e6f"}}, "{}", 3600},
                [](const engine::HttpResult&) {});
  }
  // Every request sent and waiting for its reply before the measured frames.
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (inFlight > 0 && server->received().size() < inFlight) {
    if (std::chrono::steady_clock::now() > giveUp) throw std::runtime_error("requests did not reach the server");
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Extra polls before the allocation counter exists keep what remains of the sending out of the
  // figures.
  for (int i = 0; i < 50; ++i) client.Poll();
  AllocationCounter allocations;
  for (auto _ : state) client.Poll();
  allocations.Report(state);
  // A request that ended early would leave fewer than n waiting, and the timing would describe a
  // lighter frame.
  if (client.InFlight() != inFlight) throw std::runtime_error("a request finished while measured");
  client.CancelAll();
}
BENCHMARK(HttpClientFrame)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qylvane::bench
