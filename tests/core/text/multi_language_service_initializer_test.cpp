/*
 * Follows the locale initializer from its first load to its end. Adding the component loads the
 * built-in tables at once, rollback language first and current language over it.
 * UpdateLocaleFile() then starts a reload that fetches the downloaded tables over several frames,
 * and the object is destroyed when that finishes. Without a reload, loading the main menu scene
 * destroys it. The asset provider is a fake that records loads and releases, so the tests can
 * check order and leaks.
 */
#include "core/text/multi_language_service_initializer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/text/language_source.h"
#include "core/text/multi_language_service.h"
#include "engine/assets/asset_system.h"
#include "engine/assets/text_asset.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/fake_asset_provider.h"
#include "engine/testing/test_world.h"

namespace qylvane {
namespace {

using Initializer = MultiLanguageServiceInitializer;
using Service = MultiLanguageService;

// English is the rollback and has two files. The key "both" is in all three languages, so its
// value shows which table was loaded last, while the other keys show which tables were loaded at
// all.
std::vector<LanguageFile> Files() {
  return {
      {"en", true, {{"en_system", "only.en=English only\nboth=English\n"}, {"en_extra", "extra=en extra"}}},
      {"zh-Hant", false, {{"zh-Hant_system", "only.hant=Traditional\nboth=Traditional"}}},
      {"ja", false, {{"ja_system", "both=Japanese\nja.only=日本語"}}},
  };
}

class InitializerTest : public testing::Test {
 protected:
  // The language and provider have to be in place before Make(), as adding the component already
  // loads texts. The scenes need no content, only their names to load by.
  InitializerTest() {
    LanguageSource::Current().SetSource([] { return SystemLanguage::Japanese; });
    world.runtime().Get<engine::AssetSystem>().SetProvider(provider);
    engine::SceneLoader::Current().Register("Start", [] {});
    engine::SceneLoader::Current().Register(Initializer::kMainMenuScene, [] {});
    engine::SceneLoader::Current().LoadScene("Start");
  }

  // Keeps the object in a Ref, which tests false once the object is destroyed. The tests use that
  // to see when the initializer has ended.
  Initializer& Make(std::vector<LanguageFile> files = Files()) {
    object = world.Create("MultiLanguage");
    return object->AddComponent<Initializer>(std::move(files));
  }
  // Asset keys are the file name with "local." in front, so the built-in file ja_system is
  // replaced by local.ja_system.
  void Download(const std::string& key, std::string text) {
    provider->Add(key, std::make_shared<engine::TextAsset>(engine::TextAsset{key, std::move(text)}));
  }
  std::string Text(std::string_view key) { return Service::GetLocaleText(key); }

  engine::testing::TestWorld world;
  std::shared_ptr<engine::testing::FakeAssetProvider> provider = std::make_shared<engine::testing::FakeAssetProvider>();
  engine::Ref<engine::GameObject> object;
};

// No frame is stepped before the checks: the texts must be there as soon as the component is
// added.
TEST_F(InitializerTest, TheCurrentLanguageLoadsOverItsRollbackAndOtherLanguagesStayOut) {
  Initializer& initializer = Make();
  EXPECT_EQ(Initializer::instance(), &initializer);
  ASSERT_TRUE(initializer.currentLangFile().has_value());
  EXPECT_EQ(initializer.currentLangFile()->langId, "ja");
  EXPECT_EQ(Text("only.en"), "English only");
  EXPECT_EQ(Text("extra"), "en extra");
  EXPECT_EQ(Text("both"), "Japanese");
  EXPECT_EQ(Text("ja.only"), "日本語");
  EXPECT_EQ(Text("only.hant"), "");
}

TEST_F(InitializerTest, TheInitializerSurvivesSceneLoadsUntilTheMainMenu) {
  Make();
  engine::SceneLoader::Current().LoadScene("Start");
  world.Step();
  ASSERT_NE(Initializer::instance(), nullptr);
  engine::SceneLoader::Current().LoadScene(Initializer::kMainMenuScene);
  // Checked without a step, because the initializer has to be gone by the time LoadScene()
  // returns.
  EXPECT_EQ(Initializer::instance(), nullptr);
  EXPECT_FALSE(object);
  world.Step();
  Initializer::UpdateLocaleFile();  // nothing to reload on
  world.StepFrames(3);
  EXPECT_TRUE(provider->events().empty());
}

// The joined text is loaded over the existing one and does not clear it, so keys absent from the
// downloads keep their values.
TEST_F(InitializerTest, AReloadTakesDownloadedTablesOverTheBuiltInOnesAndFallsBackWhereNoneCame) {
  Make();
  // Rollback files first, in order, then the current language's; no final line break in the first.
  Download("local.en_system", "only.en=Downloaded English\nboth=Downloaded English");
  provider->AddFailure("local.en_extra");
  Download("local.ja_system", "both=Downloaded Japanese\n");
  Initializer::UpdateLocaleFile();
  EXPECT_TRUE(Initializer::instance()->loading());

  ASSERT_TRUE(world.StepUntil([&] { return !object; }, 20));
  EXPECT_EQ(Text("only.en"), "Downloaded English");
  EXPECT_EQ(Text("extra"), "en extra") << "the built-in file stands in for a failed download";
  EXPECT_EQ(Text("both"), "Downloaded Japanese");
  EXPECT_EQ(Text("ja.only"), "日本語") << "kept from the initial load";
  EXPECT_TRUE(world.log().ContainsSubstring("Locale file local.en_extra not loaded"));

  // Files are fetched one at a time, each released before the next is requested. The failed one is
  // released too.
  const std::vector<engine::testing::FakeAssetEvent> loads = {
      {engine::testing::FakeAssetEvent::Kind::Load, "local.en_system"},
      {engine::testing::FakeAssetEvent::Kind::Release, "local.en_system"},
      {engine::testing::FakeAssetEvent::Kind::Load, "local.en_extra"},
      {engine::testing::FakeAssetEvent::Kind::Release, "local.en_extra"},
      {engine::testing::FakeAssetEvent::Kind::Load, "local.ja_system"},
      {engine::testing::FakeAssetEvent::Kind::Release, "local.ja_system"},
  };
  EXPECT_EQ(provider->events(), loads);
  EXPECT_EQ(Initializer::instance(), nullptr);
}

// Neither download ends in a line break. Joined directly they would read "first=onesecond=two",
// which defines "first" as "onesecond=two" and loses "second".
TEST_F(InitializerTest, FilesJoinedForOneLoadDoNotRunIntoEachOther) {
  Make({{"ja", false, {{"a", ""}, {"b", ""}}}});
  Download("local.a", "first=one");
  Download("local.b", "second=two");
  Initializer::UpdateLocaleFile();
  ASSERT_TRUE(world.StepUntil([&] { return !object; }, 20));
  EXPECT_EQ(Text("first"), "one");
  EXPECT_EQ(Text("second"), "two");
}

TEST_F(InitializerTest, TheMainMenuDuringAReloadLeavesTheEndToTheReload) {
  Make();
  // The delay keeps the reload running while the main menu is loaded.
  provider->Set("local.en_system", engine::testing::FakeAssetScript().Delayed(5));
  Initializer::UpdateLocaleFile();
  world.Step();
  engine::SceneLoader::Current().LoadScene(Initializer::kMainMenuScene);
  EXPECT_TRUE(object);
  // A second visit to the main menu must not end the object either. Only the end of the reload
  // does.
  engine::SceneLoader::Current().LoadScene("Start");
  engine::SceneLoader::Current().LoadScene(Initializer::kMainMenuScene);
  EXPECT_TRUE(object) << "the listener went with the first main menu";
  EXPECT_TRUE(world.StepUntil([&] { return !object; }, 30));
  EXPECT_EQ(provider->LiveHandles("local.en_system"), 0);
}

// Destruction has to give back the pending request, or its handle would stay live, and also remove
// the scene listener.
TEST_F(InitializerTest, AnInitializerDestroyedMidReloadReleasesItsRequestAndLeavesNoListenerBehind) {
  Make();
  provider->Set("local.en_system", engine::testing::FakeAssetScript().Delayed(50));
  Initializer::UpdateLocaleFile();
  world.Step();
  engine::Destroy(object.Get());
  world.Step();  // frees the object
  EXPECT_EQ(provider->LiveHandles("local.en_system"), 0);
  EXPECT_EQ(Initializer::instance(), nullptr);

  // A new start-up: the old initializer's listener must neither reach freed memory nor end the new one.
  engine::GameObject& second = world.Create("MultiLanguage2");
  second.AddComponent<Initializer>(Files());
  engine::SceneLoader::Current().LoadScene("Start");
  EXPECT_FALSE(second.IsDestroyed());
  engine::SceneLoader::Current().LoadScene(Initializer::kMainMenuScene);
  // The object is only marked as destroyed until the next step frees it, so the reference can
  // still be asked.
  EXPECT_TRUE(second.IsDestroyed());
}

}  // namespace
}  // namespace qylvane
