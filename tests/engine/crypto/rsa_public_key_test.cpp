/*
 * Runs the public-key code against a key pair made for the test: the private half signs raw bytes,
 * and the public half, read from Base64 DER, has to give the same bytes back. Malformed keys and
 * signatures have to come back as failed results. The last case checks the random source by the
 * shape and distinctness of its output, as its values can't be predicted.
 */
#include "engine/crypto/rsa_public_key.h"

#include <gtest/gtest.h>

#include <openssl/ec.h>

#include <set>
#include <string>

#include "engine/crypto/base64.h"
#include "engine/crypto/secure_random.h"
#include "tests/support/test_rsa_key.h"

namespace engine {
namespace {

using qylvane::testing::TestRsaKey;

TEST(RsaPublicKey, RecoversWhatThePrivateKeySigned) {
  TestRsaKey pair;
  Result<RsaPublicKey> key = RsaPublicKey::FromBase64Der(pair.PublicKeyBase64Der());
  ASSERT_TRUE(key) << key.error();
  EXPECT_EQ(key->ModulusBits(), 2048);
  const std::string digest = "0cc175b9c0f1b6a831c399e269772661";
  // The signature wraps the text itself, with no hash step or algorithm prefix, so recovery
  // returns exactly what was signed.
  Result<Bytes> recovered = key->RecoverPkcs1Type1(pair.SignRaw(AsBytes(digest)));
  ASSERT_TRUE(recovered) << recovered.error();
  EXPECT_EQ(ToText(*recovered), digest);
  // An empty message is a valid signature too.
  Result<Bytes> empty = key->RecoverPkcs1Type1(pair.SignRaw({}));
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_TRUE(empty->empty());
}

TEST(RsaPublicKey, RefusesKeysThatAreNotRsaSubjectPublicKeyInfos) {
  TestRsaKey pair;
  std::string good = pair.PublicKeyBase64Der();
  Bytes der = *Base64::Decode(good);
  Bytes trailing = der;
  // The key in front of this byte is still complete, so a parser that stops at the end of the
  // structure has to check for leftovers.
  trailing.push_back(0);
  // A well-formed public key of another type, so only the key type can give it away.
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> ec(EVP_EC_gen("P-256"), EVP_PKEY_free);
  // The call with a null output just returns the size. The second call writes and moves the
  // pointer it is given, hence the separate cursor.
  int ecSize = i2d_PUBKEY(ec.get(), nullptr);
  Bytes ecDer(static_cast<size_t>(ecSize));
  unsigned char* cursor = ecDer.data();
  i2d_PUBKEY(ec.get(), &cursor);
  const std::string cases[] = {"", "not base64!", Base64::Encode(Bytes(der.begin(), der.begin() + 40)),
                               Base64::Encode(trailing), Base64::Encode(ecDer)};
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(RsaPublicKey::FromBase64Der(text));
  }
}

TEST(RsaPublicKey, RefusesSignaturesThatAreNotTypeOnePaddedForThisKey) {
  TestRsaKey pair;
  TestRsaKey other;
  RsaPublicKey key = *RsaPublicKey::FromBase64Der(pair.PublicKeyBase64Der());
  Bytes good = pair.SignRaw(AsBytes("digest"));
  Bytes flipped = good;
  // A 2048-bit signature has 256 bytes, so index 100 is inside it. One changed bit scrambles the
  // whole recovered block, padding included.
  flipped[100] ^= 0x01;
  struct Case {
    const char* name;
    Bytes signature;
  };
  // The first three have a wrong length. The others have the right one and have to fail on the
  // content: zeros raised to any power stay zero, so that block lacks the type 1 mark.
  const Case cases[] = {{"empty", {}},
                        {"one byte short", Bytes(good.begin() + 1, good.end())},
                        {"one byte long",
                         [&] {
                           Bytes b = good;
                           b.push_back(0);
                           return b;
                         }()},
                        {"a flipped bit", flipped},
                        {"another key's", other.SignRaw(AsBytes("digest"))},
                        {"zeros", Bytes(good.size(), 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<Bytes> recovered = key.RecoverPkcs1Type1(c.signature);
    EXPECT_FALSE(recovered);
    EXPECT_FALSE(recovered.error().empty());
  }
}

TEST(SecureRandom, GuidsAreVersionFourLowerCaseAndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string guid = SecureRandom::GuidV4();
    ASSERT_EQ(guid.size(), 36u);
    for (size_t p = 0; p < guid.size(); ++p) {
      // Dashes split the 32 digits into groups of 8, 4, 4, 4 and 12.
      if (p == 8 || p == 13 || p == 18 || p == 23) {
        ASSERT_EQ(guid[p], '-') << guid;
      } else {
        ASSERT_TRUE(std::isxdigit(static_cast<unsigned char>(guid[p])) && !std::isupper(guid[p])) << guid;
      }
    }
    EXPECT_EQ(guid[14], '4') << guid;
    // The variant sets the top two bits of this digit to 10, which leaves 8, 9, a and b.
    EXPECT_NE(std::string("89ab").find(guid[19]), std::string::npos) << guid;
    seen.insert(guid);
  }
  EXPECT_EQ(seen.size(), 200u);
  EXPECT_EQ(SecureRandom::Generate(0).size(), 0u);
  EXPECT_NE(SecureRandom::Generate(32), SecureRandom::Generate(32));
}

}  // namespace
}  // namespace engine
