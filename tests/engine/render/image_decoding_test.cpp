/*
 * Checks how a sprite's encoded bytes reach a decoder that is installed at run time. Each test
 * makes a Runtime before it asks for the current service. Failures come back as a result whose
 * error names the sprite.
 */
#include "engine/render/image_decoding.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/runtime.h"

namespace {

TEST(ImageDecoding, WithoutAnInstalledDecoderASpriteFailsAndSaysWhy) {
  engine::Runtime runtime;
  const std::vector<unsigned char> bytes = {0x89, 'P', 'N', 'G'};
  auto decoded = engine::ImageDecoding::Current().DecodePng("cover", bytes);
  ASSERT_FALSE(decoded);
  EXPECT_EQ(decoded.error(), "Sprite `cover` cannot be decoded: no image decoder is installed");
}

TEST(ImageDecoding, TheInstalledDecoderGetsTheBytesAndEmptyBytesNeverReachIt) {
  engine::Runtime runtime;
  int calls = 0;
  // Reports the byte count as the width, so a width of 3 shows that the three bytes arrived. It
  // captures calls by reference, so it must not run after this test ends.
  engine::ImageDecoding::Current().Install([&](std::string name, std::span<const unsigned char> bytes) {
    ++calls;
    engine::Sprite sprite;
    sprite.name = std::move(name);
    sprite.width = static_cast<int>(bytes.size());
    return engine::Result<engine::Sprite>(std::move(sprite));
  });
  const std::vector<unsigned char> bytes = {1, 2, 3};
  auto decoded = engine::ImageDecoding::Current().DecodePng("disc", bytes);
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->name, "disc");
  EXPECT_EQ(decoded->width, 3);

  auto empty = engine::ImageDecoding::Current().DecodePng("blank", {});
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error(), "Sprite `blank` is empty");
  // Still 1: the empty input was refused before the decoder was called.
  EXPECT_EQ(calls, 1);
}

}  // namespace
