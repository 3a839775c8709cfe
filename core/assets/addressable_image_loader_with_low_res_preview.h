// An image loader that shows a small low-resolution image first: `SetLowResImage` gives its key, and
// `SetImageWithTransition` covers the object with a copy showing it while the full image loads, then
// fades the copy out over the frame clock. The demo pack's covers are "illustration.<levelId>" (small)
// and "illustration.<levelId>.HiRes" (full); callers pass the keys.
#pragma once

#include <cstdint>
#include <string>

#include "core/assets/addressable_image_loader.h"
#include "engine/core/ref.h"

namespace qylvane {

class AddressableImageLoaderWithLowResPreview : public AddressableImageLoader {
 public:
  static constexpr const char* kTransitionRoutine = "SetImageWithTransitionIEnumerator";
  static constexpr const char* kPreviewObjectName = "LowResPreview";

  // Remembers the low-resolution key and shows it at once when no key is set.
  void SetLowResImage(const std::string& key);
  // The empty key stands for the low-resolution key; the same key, or the empty key while the
  // low-resolution image is shown, does nothing. A full image that fails to load gives way to the
  // low-resolution one.
  void SetCode(const std::string& key) override;
  // Shows the low-resolution image on a copy in front, loads `newCode`, then fades the copy out over
  // `transTime` seconds. Ignored while another transition runs.
  void SetImageWithTransition(const std::string& newCode, float transTime);

  const std::string& lowResImageCode() const { return _lowResImageCode; }
  bool loading() const { return _loading; }
  // The copy in front during a transition; null otherwise.
  AddressableImageLoader* newImage() const { return _newImage.Get(); }

  bool loadedImage = false;        // a full image was asked for
  bool loadImageOver = false;      // the full image of the last transition has loaded
  bool loadedLowResImage = false;  // a low-resolution key is set

 protected:
  void OnDisable() override;

 private:
  // Loads `key`, or the low-resolution key when `key` fails and this is still the newest request.
  engine::Routine LoadImageOrPreview(std::string key);
  void StartLoad(const std::string& key);
  engine::Routine SetImageWithTransitionIEnumerator();
  void MakePreviewCopy();
  void DestroyPreviewCopy();

  std::string _lowResImageCode;
  bool _loading = false;
  engine::Ref<AddressableImageLoader> _newImage;
  std::string _newCode;
  float _transTime = 0;
  uint64_t request_ = 0;  // counts loads started here, so that only the newest falls back
};

}  // namespace qylvane
