/*
 * Fills in the text-input popup and reports its answer. SetWindow sets the texts and picks a
 * button row, and either Submit stores the answer in `input` inside Close, where the callback and
 * later the awaiters read it.
 */
#include "ui/popups/input_window_control.h"

#include <utility>

#include "engine/core/log.h"

namespace qylvane {

void InputWindowControl::SetWindow(std::string title, std::string tipText, std::string placeholderText,
                                   TextCallback callback, bool hasCancelButton) {
  // The base gets no callback, because this window answers with text through onComplete.
  WindowControl::SetWindow(std::move(title), std::move(tipText), nullptr);
  if (engine::Text* p = placeholder.Get()) p->SetText(std::move(placeholderText));
  onComplete = std::move(callback);
  if (engine::GameObject* with = withCancelButton.Get()) with->SetActive(hasCancelButton);
  if (engine::GameObject* without = noCancelButton.Get()) without->SetActive(!hasCancelButton);
}

InputWindowControl& InputWindowControl::SetOnValidateInput(engine::InputField::Validator validator) {
  if (engine::InputField* field = inputField.Get()) field->SetValidator(std::move(validator));
  return *this;
}

void InputWindowControl::Submit() {
  Close([&] {
    // Stored before the callback runs; a missing field counts as empty text.
    input = inputField ? inputField->text() : std::string();
    choice = 1;
    if (onComplete) onComplete(input);
  });
}

void InputWindowControl::Submit(int32_t result) {
  Close([&] {
    input.clear();
    choice = result;
    if (onComplete)
      onComplete(input);
    else
      engine::Log::Error("InputWindowControl: cancelled without a callback");
  });
}

void InputWindowControl::Await(std::function<void(const std::string&)> continuation) {
  if (!continuation) return;
  // Reads `input` when the awaiter runs, not when it is added, so it sees the submitted text.
  AddAwaiter([this, continuation = std::move(continuation)] { continuation(input); });
}

}  // namespace qylvane
