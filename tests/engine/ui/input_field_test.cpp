/*
 * Drives an InputField through simulated touches and text events and checks its text, caret, focus
 * and callbacks. The fixture wires a field to its text, placeholder and caret, and its listeners
 * collect value changes and ended edits in two lists that the tests compare. Tap and Type queue
 * input and step the world, so their effects can be read as soon as they return. A field must be
 * tapped before typing reaches it.
 */
#include "engine/ui/input_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/fixed_text_measurer.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

// A field at (100, 100, 600, 100) of a canvas with its text, placeholder and caret, and a button-less
// image elsewhere to tap away on. The fixed measurer sets 40-unit text at 20 units a character.
struct FieldFixture : ::testing::Test {
  uitest::UiWorld ui;
  InputField* field = nullptr;
  std::vector<std::string> changes;
  std::vector<std::string> ends;

  FieldFixture() {
    Canvas& canvas = ui.MakeCanvas("canvas");
    ui.PlaceImage(canvas.gameObject(), "elsewhere", {100, 1000, 600, 100});
    Image& box = ui.PlaceImage(canvas.gameObject(), "field", {100, 100, 600, 100});
    field = &box.gameObject().AddComponent<InputField>();
    Text& text = ui.Place(box.gameObject(), "text", {0, 0, 600, 100}).gameObject().AddComponent<Text>();
    text.SetFontSize(40);
    // The text, placeholder and caret lie over the box, so they are taken out of raycasts and a
    // tap lands on the field's own image.
    text.SetRaycastTarget(false);
    field->textComponent = text;
    Text& placeholder = ui.Place(box.gameObject(), "placeholder", {0, 0, 600, 100}).gameObject().AddComponent<Text>();
    placeholder.SetRaycastTarget(false);
    field->placeholder = placeholder;
    RectTransform& caret = ui.Place(text.gameObject(), "caret", {0, 0, 4, 50});
    // Anchored to the left edge of the text, so the anchored x that CaretX reads grows with the
    // characters before the caret.
    caret.SetAnchors({0, 0.5f}, {0, 0.5f});
    Image& caretImage = caret.gameObject().AddComponent<Image>();
    caretImage.SetRaycastTarget(false);
    field->caret = caretImage;
    field->onValueChanged().AddListener([this](std::string t) { changes.push_back(t); });
    field->onEndEdit().AddListener([this](std::string t) { ends.push_back(t); });
    ui.Step();
  }
  // Press and release go into separate frames.
  void Tap(float x, float y) {
    ui.Touch(0, TouchPhase::Began, x, y);
    ui.Step();
    ui.Touch(0, TouchPhase::Ended, x, y);
    ui.Step();
  }
  void Type(TextEdit edit) {
    ui.source->events.push_back(InputEvent::Text(std::move(edit)));
    ui.Step();
  }
  float CaretX() { return field->caret->rectTransform()->anchoredPosition().x; }
};

TEST_F(FieldFixture, ATapFocusesTheFieldAndTypingEditsItAtTheCaret) {
  Type(TextEdit::Typed("ignored"));
  EXPECT_EQ(field->text(), "") << "typing needs the focus";
  EXPECT_FALSE(field->caret->isActiveAndEnabled());
  Tap(300, 150);
  EXPECT_TRUE(field->isFocused());
  EXPECT_TRUE(Runtime::Current().Get<Input>().TextInputActive());
  Type(TextEdit::Typed("ace"));
  // Left moves the caret from 3 to 2, so the b lands between c and e and the caret ends at 3,
  // which is 3 * 20 = 60 units along.
  Type(TextEdit::Key(TextEdit::Kind::Left));
  Type(TextEdit::Typed("b"));
  EXPECT_EQ(field->text(), "acbe");
  EXPECT_EQ(field->caretPosition(), 3);
  EXPECT_FLOAT_EQ(CaretX(), 60) << "the caret follows the third character";
  // Backspace takes the b before the caret, then Delete takes the e after it.
  Type(TextEdit::Key(TextEdit::Kind::Backspace));
  Type(TextEdit::Key(TextEdit::Kind::Delete));
  EXPECT_EQ(field->text(), "ac");
  // Four edits give four reports; the caret move and the text typed without focus give none.
  EXPECT_EQ(changes, (std::vector<std::string>{"ace", "acbe", "ace", "ac"}));
  EXPECT_FALSE(field->placeholder->gameObject().activeSelf());
}

TEST_F(FieldFixture, TheLimitAndTheValidatorDecideEachTypedCharacter) {
  field->SetCharacterLimit(4);
  // Returning 0 drops the character. The x and the line break do not count toward the limit, so a,
  // b, 中 and c fill it and d is refused; 中 counts as one although it is several bytes in UTF-8.
  field->SetValidator([](const std::string&, int, char32_t c) -> char32_t { return c == U'x' ? 0 : c; });
  Tap(300, 150);
  Type(TextEdit::Typed("axb\n中cd"));
  EXPECT_EQ(field->text(), "ab中c");
}

TEST_F(FieldFixture, TappingElsewhereOrTheSubmitKeyEndsTheEdit) {
  Tap(300, 150);
  Type(TextEdit::Typed("hi"));
  // This point lies on the "elsewhere" image, outside the field.
  Tap(300, 1050);
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(Runtime::Current().Get<Input>().TextInputActive());
  Tap(300, 150);
  Type(TextEdit::Key(TextEdit::Kind::Submit));
  // The second edit typed nothing, yet it ends with the text kept from the first.
  EXPECT_EQ(ends, (std::vector<std::string>{"hi", "hi"}));
  EXPECT_FALSE(field->caret->isActiveAndEnabled());
}

TEST_F(FieldFixture, AFieldThatIsNotInteractableTakesNoFocus) {
  field->SetInteractable(false);
  Tap(300, 150);
  EXPECT_FALSE(field->isFocused());
}

}  // namespace
}  // namespace engine
