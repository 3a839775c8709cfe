// A BlueZ of our own on a private D-Bus, for the BlueZ radio's tests: it starts a dbus-daemon on a
// socket of its own, takes the name "org.bluez" there and serves adapters (Adapter1 with LE discovery,
// LEAdvertisingManager1) on a thread of its own. The adapters share one simulated air: an advert
// registered on one adapter appears as a Device1 under every other adapter that is discovering, and is
// heard again (its RSSI changes) every few tens of milliseconds, as real adverts repeat.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace engine::testing {

class FakeBluez {
 public:
  struct Adapter {
    std::string name;     // "hci0"
    std::string address;  // "00:11:22:33:44:00"
    std::string alias;    // the device's own name
    bool canAdvertise = true;
    bool powered = true;
  };

  // Fails when dbus-daemon cannot be started or the name cannot be taken.
  static Result<std::unique_ptr<FakeBluez>> Start(const std::vector<Adapter>& adapters);
  ~FakeBluez();
  FakeBluez(const FakeBluez&) = delete;
  FakeBluez& operator=(const FakeBluez&) = delete;

  const std::string& busAddress() const;
  // Scripts: the adapter refuses to register adverts.
  void RefuseAdvertising(const std::string& adapter, bool refuse);
  // What the air carries now (thread-safe).
  std::vector<std::string> AdvertisedNames(const std::string& adapter) const;
  bool Discovering(const std::string& adapter) const;

  struct Impl;

 private:
  FakeBluez() = default;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::testing
