// A behaviour that writes every lifecycle callback it receives into a shared journal, as "label.Callback".
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace enginetest {

using Journal = std::vector<std::string>;

// Recorders given the same journal interleave their entries, so it shows the order of callbacks
// across objects.
class Recorder : public engine::Behaviour {
 public:
  // The journal is borrowed and must outlive the recorder, whose OnDisable and OnDestroy still
  // write to it.
  Recorder(Journal* journal, std::string label) : journal_(journal), label_(std::move(label)) {}

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationFocus(bool focus) override { Note(focus ? "Focus(true)" : "Focus(false)"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }

  // Label "a" with "Start" appends "a.Start". Subclasses can call this to add entries of their
  // own.
  void Note(const char* what) { journal_->push_back(label_ + "." + what); }

 private:
  Journal* journal_;
  std::string label_;
};

}  // namespace enginetest
