// A single-line text field: tapping it gives it the focus (it becomes the event system's selected
// object), typing from the input system edits its text at the caret, and tapping elsewhere or the
// submit key ends the edit. It shows its text through a Text child, a placeholder while the text is
// empty, and a blinking caret graphic placed after the character before the caret.
//
// Every typed character passes the character limit and then the validator, which may change it or
// refuse it (by answering 0); changes of the text reach `onValueChanged`.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/input/text_edit.h"
#include "engine/ui/event_list.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/text.h"

namespace engine {

class InputField : public Behaviour, public PointerDownHandler, public PointerClickHandler {
 public:
  // (text before the character, caret position in code points, the typed character): the character
  // to insert, or 0 to refuse it.
  using Validator = std::function<char32_t(const std::string& text, int position, char32_t typed)>;

  // Scene data.
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  Ref<Graphic> caret;
  // Seconds the caret stays shown, then hidden.
  float caretBlinkRate = 0.53f;

  const std::string& text() const { return text_; }
  // Replaces the text (not validated), moves the caret to its end, tells onValueChanged when it changed.
  void SetText(std::string text);
  // Code points; 0 means no limit.
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit) { characterLimit_ = limit < 0 ? 0 : limit; }
  void SetValidator(Validator validator) { validator_ = std::move(validator); }
  bool interactable() const { return interactable_; }
  void SetInteractable(bool value) { interactable_ = value; }

  EventList<std::string>& onValueChanged() { return onValueChanged_; }
  // The edit ended: the submit key, or the focus went elsewhere.
  EventList<std::string>& onEndEdit() { return onEndEdit_; }

  int caretPosition() const { return caret_; }
  bool isFocused() const;
  void ActivateInputField();
  void DeactivateInputField();
  // Applies one edit as if typed (the frame's typing goes through here).
  void Apply(const TextEdit& edit);

  void OnPointerDown(PointerEvent& event) override;
  void OnPointerClick(PointerEvent& event) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  // Tells the input system and onEndEdit when the focus came or went.
  void TrackFocus();
  void Insert(std::string_view typed);
  void Changed();
  void Refresh();
  void PlaceCaret(bool shown);

  std::string text_;
  int caret_ = 0;
  int characterLimit_ = 0;
  Validator validator_;
  bool interactable_ = true;
  bool wasFocused_ = false;
  double blinkTime_ = 0;
  EventList<std::string> onValueChanged_;
  EventList<std::string> onEndEdit_;
};

}  // namespace engine
