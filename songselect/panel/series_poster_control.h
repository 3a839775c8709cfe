// The series poster popup of the song panel: the series' poster over the screen until its close button
// is tapped. While any poster is shown a shared counted lock is held (PosterShow), which the locked-song
// panel reads to refuse a purchase press.
#pragma once

#include "core/assets/addressable_image_loader.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace qylvane {

class SeriesPosterControl : public engine::Behaviour {
 public:
  static constexpr const char* kTemplateKey = "SongInfo.SeriesPoster";

  engine::Ref<AddressableImageLoader> poster;
  bool released = true;

  // True while any poster is shown.
  static bool PosterShow();
  // Gives the shared lock back once.
  void Release();
  // The close button: the poster goes.
  void Close();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace qylvane
