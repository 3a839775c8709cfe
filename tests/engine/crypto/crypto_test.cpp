/*
 * Pins AES-256-CBC, Base64, MD5 and SHA-256 to known answers, then feeds them input that has to be
 * refused. Encryption, decryption and Base64 decoding report failure through an empty result,
 * which the cases test before they read the value or in place of it. The known answers catch an
 * error that a round trip would miss, since an encoder and decoder that are wrong in the same way
 * still agree with each other.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/aes_cbc.h"
#include "engine/crypto/base64.h"
#include "engine/crypto/md5.h"
#include "engine/crypto/sha256.h"

namespace {

using engine::AesCbc;
using engine::AesPadding;
using engine::AsBytes;
using engine::Bytes;

// Turns each pair of digits into a byte, so "603d" becomes 0x60, 0x3d. An odd last digit is
// dropped, and a pair that doesn't start with a number makes std::stoi throw.
Bytes Hex(std::string_view hex) {
  Bytes out;
  // Adding to i rather than subtracting from size() keeps an empty string from wrapping around.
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
  // The plain text is exactly one block, so without padding the cipher text is one block too.
  EXPECT_EQ(AesCbc::Encrypt(kKey, kIv, kPlain, AesPadding::None), kCipher);
  EXPECT_EQ(AesCbc::Decrypt(kKey, kIv, kCipher, AesPadding::None), kPlain);
}

TEST(AesCbc, PaddedTextsRoundTripAtEveryLengthAroundABlock) {
  for (size_t n : {0u, 1u, 15u, 16u, 17u, 32u}) {
    std::string text(n, 'x');
    auto cipher = AesCbc::Encrypt(kKey, kIv, AsBytes(text));
    ASSERT_TRUE(cipher.has_value());
    // Padding adds 1 to 16 bytes, so a full block grows by another: 15 gives 16, but 16 gives 32.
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
  // "abc" leaves 16 - 3 = 13 bytes to fill, and each padding byte holds that count.
  EXPECT_EQ(raw->back(), 13);
}

TEST(AesCbc, BadInputsFailInsteadOfThrowing) {
  auto cipher = *AesCbc::Encrypt(kKey, kIv, AsBytes("secret text"));
  Bytes wrongKey = kKey;
  wrongKey[0] ^= 1;
  Bytes shortKey(16, 0);
  // The 11 characters pad to one 16-byte block, so this leaves 15 bytes, not a whole block.
  Bytes ragged(cipher.begin(), cipher.end() - 1);
  // A wrong key usually breaks the padding; the odd lucky padding is caught by comparing the text.
  auto wrong = AesCbc::Decrypt(wrongKey, kIv, cipher);
  EXPECT_TRUE(!wrong.has_value() || engine::ToText(*wrong) != "secret text");
  // AES-256 takes a 32-byte key; this one has 16. The next check does the same for the IV, which
  // has to fill a block.
  EXPECT_FALSE(AesCbc::Decrypt(shortKey, kIv, cipher).has_value());
  EXPECT_FALSE(AesCbc::Decrypt(kKey, Bytes(8, 0), cipher).has_value());
  EXPECT_FALSE(AesCbc::Decrypt(kKey, kIv, ragged).has_value());
  // Even an empty text encrypts to one block of padding, so no cipher text at all can't be a
  // padded message.
  EXPECT_FALSE(AesCbc::Decrypt(kKey, kIv, Bytes()).has_value());
  // Three bytes don't fill a block, and nothing may be added to them here.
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
  // The last pair reaches the end of the alphabet: the bits of fb ff split into 62, 63 and 60,
  // which are '+', '/' and '8'.
  for (auto [plain, encoded] : vectors) {
    EXPECT_EQ(engine::Base64::Encode(AsBytes(plain)), encoded);
    auto decoded = engine::Base64::Decode(encoded);
    ASSERT_TRUE(decoded.has_value()) << encoded;
    EXPECT_EQ(engine::ToText(*decoded), plain);
  }
}

TEST(Base64, GarbageIsRejected) {
  // Covers wrong lengths, white space, foreign and URL-safe symbols, and '=' that is misplaced or
  // surplus. "Z===" has a valid length, but one symbol carries 6 bits, too few for a byte.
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

// A digest fed in pieces as a download arrives equals the digest of the whole, and starts over after
// it is taken.
TEST(Sha256, PiecesHashLikeTheWholeAndMatchTheReferenceDigests) {
  using engine::Sha256;
  EXPECT_EQ(Sha256::HexOf(AsBytes("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256::HexOf(AsBytes("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  Sha256 digest;
  digest.Update(std::string_view("a"));
  digest.Update(std::string_view(""));
  digest.Update(std::string_view("bc"));
  EXPECT_EQ(Sha256::Hex(digest.Finish()), Sha256::HexOf(AsBytes("abc")));
  // No reset call comes before this: Finish has to leave the object ready for a new message.
  digest.Update(std::string_view("abc"));
  EXPECT_EQ(Sha256::Hex(digest.Finish()), Sha256::HexOf(AsBytes("abc")));
}

TEST(Sha256, OnlySixtyFourLowercaseHexDigitsReadAsADigest) {
  using engine::Sha256;
  EXPECT_TRUE(Sha256::IsHex(Sha256::HexOf(AsBytes("abc"))));
  // The last text is 64 characters long and starts with valid digits, so a check of the length or
  // of the beginning would accept it.
  for (const std::string& bad : {std::string(), std::string(63, 'a'), std::string(65, 'a'), std::string(64, 'A'),
                                 std::string(63, 'a') + "g", std::string(60, '0') + "../x"}) {
    EXPECT_FALSE(Sha256::IsHex(bad)) << bad;
  }
}

}  // namespace
