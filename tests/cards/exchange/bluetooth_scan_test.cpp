/*
 * Checks how players find each other over Bluetooth: the names they advertise, the radio calls
 * behind them and the permissions asked first. A token becomes a Base64 name with a three-byte
 * network tag in front, and reading a name back gives an empty token unless the tag matches. The
 * radio tests activate the service, set a client name, then advertise and scan, stepping the
 * world's frames so that the radio's answers arrive. The last test takes the same path over a fake
 * BlueZ on D-Bus.
 */
#include "cards/exchange/bluetooth_scan.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/bluetooth/ble_radio.h"
#include "engine/bluetooth/bluez_radio.h"
#include "engine/crypto/base64.h"
#include "engine/testing/fake_bluez.h"
#include "engine/testing/scripted_permissions.h"
#include "engine/testing/simulated_air.h"
#include "engine/testing/test_world.h"
#include "online/sdk/sdk_helper.h"
#include "tests/support/frame_pump.h"
#include "tests/support/stub_sdk.h"

namespace qylvane {
namespace {

using engine::Base64;
using engine::PermissionAnswer;
using engine::testing::ScriptedPermissions;
using engine::testing::SimulatedAir;
using engine::testing::SimulatedRadio;
using engine::testing::TestWorld;
using Result = BluetoothScan::RequestPermissionResult;

// The bytes count up from first, so Token(3) encodes 1, 2, 3 as "AQID" and Token(12, 40) encodes
// 40 to 51. Different starting values keep the tokens of two phones apart.
std::string Token(size_t bytes, std::uint8_t first = 1) {
  engine::Bytes token(bytes);
  for (size_t i = 0; i < bytes; ++i) token[i] = static_cast<std::uint8_t>(first + i);
  return Base64::Encode(token);
}

// An SDK whose required features the test names.
class FeatureSDK : public testing::StubSDK, public IRequiredFeaturesSDK {
 public:
  std::set<std::string> features;
  bool CheckIfFeatureRequired(const std::string& feature) override { return features.count(feature) > 0; }
};

TEST(BluetoothScanName, TheNameIsTheTagThenTheTokenAndReadsBackToTheToken) {
  TestWorld world;
  EXPECT_EQ(BluetoothScan::NetworkName().size(), 3u);
  for (size_t n = 0; n <= 15; ++n) {
    SCOPED_TRACE(n);
    const std::string token = Token(n);
    auto name = BluetoothScan::AdvertisedName(token);
    ASSERT_TRUE(name) << name.error();
    // Base64 turns each started group of three bytes into four characters, and the tag adds three
    // bytes. With n = 4 that is 7 bytes, (4 + 3 + 2) / 3 = 3 groups and 12 characters; the largest
    // token here, 15 bytes, gives 24.
    EXPECT_EQ(name->size(), 4 * ((n + 3 + 2) / 3));
    EXPECT_EQ(BluetoothScan::TokenFromName(*name), token);
  }
  // A name of the tag alone carries no token; a token the advert cannot carry is refused.
  EXPECT_EQ(BluetoothScan::TokenFromName(Base64::Encode(BluetoothScan::NetworkName())), "");
  auto tooLong = BluetoothScan::AdvertisedName(Token(16));
  ASSERT_FALSE(tooLong);
  EXPECT_NE(tooLong.error().find("too long"), std::string::npos);
  EXPECT_FALSE(BluetoothScan::AdvertisedName("abc"));
}

TEST(BluetoothScanName, NamesOfAnotherNetworkOrNotBase64AreNotPlayers) {
  TestWorld world;
  engine::Bytes other = BluetoothScan::MakeNetworkTag("QYX");
  ASSERT_NE(other, BluetoothScan::NetworkName());
  // One payload byte follows the foreign tag, so the name is refused for its tag and not for an
  // empty token.
  other.push_back(7);
  // "QQ==" is valid Base64 but decodes to a single byte, which is shorter than the tag. "phone-b"
  // is a plain device name, such as a phone that does not run the game might send.
  for (const std::string& name : {Base64::Encode(other), std::string("not base64!"), std::string("QQ=="),
                                  std::string(""), std::string("phone-b")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(BluetoothScan::TokenFromName(name), "");
  }
}

TEST(BluetoothScanName, TheAlternativeNetworkIsASeparateAir) {
  TestWorld world;
  auto sdk = std::make_shared<FeatureSDK>();
  sdk->features = {BluetoothScan::kAlternativeNetworkFeature};
  SDKHelper::SetImplement(sdk);
  EXPECT_EQ(BluetoothScan::NetworkName(), BluetoothScan::MakeNetworkTag("QYX"));
  auto name = BluetoothScan::AdvertisedName(Token(4));
  ASSERT_TRUE(name);
  // The second world is built while the first still lives, and the feature SDK set above no longer
  // applies in it. The name made under the alternative tag is therefore read under the default one
  // and gives no token.
  TestWorld other;
  EXPECT_EQ(BluetoothScan::TokenFromName(*name), "");
}

// Two phones on one air; the game's radio is phone A's.
struct Phones {
  // Members are built in this order: the air must exist before the two phones join it, and the
  // constructor body hands radio A to the service once all are there. The world comes first, so it
  // is also torn down last.
  TestWorld world;
  std::shared_ptr<SimulatedAir> air = SimulatedAir::Create();
  std::shared_ptr<SimulatedRadio> a = air->AddPhone("phone-a", "AA");
  std::shared_ptr<SimulatedRadio> b = air->AddPhone("phone-b", "BB");
  Phones() { engine::BleService::Current().SetRadio(a); }

  // Steps ten frames and returns what the callback said, or no value if it never came, which lets
  // a test tell silence from failure. activeWhenTold starts as true so that a missing callback
  // fails the check below as well.
  std::optional<bool> Activate() {
    std::optional<bool> result;
    bool activeWhenTold = true;
    BluetoothScan::SetBluetoothActive([&](bool ok) {
      activeWhenTold = BluetoothScan::IsActive();
      result = ok;
    });
    world.StepFrames(10);
    EXPECT_FALSE(activeWhenTold) << "IsActive changed before the callback";
    return result;
  }
};

TEST(BluetoothScanRadio, ActivationBuildsTheServiceAndProvesAdvertisingThenStops) {
  Phones p;
  ASSERT_EQ(p.Activate(), std::optional<bool>(true));
  EXPECT_TRUE(BluetoothScan::IsActive());
  // The order matters as much as the calls: leftovers are removed before anything is created, and
  // the characteristic is created before the service. The closing start and stop are the trial
  // advert, which must not stay on the air.
  EXPECT_EQ(p.a->calls(),
            (std::vector<std::string>{
                "Initialize(central,peripheral)", "SetPeripheralName(phone-a)", "RemoveCharacteristics",
                "RemoveServices", "CreateCharacteristic(8638f074-a353-4c40-9604-68724374736c)",
                "CreateService(8638f074-a353-4c40-9604-68724374736c,primary)", "StartAdvertising", "StopAdvertising"}));
  ASSERT_EQ(p.a->characteristics().size(), 1u);
  EXPECT_EQ(p.a->characteristics()[0].properties, 26);
  EXPECT_EQ(p.a->characteristics()[0].permissions, 17);
  EXPECT_FALSE(p.a->advertising());
}

TEST(BluetoothScanRadio, APhoneWithoutPeripheralRetriesAsCentralAndOtherErrorsFail) {
  {
    Phones p;
    p.a->SetPeripheralAvailable(false);
    // Central only, the proving advert fails: the radio cannot serve the exchange.
    EXPECT_EQ(p.Activate(), std::optional<bool>(false));
    EXPECT_EQ(p.a->calls()[0], "Initialize(central,peripheral)");
    EXPECT_EQ(p.a->calls()[1], "Initialize(central)");
    EXPECT_TRUE(p.world.log().Contains("Client mode is not available, try central-only mode"));
    EXPECT_FALSE(BluetoothScan::IsActive());
  }
  {
    Phones p;
    p.a->FailNext("Initialize", "adapter busy");
    EXPECT_EQ(p.Activate(), std::optional<bool>(false));
    // A single entry shows that this error is not retried: the central-only attempt is kept for a
    // missing peripheral role.
    EXPECT_EQ(p.a->calls(), std::vector<std::string>{"Initialize(central,peripheral)"});
    EXPECT_TRUE(p.world.log().ContainsSubstring("adapter busy"));
  }
  {
    Phones p;
    p.a->FailNext("CreateService", "no room for services");
    EXPECT_EQ(p.Activate(), std::optional<bool>(false));
    EXPECT_TRUE(p.world.log().ContainsSubstring("no room for services"));
  }
}

TEST(BluetoothScanRadio, TwoPhonesFindEachOthersTokensAndOnlyThose) {
  Phones p;
  ASSERT_EQ(p.Activate(), std::optional<bool>(true));
  // Phone B advertises as the game on it would.
  const std::string tokenB = Token(12, 40);
  ASSERT_TRUE(p.b->SetPeripheralName(*BluetoothScan::AdvertisedName(tokenB)));
  p.b->Initialize(true, true, nullptr, nullptr);
  p.world.StepFrames(2);
  ASSERT_TRUE(p.b->StartAdvertising({}, nullptr));

  BluetoothScan::SetClientName(Token(12, 90));
  bool started = false;
  ASSERT_TRUE(BluetoothScan::StartAdvertising([&] { started = true; }));
  std::vector<std::pair<std::string, std::string>> found;
  BluetoothScan::StartScanning(
      [&](const std::string& address, const std::string& token) { found.emplace_back(address, token); });
  // Neither of these may reach the callback: the first name has no tag, the second is the tag
  // alone and so carries an empty token.
  p.air->Broadcast("CC", "stranger");
  p.air->Broadcast("DD", Base64::Encode(BluetoothScan::NetworkName()));
  p.world.StepFrames(5);
  EXPECT_TRUE(started);
  EXPECT_TRUE(p.a->advertising());
  EXPECT_EQ(BluetoothScan::TokenFromName(p.a->peripheralName()), Token(12, 90));
  // Heard every frame: repeats are the caller's to fold.
  ASSERT_GE(found.size(), 3u);
  for (const auto& f : found) EXPECT_EQ(f, std::make_pair(std::string("BB"), tokenB));

  BluetoothScan::StopScanning();
  const size_t heard = found.size();
  p.world.StepFrames(3);
  EXPECT_EQ(found.size(), heard);
}

TEST(BluetoothScanRadio, ABadClientNameChangesNothingAndDeinitialisingAlwaysEnds) {
  Phones p;
  ASSERT_EQ(p.Activate(), std::optional<bool>(true));
  const size_t calls = p.a->calls().size();
  BluetoothScan::SetClientName("not base64");
  bool started = false;
  EXPECT_FALSE(BluetoothScan::StartAdvertising([&] { started = true; }));
  // The refusal shows when advertising starts and comes before the radio is touched, so no call is
  // added.
  EXPECT_EQ(p.a->calls().size(), calls);
  bool done = false;
  BluetoothScan::BluetoothDeInitialize([&] { done = true; });
  p.world.StepFrames(2);
  EXPECT_TRUE(done);
  EXPECT_FALSE(BluetoothScan::IsActive());
  EXPECT_EQ(p.a->peripheralName(), "phone-a");
  EXPECT_FALSE(started);

  // Without an initialisation it still clears the flag and lets the radio go.
  Phones fresh;
  done = false;
  BluetoothScan::BluetoothDeInitialize([&] { done = true; });
  fresh.world.StepFrames(2);
  EXPECT_TRUE(done);
  // The fresh phone was never initialised, so no advert or scan is stopped first; the one call is
  // the release itself.
  EXPECT_EQ(fresh.a->calls(), std::vector<std::string>{"DeInitialize"});
}

TEST(BluetoothScanPermissions, TheLevelDecidesWhatIsAskedAndTheFirstRefusalDecides) {
  TestWorld world;
  auto bridge = ScriptedPermissions::Install();
  const std::vector<std::string> modern = {"android.permission.BLUETOOTH_SCAN",
                                           "android.permission.BLUETOOTH_ADVERTISE",
                                           "android.permission.BLUETOOTH_CONNECT"};
  bridge->version = 31;
  EXPECT_EQ(BluetoothScan::RequiredPermissions(), modern);
  EXPECT_FALSE(BluetoothScan::IsPermissionGranted());

  // The second of three denied: one Denied, the third answer ignored.
  bridge->answers["android.permission.BLUETOOTH_ADVERTISE"] = PermissionAnswer::Denied;
  std::vector<Result> results;
  BluetoothScan::RequestPermission([&](Result r) { results.push_back(r); });
  world.StepFrames(2);
  EXPECT_EQ(results, std::vector<Result>{Result::Denied});
  EXPECT_EQ(bridge->requests.back(), modern);

  // The others were granted meanwhile: only what is missing is asked for; denied for good is its own
  // answer.
  bridge->answers["android.permission.BLUETOOTH_ADVERTISE"] = PermissionAnswer::DeniedForGood;
  results.clear();
  BluetoothScan::RequestPermission([&](Result r) { results.push_back(r); });
  world.StepFrames(2);
  EXPECT_EQ(results, std::vector<Result>{Result::DeniedAndDontAskAgain});
  // The first request left the scan and connect permissions granted, since the script names an
  // answer for advertising alone, so one permission remains to ask for.
  EXPECT_EQ(bridge->requests.back(), std::vector<std::string>{"android.permission.BLUETOOTH_ADVERTISE"});

  // Everything granted: Granted at once, no system dialog.
  bridge->granted.insert(modern.begin(), modern.end());
  results.clear();
  const size_t asked = bridge->requests.size();
  BluetoothScan::RequestPermission([&](Result r) { results.push_back(r); });
  // No frame is stepped before this check, so the callback has to run inside RequestPermission
  // itself.
  EXPECT_EQ(results, std::vector<Result>{Result::Granted});
  EXPECT_EQ(bridge->requests.size(), asked);
  EXPECT_TRUE(BluetoothScan::IsPermissionGranted());
}

TEST(BluetoothScanPermissions, ALowerTargetAsksForLocationOnlyAndTheBluetoothPromptOnlyWhenOff) {
  TestWorld world;
  auto bridge = ScriptedPermissions::Install();
  auto sdk = std::make_shared<FeatureSDK>();
  sdk->features = {BluetoothScan::kLowerTargetFeature};
  SDKHelper::SetImplement(sdk);
  bridge->version = 31;
  // The feature lowers the reported level: the bridge says 31, the game sees 30, and the
  // permission list changes from the three Bluetooth ones to location alone.
  EXPECT_EQ(BluetoothScan::GetSystemVersion(), 30);
  EXPECT_EQ(BluetoothScan::RequiredPermissions(), std::vector<std::string>{"android.permission.ACCESS_FINE_LOCATION"});
  std::vector<Result> results;
  BluetoothScan::RequestPermission([&](Result r) { results.push_back(r); });
  world.StepFrames(2);
  EXPECT_EQ(results, std::vector<Result>{Result::Granted});

  // The state has three values: true for on, no value when it is not known, false for off. The
  // count stays at 0 through the first two and reaches 1 with the third, so an unknown state does
  // not prompt.
  bridge->bluetooth = true;
  BluetoothScan::RequestOpenBluetooth();
  bridge->bluetooth = std::nullopt;
  BluetoothScan::RequestOpenBluetooth();
  EXPECT_EQ(bridge->enableRequests, 0);
  bridge->bluetooth = false;
  BluetoothScan::RequestOpenBluetooth();
  EXPECT_EQ(bridge->enableRequests, 1);
  BluetoothScan::OpenPermissionSetting();
  EXPECT_EQ(bridge->settingsOpened, 1);
}

// The same road over BlueZ on D-Bus: this game on one adapter, another phone on a second.
TEST(BluetoothScanBluez, TheGameFindsAnotherPhoneThroughBluez) {
  TestWorld world;
  auto bluez = engine::testing::FakeBluez::Start(
      {{"hci0", "00:00:00:00:00:0A", "phone-a", true, true}, {"hci1", "00:00:00:00:00:0B", "phone-b", true, true}});
  ASSERT_TRUE(bluez) << bluez.error();
  const std::string bus = (*bluez)->busAddress();
  engine::BleService::Current().SetRadio(
      std::make_shared<engine::BluezRadio>(engine::BluezRadio::Options{bus, "hci0"}));
  std::optional<bool> active;
  BluetoothScan::SetBluetoothActive([&](bool ok) { active = ok; });
  // Replies travel over D-Bus, so the number of frames they need is not fixed; the test steps
  // until the answer is there.
  ASSERT_TRUE(testing::StepUntil(world, [&] { return active.has_value(); }));
  ASSERT_TRUE(*active);
  EXPECT_TRUE((*bluez)->AdvertisedNames("hci0").empty());

  engine::BluezRadio other({bus, "hci1"});
  bool otherUp = false;
  other.Initialize(
      true, true, [&] { otherUp = true; }, nullptr);
  ASSERT_TRUE(testing::StepUntil(world, [&] { return otherUp; }));
  const std::string token = Token(12, 7);
  ASSERT_TRUE(other.SetPeripheralName(*BluetoothScan::AdvertisedName(token)));
  ASSERT_TRUE(other.StartAdvertising({}, nullptr));

  BluetoothScan::SetClientName(Token(12, 60));
  ASSERT_TRUE(BluetoothScan::StartAdvertising(nullptr));
  std::vector<std::string> found;
  BluetoothScan::StartScanning(
      [&](const std::string& address, const std::string& t) { found.push_back(address + " " + t); });
  ASSERT_TRUE(testing::StepUntil(world, [&] { return found.size() >= 2; }));
  EXPECT_EQ(found[0], "00:00:00:00:00:0B " + token);
  // Advertising was started without a callback, so the test watches the bus for the name instead.
  ASSERT_TRUE(testing::StepUntil(world, [&] { return !(*bluez)->AdvertisedNames("hci0").empty(); }));
  EXPECT_EQ(BluetoothScan::TokenFromName((*bluez)->AdvertisedNames("hci0")[0]), Token(12, 60));

  BluetoothScan::StopScanning();
  bool done = false;
  BluetoothScan::BluetoothDeInitialize([&] { done = true; });
  ASSERT_TRUE(testing::StepUntil(world, [&] { return done; }));
  // Nothing stopped the advert explicitly; deinitialising has to withdraw it.
  EXPECT_TRUE((*bluez)->AdvertisedNames("hci0").empty());
  EXPECT_FALSE((*bluez)->Discovering("hci0"));
}

}  // namespace
}  // namespace qylvane
