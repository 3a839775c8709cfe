// The source of calendar time, UTC and local. The system one reads the OS clock and time zone; tests
// install a manual one and pin both.
#pragma once

#include <chrono>

namespace engine {

class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual std::chrono::system_clock::time_point UtcNow() const = 0;
  // Local time minus UTC at the current moment.
  virtual std::chrono::seconds UtcOffset() const = 0;
  // A time point whose calendar fields (read as UTC) are the local date and time.
  std::chrono::system_clock::time_point LocalNow() const { return UtcNow() + UtcOffset(); }
};

class SystemWallClock : public WallClock {
 public:
  std::chrono::system_clock::time_point UtcNow() const override;
  std::chrono::seconds UtcOffset() const override;
};

class ManualWallClock : public WallClock {
 public:
  std::chrono::system_clock::time_point UtcNow() const override { return now_; }
  std::chrono::seconds UtcOffset() const override { return offset_; }
  void Set(std::chrono::system_clock::time_point utc) { now_ = utc; }
  void SetUtcOffset(std::chrono::seconds offset) { offset_ = offset; }
  void Advance(std::chrono::system_clock::duration d) { now_ += d; }

 private:
  std::chrono::system_clock::time_point now_{};
  std::chrono::seconds offset_{0};
};

}  // namespace engine
