// The named categories of an audio device with their volume and low-pass amount; a name is known from
// its first mention, and unknown names read as untouched (1 and 1).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class AudioCategories {
 public:
  struct Settings {
    float volume = 1.0f;
    float lowpass = 1.0f;
  };

  // Volumes below 0 read as 0; low-pass amounts are kept within 0..1.
  void SetVolume(std::string_view name, float volume);
  void SetLowpass(std::string_view name, float amount);
  Settings Get(std::string_view name) const;

 private:
  std::map<std::string, Settings, std::less<>> categories_;
};

}  // namespace engine
