#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/aes_cbc.h"
#include "engine/crypto/base64.h"
#include "engine/crypto/md5.h"

namespace {

using engine::AesCbc;
using engine::AesPadding;
using engine::AsBytes;
using engine::Bytes;

Bytes Hex(std::string_view hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

// The published AES-256-CBC vector (first block of NIST SP 800-38A F.2.5).
const Bytes kKey = Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const Bytes kIv = Hex("000102030405060708090a0b0c0d0e0f");
const Bytes kPlain = Hex("6bc1bee22e409f96e93d7e117393172a");
const Bytes kCipher = Hex("f58c4c04d6e5f1ba779eabfb5f7bfbd6");

TEST(AesCbc, UnpaddedBlocksMatchThePublishedVector) {
  EXPECT_EQ(AesCbc::Encrypt(kKey, kIv, kPlain, AesPadding::None), kCipher);
  EXPECT_EQ(AesCbc::Decrypt(kKey, kIv, kCipher, AesPadding::None), kPlain);
}

TEST(AesCbc, PaddedTextsRoundTripAtEveryLengthAroundABlock) {
  for (size_t n : {0u, 1u, 15u, 16u, 17u, 32u}) {
    std::string text(n, 'x');
    auto cipher = AesCbc::Encrypt(kKey, kIv, AsBytes(text));
    ASSERT_TRUE(cipher.has_value());
    EXPECT_EQ(cipher->size(), (n / 16 + 1) * 16) << n;
    auto plain = AesCbc::Decrypt(kKey, kIv, *cipher);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(engine::ToText(*plain), text);
  }
}

TEST(AesCbc, PaddingSwitchedOffKeepsThePaddingBytes) {
  auto cipher = AesCbc::Encrypt(kKey, kIv, AsBytes("abc"));
  auto raw = AesCbc::Decrypt(kKey, kIv, *cipher, AesPadding::None);
  ASSERT_TRUE(raw.has_value());
  ASSERT_EQ(raw->size(), 16u);
  EXPECT_EQ(raw->back(), 13);
}

TEST(AesCbc, BadInputsFailInsteadOfThrowing) {
  auto cipher = *AesCbc::Encrypt(kKey, kIv, AsBytes("secret text"));
  Bytes wrongKey = kKey;
  wrongKey[0] ^= 1;
  Bytes shortKey(16, 0);
  Bytes ragged(cipher.begin(), cipher.end() - 1);
  // A wrong key usually breaks the padding; the odd lucky padding is caught by comparing the text.
  auto wrong = AesCbc::Decrypt(wrongKey, kIv, cipher);
  EXPECT_TRUE(!wrong.has_value() || engine::ToText(*wrong) != "secret text");
  EXPECT_FALSE(AesCbc::Decrypt(shortKey, kIv, cipher).has_value());
  EXPECT_FALSE(AesCbc::Decrypt(kKey, Bytes(8, 0), cipher).has_value());
  EXPECT_FALSE(AesCbc::Decrypt(kKey, kIv, ragged).has_value());
  EXPECT_FALSE(AesCbc::Decrypt(kKey, kIv, Bytes()).has_value());
  EXPECT_FALSE(AesCbc::Encrypt(kKey, kIv, AsBytes("abc"), AesPadding::None).has_value());
}

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"},
                                                         {"\xfb\xff", "+/8="}};
  for (auto [plain, encoded] : vectors) {
    EXPECT_EQ(engine::Base64::Encode(AsBytes(plain)), encoded);
    auto decoded = engine::Base64::Decode(encoded);
    ASSERT_TRUE(decoded.has_value()) << encoded;
    EXPECT_EQ(engine::ToText(*decoded), plain);
  }
}

TEST(Base64, GarbageIsRejected) {
  for (const char* bad :
       {"Zg=", "Zm9", "Zm9v!A==", "Zm 9", " Zm9v", "Zm9v\n", "Z===", "Zg=a", "=Zm9", "Zm-_", "Zm9v===="}) {
    EXPECT_FALSE(engine::Base64::Decode(bad).has_value()) << bad;
  }
}

TEST(Md5, HashesMatchTheReferenceDigests) {
  EXPECT_EQ(engine::Md5::HexDigest(AsBytes("")), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(engine::Md5::HexDigest(AsBytes("The quick brown fox jumps over the lazy dog")),
            "9e107d9d372bb6826bd81d3542a419d6");
}

}  // namespace
