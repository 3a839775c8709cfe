#include "engine/bluetooth/bluez_radio.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/testing/fake_bluez.h"
#include "engine/testing/test_world.h"
#include "tests/support/frame_pump.h"

namespace engine {
namespace {

using qylvane::testing::StepUntil;
using testing::FakeBluez;
using testing::TestWorld;

// Three phones on one air: two that can advertise and one that is central only.
struct Air {
  TestWorld world;
  std::unique_ptr<FakeBluez> bluez;

  Air() {
    auto started = FakeBluez::Start({{"hci0", "00:00:00:00:00:0A", "phone-a", true, true},
                                     {"hci1", "00:00:00:00:00:0B", "phone-b", true, true},
                                     {"hci2", "00:00:00:00:00:0C", "phone-c", false, true}});
    if (!started) ADD_FAILURE() << started.error();
    if (started) bluez = std::move(*started);
  }

  BluezRadio::Options On(const std::string& adapter) const { return {bluez ? bluez->busAddress() : "", adapter}; }

  // Initialises the radio and answers the error text, empty on success.
  std::string Init(BluezRadio& radio, bool peripheral) {
    bool done = false;
    std::string error;
    radio.Initialize(
        true, peripheral, [&] { done = true; },
        [&](const std::string& e) {
          error = e;
          done = true;
        });
    EXPECT_FALSE(done) << "answered inside the call";
    EXPECT_TRUE(StepUntil(world, [&] { return done; }));
    return error;
  }
};

TEST(BluezRadio, PhonesHearEachOthersAdvertsAgainAndAgainUntilTheyStop) {
  Air air;
  ASSERT_TRUE(air.bluez);
  BluezRadio a(air.On("hci0")), b(air.On("hci1"));
  ASSERT_EQ(air.Init(a, true), "");
  ASSERT_EQ(air.Init(b, true), "");
  EXPECT_EQ(a.DeviceName(), "phone-a");

  ASSERT_TRUE(a.SetPeripheralName("QUJDZGVm"));
  ASSERT_TRUE(a.CreateService("8638f074-a353-4c40-9604-68724374736c", true));
  bool started = false;
  ASSERT_TRUE(a.StartAdvertising({}, [&] { started = true; }));
  ASSERT_TRUE(StepUntil(air.world, [&] { return started; }));
  EXPECT_EQ(air.bluez->AdvertisedNames("hci0"), std::vector<std::string>{"QUJDZGVm"});

  std::map<std::string, int> heard;
  ASSERT_TRUE(b.ScanForPeripherals(
      {}, [&](const std::string& address, const std::string& name) { ++heard[address + " " + name]; }));
  EXPECT_TRUE(air.bluez->Discovering("hci1"));
  // The same advert is reported again as the air repeats it.
  ASSERT_TRUE(StepUntil(air.world, [&] { return heard["00:00:00:00:00:0A QUJDZGVm"] >= 3; }));
  EXPECT_EQ(heard.size(), 1u);

  // Advertising again replaces the advert on the air; scanning again only replaces the handler.
  ASSERT_TRUE(a.SetPeripheralName("WFla"));
  ASSERT_TRUE(a.StartAdvertising({}, nullptr));
  std::map<std::string, int> again;
  ASSERT_TRUE(b.ScanForPeripherals(
      {}, [&](const std::string& address, const std::string& name) { ++again[address + " " + name]; }));
  ASSERT_TRUE(StepUntil(air.world, [&] { return again["00:00:00:00:00:0A WFla"] >= 2; }));
  EXPECT_EQ(air.bluez->AdvertisedNames("hci0"), std::vector<std::string>{"WFla"});

  bool stopped = false;
  a.StopAdvertising([&] { stopped = true; });
  ASSERT_TRUE(StepUntil(air.world, [&] { return stopped; }));
  EXPECT_TRUE(air.bluez->AdvertisedNames("hci0").empty());
  b.StopScan();
  EXPECT_FALSE(air.bluez->Discovering("hci1"));
  const int before = again["00:00:00:00:00:0A WFla"];
  air.world.StepFrames(30);
  EXPECT_EQ(again["00:00:00:00:00:0A WFla"], before);
}

TEST(BluezRadio, AnAdapterThatCannotAdvertiseRefusesPeripheralButServesCentral) {
  Air air;
  ASSERT_TRUE(air.bluez);
  BluezRadio c(air.On("hci2"));
  EXPECT_EQ(air.Init(c, true), BluezRadio::kPeripheralUnavailable);
  EXPECT_EQ(air.Init(c, false), "");
  EXPECT_FALSE(c.StartAdvertising({}, nullptr));
  EXPECT_TRUE(c.ScanForPeripherals({}, [](const std::string&, const std::string&) {}));
  c.StopScan();
}

TEST(BluezRadio, FailuresComeBackAsErrorsAndNothingHangs) {
  Air air;
  ASSERT_TRUE(air.bluez);
  // No such adapter, and no BlueZ at all on a bus.
  BluezRadio missing(air.On("hci7"));
  EXPECT_EQ(air.Init(missing, false), "no Bluetooth adapter");
  BluezRadio nowhere(BluezRadio::Options{"unix:path=/nonexistent/bus", ""});
  EXPECT_NE(air.Init(nowhere, false), "");

  BluezRadio a(air.On("hci0"));
  ASSERT_EQ(air.Init(a, true), "");
  // A name that the advert cannot carry is refused before anything goes to BlueZ.
  ASSERT_TRUE(a.SetPeripheralName(std::string(27, 'A')));
  EXPECT_FALSE(a.StartAdvertising({}, nullptr));
  // An advert that BlueZ refuses never reports a start, and a new one can be tried.
  air.bluez->RefuseAdvertising("hci0", true);
  ASSERT_TRUE(a.SetPeripheralName("QUJD"));
  bool started = false;
  ASSERT_TRUE(a.StartAdvertising({}, [&] { started = true; }));
  ASSERT_TRUE(
      StepUntil(air.world, [&] { return air.world.log().ContainsSubstring("BlueZ refused the advertisement"); }));
  EXPECT_FALSE(started);
  air.bluez->RefuseAdvertising("hci0", false);
  ASSERT_TRUE(a.StartAdvertising({}, [&] { started = true; }));
  ASSERT_TRUE(StepUntil(air.world, [&] { return started; }));

  // De-initialising takes the advert back and says so.
  bool done = false;
  a.DeInitialize([&] { done = true; });
  ASSERT_TRUE(StepUntil(air.world, [&] { return done; }));
  EXPECT_TRUE(air.bluez->AdvertisedNames("hci0").empty());
  EXPECT_FALSE(a.StartAdvertising({}, nullptr));
}

}  // namespace
}  // namespace engine
