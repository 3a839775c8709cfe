/*
 * Edits one line of UTF-8 text while the caret counts code points, so positions pass through
 * ByteOffset before they touch the string. Update first settles the focus, then applies the typed
 * edits if the field has it, settles the focus again, and finally refreshes the text and the
 * caret. Edits that alter the text end in Changed, which updates the display before it tells the
 * listeners. wasFocused_ holds the last focus seen, so that TrackFocus acts on changes alone.
 */
#include "engine/ui/input_field.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_measurer_service.h"
#include "engine/ui/utf8.h"

namespace engine {

namespace {

// The byte offset of the code point at `index`.
std::size_t ByteOffset(std::string_view text, int index) {
  // An index past the end gives the text's size. In "aéb" index 2 is byte 3, since é takes two
  // bytes.
  std::size_t pos = 0;
  for (int i = 0; i < index && pos < text.size(); ++i) Utf8::Next(text, pos);
  return pos;
}

int Length(std::string_view text) { return static_cast<int>(Utf8::CountCodePoints(text)); }

}  // namespace

void InputField::SetText(std::string text) {
  text = Utf8::Sanitize(text);
  caret_ = Length(text);
  // Setting the same text still moves the caret, but raises no event.
  if (text == text_) return Refresh();
  text_ = std::move(text);
  Changed();
}

bool InputField::isFocused() const {
  Runtime* runtime = Runtime::CurrentOrNull();
  EventSystem* events = runtime ? runtime->Find<EventSystem>() : nullptr;
  return events && isActiveAndEnabled() && events->selected() == &gameObject();
}

void InputField::ActivateInputField() {
  if (!interactable_ || !CanvasGroup::Effective(gameObject()).interactable) return;
  EventSystem::Current().SetSelected(&gameObject());
  caret_ = Length(text_);
}

void InputField::DeactivateInputField() {
  if (isFocused()) EventSystem::Current().SetSelected(nullptr);
}

void InputField::OnPointerDown(PointerEvent&) { ActivateInputField(); }

void InputField::OnPointerClick(PointerEvent&) {}

void InputField::OnEnable() { Refresh(); }

void InputField::OnDisable() {
  // Only a field that held the focus switches text input off, so disabling another one leaves
  // typing alone. Clearing wasFocused_ lets TrackFocus see a fresh focus if the field comes back
  // still selected.
  if (wasFocused_) {
    if (Runtime* runtime = Runtime::CurrentOrNull())
      if (Input* input = runtime->Find<Input>()) input->SetTextInputActive(false);
    wasFocused_ = false;
  }
  PlaceCaret(false);
}

void InputField::Apply(const TextEdit& edit) {
  switch (edit.kind) {
    case TextEdit::Kind::Insert: Insert(edit.text); break;
    case TextEdit::Kind::Backspace:
      if (caret_ > 0) {
        // Both ends are byte offsets, so a multi-byte character goes as a whole: in "aé" with the
        // caret at 2, bytes 1 and 2 are erased.
        const std::size_t from = ByteOffset(text_, caret_ - 1);
        text_.erase(from, ByteOffset(text_, caret_) - from);
        --caret_;
        Changed();
      }
      break;
    case TextEdit::Kind::Delete:
      if (caret_ < Length(text_)) {
        const std::size_t from = ByteOffset(text_, caret_);
        text_.erase(from, ByteOffset(text_, caret_ + 1) - from);
        Changed();
      }
      break;
    case TextEdit::Kind::Left: caret_ = std::max(0, caret_ - 1); break;
    case TextEdit::Kind::Right: caret_ = std::min(Length(text_), caret_ + 1); break;
    case TextEdit::Kind::Home: caret_ = 0; break;
    case TextEdit::Kind::End: caret_ = Length(text_); break;
    case TextEdit::Kind::Submit: DeactivateInputField(); break;
  }
  blinkTime_ = 0;
}

void InputField::Insert(std::string_view typed) {
  bool changed = false;
  for (std::size_t pos = 0; pos < typed.size();) {
    char32_t c = Utf8::Next(typed, pos);
    if (c < 0x20 || c == 0x7F) continue;  // a single line: no control characters
    // Checked again for each character, so a long insert is cut short: with a limit of 5, "defg"
    // typed after "abc" leaves "abcde".
    if (characterLimit_ > 0 && Length(text_) >= characterLimit_) break;
    // The validator sees the text with the earlier characters of this same insert already in it.
    if (validator_) c = validator_(text_, caret_, c);
    if (c == 0) continue;
    std::string one;
    Utf8::Append(one, c);
    text_.insert(ByteOffset(text_, caret_), one);
    ++caret_;
    changed = true;
  }
  // One event covers the whole insert, however many characters went in.
  if (changed) Changed();
}

void InputField::Changed() {
  Refresh();
  onValueChanged_.Invoke(text_);
}

void InputField::TrackFocus() {
  const bool focused = isFocused();
  if (focused == wasFocused_) return;
  wasFocused_ = focused;
  Runtime::Current().Get<Input>().SetTextInputActive(focused);
  blinkTime_ = 0;
  if (!focused) onEndEdit_.Invoke(text_);
}

void InputField::Update() {
  TrackFocus();
  if (isFocused()) {
    // A copy: an edit may end the focus and with it change what the input system holds.
    const std::vector<TextEdit> edits = Runtime::Current().Get<Input>().TextEdits();
    for (const TextEdit& edit : edits) Apply(edit);
    blinkTime_ += Time::Current().unscaledDeltaTime();
    TrackFocus();  // the submit key ends the edit in the frame it is typed
  }
  Refresh();
  // At a rate of 0.53 the quotient is 0 for the first 0.53 seconds (shown), then 1 until 1.06
  // (hidden). The floor of 0.05 keeps the divisor above zero.
  const bool shown = isFocused() && static_cast<long long>(blinkTime_ / std::max(0.05f, caretBlinkRate)) % 2 == 0;
  PlaceCaret(shown);
}

void InputField::Refresh() {
  if (Text* t = textComponent.Get()) {
    t->SetSupportRichText(false);
    t->SetWrap(false);
    t->SetText(text_);
  }
  if (Graphic* p = placeholder.Get()) p->gameObject().SetActive(text_.empty());
}

void InputField::PlaceCaret(bool shown) {
  Graphic* c = caret.Get();
  if (!c) return;
  // Comes before the checks below, so the caret can be hidden even without a text component.
  c->SetEnabled(shown);
  const Text* t = textComponent.Get();
  RectTransform* caretRect = c->rectTransform();
  const RectTransform* textRect = t ? t->rectTransform() : nullptr;
  if (!shown || !caretRect || !textRect) return;
  TextMeasurer& measurer = Runtime::Current().Get<TextMeasurerService>().measurer();
  const auto size = static_cast<float>(t->fontSize());
  const float before = measurer.PreferredSize(std::string_view(text_).substr(0, ByteOffset(text_, caret_)), size).x;
  const float whole = measurer.PreferredSize(text_, size).x;
  // The remainder picks the column. A text 80 wide, centred in 200, starts at (200 - 80) * 0.5 =
  // 60; with 30 of it before the caret, the caret stands at 90.
  const float column = (static_cast<int>(t->alignment()) % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
  const Rect r = textRect->rect();
  // The caret lives in the text's rectangle, anchored at its left edge.
  caretRect->SetAnchoredPosition({(r.width - whole) * column + before, caretRect->anchoredPosition().y});
}

}  // namespace engine
