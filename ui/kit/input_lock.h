// One count of the touch blocker and one of the bottom bar's back lock, held by a value: a screen's
// routine keeps it in a local, and whatever way the routine ends (done, stopped, its host destroyed, an
// exception) its frame gives both counts back. Move-only, so a count is given back exactly once.
//   engine::Routine Leave() {
//     kit::InputLock lock = kit::InputLock::Take();
//     co_await engine::WaitSeconds(0.71);
//   }  // both counts given back here
// A count cleared meanwhile (a logout clears every lock) is not given back a second time.
#pragma once

#include <cstdint>
#include <memory>

namespace qylvane::kit {

class InputLock {
 public:
  // Which layer of the touch blocker: none, the plain one (transitions) or the animated one (waits on
  // the network, which shows the loading animation after a while).
  enum class Touch { None, Plain, Animated };

  // A transition's pair: one plain touch count and one back-lock count.
  static InputLock Take() { return Take(Touch::Plain, true); }
  static InputLock Take(Touch touch, bool back);
  // The back lock alone.
  static InputLock BackOnly() { return Take(Touch::None, true); }

  // Holds nothing.
  InputLock() = default;
  InputLock(InputLock&& other) noexcept;
  InputLock& operator=(InputLock&& other) noexcept;
  InputLock(const InputLock&) = delete;
  InputLock& operator=(const InputLock&) = delete;
  ~InputLock() { Release(); }

  // Gives back what it holds now; later calls do nothing.
  void Release();
  bool holds() const { return touch_ != Touch::None || back_; }

 private:
  Touch touch_ = Touch::None;
  bool back_ = false;
  // Names this lock to the touch blocker, which counts each holder's takes.
  std::unique_ptr<char> holder_;
  uint64_t touchClearings_ = 0;
  uint64_t backClearings_ = 0;
};

}  // namespace qylvane::kit
