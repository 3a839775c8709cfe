/*
 * Puts the text loader and the image component on game objects beside fake sinks that record what
 * they are given, then steps the world so the components do their work. The text loader looks up
 * its key, hands the text to one sink and removes itself. The image picks a sprite by the reported
 * language, which has to be set before the object is stepped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/text/language_source.h"
#include "core/text/localised_image_sink.h"
#include "core/text/localised_text_sink.h"
#include "core/text/multi_language_image.h"
#include "core/text/multi_language_service.h"
#include "core/text/multi_language_text_loader.h"
#include "engine/testing/test_world.h"

namespace qylvane {
namespace {

class FakeText : public LocalisedTextSink {
 public:
  explicit FakeText(Kind kind) : kind_(kind) {}
  Kind TextKind() const override { return kind_; }
  void SetText(const std::string& value) override { text = value; }
  // Differs from the empty string, so a sink that was never written to can be told from one given
  // an empty text.
  std::string text = "<unset>";

 private:
  Kind kind_;
};

class FakeImage : public LocalisedImageSink {
 public:
  void SetSprite(std::shared_ptr<engine::Sprite> value) override { sprite = std::move(value); }
  std::shared_ptr<engine::Sprite> sprite;
};

std::shared_ptr<engine::Sprite> Sprite(std::string name) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = std::move(name);
  return sprite;
}

class LocalisedComponentsTest : public testing::Test {
 protected:
  void Speak(SystemLanguage language) {
    // Captures by value, since the source is called after Speak() has returned.
    LanguageSource::Current().SetSource([language] { return language; });
  }
  engine::testing::TestWorld world;
};

// The rich text sink is added first, yet the plain one is filled: the kind decides, not the order
// of the components.
TEST_F(LocalisedComponentsTest, TheTextLoaderFillsTheFirstHolderByKindAndRemovesItself) {
  MultiLanguageService::LoadText("menu.play=Play");
  engine::GameObject& label = world.Create("Label");
  FakeText& rich = label.AddComponent<FakeText>(LocalisedTextSink::Kind::RichText);
  FakeText& plain = label.AddComponent<FakeText>(LocalisedTextSink::Kind::Text);
  label.AddComponent<MultiLanguageTextLoader>("menu.play");
  world.Step();
  EXPECT_EQ(plain.text, "Play");
  EXPECT_EQ(rich.text, "<unset>");
  EXPECT_EQ(label.GetComponent<MultiLanguageTextLoader>(), nullptr);
}

TEST_F(LocalisedComponentsTest, TheTextLoaderWithoutAHolderStillRemovesItself) {
  engine::GameObject& bare = world.Create("Bare");
  bare.AddComponent<MultiLanguageTextLoader>("menu.play");
  world.Step();
  EXPECT_EQ(bare.GetComponent<MultiLanguageTextLoader>(), nullptr);
}

// The second field of a file marks the rollback. French has no file and takes the marked English
// one, although it is not first in the list.
TEST_F(LocalisedComponentsTest, TheImageTakesItsLanguageElseTheRollbackElseTurnsOff) {
  const std::vector<MultiLanguageImage::SpriteFile> files = {
      {SystemLanguage::ChineseSimplified, false, Sprite("hans")},
      {SystemLanguage::English, true, Sprite("en")},
      {SystemLanguage::Japanese, false, Sprite("ja")},
  };
  const std::pair<SystemLanguage, const char*> cases[] = {
      {SystemLanguage::Japanese, "ja"},
      {SystemLanguage::ChineseSimplified, "hans"},
      {SystemLanguage::Chinese, "en"},  // compared as it is: plain Chinese is not simplified Chinese
      {SystemLanguage::French, "en"},
  };
  for (const auto& [language, expected] : cases) {
    Speak(language);
    engine::GameObject& banner = world.Create("Banner");
    FakeImage& image = banner.AddComponent<FakeImage>();
    banner.AddComponent<MultiLanguageImage>(files);
    world.Step();
    // Guards the dereference below.
    ASSERT_NE(image.sprite, nullptr) << expected;
    EXPECT_EQ(image.sprite->name, expected);
  }

  // With neither a matching file nor a rollback, the sink is disabled and its sprite left unset.
  Speak(SystemLanguage::French);
  engine::GameObject& banner = world.Create("NoRollback");
  FakeImage& image = banner.AddComponent<FakeImage>();
  banner.AddComponent<MultiLanguageImage>(
      std::vector<MultiLanguageImage::SpriteFile>{{SystemLanguage::Japanese, false, Sprite("ja")}});
  world.Step();
  EXPECT_FALSE(image.enabled());
  EXPECT_EQ(image.sprite, nullptr);
}

}  // namespace
}  // namespace qylvane
