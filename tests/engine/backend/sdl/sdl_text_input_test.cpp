/*
 * Checks how SDL's text and key events become TextEdits, first at the source alone and then
 * through Input. The source takes typing in only while text input is switched on, and Input
 * carries that switch to whichever source it is given. Edits keep the order of their events and
 * last for one processing.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/backend/sdl/sdl_input_source.h"
#include "engine/input/input.h"

namespace {

using engine::TextEdit;

SDL_Event Typed(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The event starts zeroed and the last byte is never written, so the text stays terminated;
  // longer text is cut.
  std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
  return e;
}

SDL_Event KeyDown(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  return e;
}

// Takes the gathered events straight from the source, without an Input, and keeps the text edits
// in order.
std::vector<TextEdit> Collected(engine::SdlInputSource& source) {
  std::vector<engine::InputEvent> events;
  source.Collect(events);
  std::vector<TextEdit> edits;
  for (const auto& e : events)
    if (e.kind == engine::InputEvent::Kind::Text) edits.push_back(e.edit);
  return edits;
}

TEST(SdlTextInput, TypingReachesTheInputOnlyWhileAFieldWantsIt) {
  engine::SdlInputSource source([] { return 0.0; });
  EXPECT_FALSE(source.HandleEvent(Typed("a")));
  EXPECT_FALSE(source.HandleEvent(KeyDown(SDLK_BACKSPACE)));
  EXPECT_TRUE(Collected(source).empty());

  source.SetTextInputActive(true);
  EXPECT_TRUE(source.HandleEvent(Typed("中a")));
  EXPECT_TRUE(source.HandleEvent(KeyDown(SDLK_BACKSPACE)));
  EXPECT_TRUE(source.HandleEvent(KeyDown(SDLK_RETURN)));
  EXPECT_FALSE(source.HandleEvent(KeyDown(SDLK_a))) << "letters come as text, not as keys";
  const std::vector<TextEdit> edits = Collected(source);
  ASSERT_EQ(edits.size(), 3u);
  EXPECT_EQ(edits[0].kind, TextEdit::Kind::Insert);
  EXPECT_EQ(edits[0].text, "中a");
  EXPECT_EQ(edits[1].kind, TextEdit::Kind::Backspace);
  EXPECT_EQ(edits[2].kind, TextEdit::Kind::Submit);
}

TEST(SdlTextInput, TheInputSystemPassesAFieldsWishToItsSourceAndHandsOutOneProcessingsTyping) {
  engine::Input input;
  auto source = std::make_shared<engine::SdlInputSource>([] { return 0.0; });
  // Set before there is a source, so Input has to remember the wish and pass it on in SetSource.
  input.SetTextInputActive(true);
  input.SetSource(source);
  EXPECT_TRUE(source->textInputActive()) << "a new source learns that a field has focus";
  source->HandleEvent(Typed("x"));
  input.ProcessPending();
  ASSERT_EQ(input.TextEdits().size(), 1u);
  EXPECT_EQ(input.TextEdits()[0].text, "x");
  // Nothing was typed since the last processing, so the earlier edit must be gone rather than
  // repeated.
  input.ProcessPending();
  EXPECT_TRUE(input.TextEdits().empty());
  input.SetTextInputActive(false);
  EXPECT_FALSE(source->textInputActive());
}

}  // namespace
