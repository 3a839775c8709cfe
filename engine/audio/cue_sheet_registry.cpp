/*
 * Keeps one entry per sheet name: the first Register makes it, the last Release erases it, and in
 * between Loaded or Failed settles its status once. The queries look a name up without adding it,
 * so an unknown one reads as None, zero or empty.
 */
#include "engine/audio/cue_sheet_registry.h"

#include "engine/core/log.h"

namespace engine {

bool CueSheetRegistry::Register(std::string_view name) {
  auto [it, added] = sheets_.try_emplace(std::string(name));
  ++it->second.registrations;
  return added;
}

// The entry goes when its count reaches 0: after two registrations the first release returns false
// and the second true. An unknown name returns false before anything is counted down.
bool CueSheetRegistry::Release(std::string_view name) {
  auto it = sheets_.find(name);
  if (it == sheets_.end() || --it->second.registrations > 0) return false;
  sheets_.erase(it);
  return true;
}

// Both outcome reports pass through here, so a report for a name that is gone, or a second one for
// a settled entry, changes nothing and logs nothing.
CueSheetRegistry::Sheet* CueSheetRegistry::Loading(std::string_view name) {
  auto it = sheets_.find(name);
  return it == sheets_.end() || it->second.status != CueSheetStatus::Loading ? nullptr : &it->second;
}

void CueSheetRegistry::Loaded(std::string_view name, WaveformInfo waveform) {
  if (Sheet* sheet = Loading(name)) {
    sheet->status = CueSheetStatus::Loaded;
    sheet->waveform = waveform;
  }
}

void CueSheetRegistry::Failed(std::string_view name, std::string_view error) {
  if (Sheet* sheet = Loading(name)) {
    sheet->status = CueSheetStatus::Failed;
    Log::Error("Audio: cue sheet \"" + std::string(name) + "\" could not be loaded: " + std::string(error));
  }
}

CueSheetStatus CueSheetRegistry::Status(std::string_view name) const {
  auto it = sheets_.find(name);
  return it == sheets_.end() ? CueSheetStatus::None : it->second.status;
}

int CueSheetRegistry::Registrations(std::string_view name) const {
  auto it = sheets_.find(name);
  return it == sheets_.end() ? 0 : it->second.registrations;
}

std::optional<CueId> CueSheetRegistry::FirstCue(std::string_view name) const {
  if (Status(name) != CueSheetStatus::Loaded) return std::nullopt;
  return CueId{std::string(name), 0};
}

std::optional<WaveformInfo> CueSheetRegistry::FirstWaveformInfo(std::string_view name) const {
  auto it = sheets_.find(name);
  if (it == sheets_.end() || it->second.status != CueSheetStatus::Loaded) return std::nullopt;
  return it->second.waveform;
}

bool CueSheetRegistry::CanPlay(const std::optional<CueId>& cue) const {
  return cue && cue->index == 0 && Status(cue->sheet) == CueSheetStatus::Loaded;
}

}  // namespace engine
