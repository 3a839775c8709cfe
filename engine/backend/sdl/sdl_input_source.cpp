/*
 * Turns SDL events into the engine's input events and queues them until they are collected. Each
 * event handed in is matched by type, its position flipped to a bottom-left origin and its time
 * moved to the engine's clock. Mouse and touch state kept between calls drops repeated presses and
 * moves that have no press. The window size has to be set before positions make sense, since the
 * flip and the scaling of touches both use it.
 */
#include "engine/backend/sdl/sdl_input_source.h"

#include <optional>

namespace engine {

namespace {

// Older timestamps than this are not trusted to be on the same tick base (SDL's clock wrapped, or an
// event was made up without one).
constexpr Sint64 kMaxEventAgeMs = 1000;

// The editing keys a focused text field understands; held keys repeat.
std::optional<TextEdit::Kind> EditKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_BACKSPACE: return TextEdit::Kind::Backspace;
    case SDLK_DELETE: return TextEdit::Kind::Delete;
    case SDLK_LEFT: return TextEdit::Kind::Left;
    case SDLK_RIGHT: return TextEdit::Kind::Right;
    case SDLK_HOME: return TextEdit::Kind::Home;
    case SDLK_END: return TextEdit::Kind::End;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return TextEdit::Kind::Submit;
    default: return std::nullopt;
  }
}

}  // namespace

void SdlInputSource::SetTextInputActive(bool active) {
  // The flag is stored even when video is not up, and it alone decides whether typing events are
  // passed on.
  if (active == textInputActive_) return;
  textInputActive_ = active;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (active)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

SdlInputSource::SdlInputSource(std::function<double()> realTimeNow) : realTimeNow_(std::move(realTimeNow)) {
  // SDL starts its text input with the video on desktops; it waits here until a text field has focus,
  // so no input method opens over a play.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_StopTextInput();
}

double SdlInputSource::EventTime(Uint32 timestamp) const {
  double now = realTimeNow_ ? realTimeNow_() : 0.0;
  if (timestamp == 0) return now;
  // The unsigned subtraction wraps, so the signed result stays right across a tick overflow: a
  // timestamp of 0xFFFFFFF0 read at tick 0x10 is 32 ms old. A timestamp ahead of the clock comes
  // out negative and falls back to now.
  Sint64 age = static_cast<Sint32>(SDL_GetTicks() - timestamp);
  if (age <= 0 || age > kMaxEventAgeMs) return now;
  // Ticks are milliseconds and engine time is seconds: at now = 12.0, an age of 250 gives 11.75.
  return now - static_cast<double>(age) / 1000.0;
}

void SdlInputSource::Add(int finger, TouchPhase phase, float x, float y, double time) {
  events_.push_back(InputEvent::Finger(finger, phase, x, y, time));
}

bool SdlInputSource::HandleEvent(const SDL_Event& event) {
  const float height = static_cast<float>(size_.height);
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& b = event.button;
      if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return false;
      bool down = event.type == SDL_MOUSEBUTTONDOWN;
      // A press that started outside the window, or a second down without an up, changes nothing.
      if (down == mouseDown_) return true;
      mouseDown_ = down;
      // In a window 600 high, a click at SDL's y = 100 is reported at 500.
      Add(kMouseFinger, down ? TouchPhase::Began : TouchPhase::Ended, static_cast<float>(b.x),
          height - static_cast<float>(b.y), EventTime(b.timestamp));
      return true;
    }
    case SDL_MOUSEMOTION: {
      const SDL_MouseMotionEvent& m = event.motion;
      if (m.which == SDL_TOUCH_MOUSEID) return false;
      // Motion with the button up queues nothing, but still counts as handled.
      if (mouseDown_) {
        Add(kMouseFinger, TouchPhase::Moved, static_cast<float>(m.x), height - static_cast<float>(m.y),
            EventTime(m.timestamp));
      }
      return true;
    }
    case SDL_MOUSEWHEEL: {
      const SDL_MouseWheelEvent& w = event.wheel;
      if (w.which == SDL_TOUCH_MOUSEID) return false;
      // A flipped wheel reports reversed amounts, so both axes are negated to give one direction
      // on every setting.
      const float flip = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      events_.push_back(InputEvent::Wheel(static_cast<float>(w.mouseX), height - static_cast<float>(w.mouseY),
                                          w.preciseX * flip, w.preciseY * flip, EventTime(w.timestamp)));
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& f = event.tfinger;
      if (f.touchId == SDL_MOUSE_TOUCHID) return false;
      auto key = std::make_pair(f.touchId, f.fingerId);
      float x = f.x * static_cast<float>(size_.width);
      // SDL gives touch positions as fractions of the window: at height 600, f.y = 0.25 becomes
      // 450.
      float y = (1.0f - f.y) * height;
      auto it = fingers_.find(key);
      if (event.type == SDL_FINGERDOWN) {
        // A second down for a finger already tracked is ignored, as are moves and lifts of a
        // finger with no recorded down.
        if (it != fingers_.end()) return true;
        int id = nextFinger_++;
        fingers_.emplace(key, id);
        Add(id, TouchPhase::Began, x, y, EventTime(f.timestamp));
      } else if (it != fingers_.end()) {
        bool up = event.type == SDL_FINGERUP;
        Add(it->second, up ? TouchPhase::Ended : TouchPhase::Moved, x, y, EventTime(f.timestamp));
        // The entry goes only after its id has been used. SDL may reuse a finger id, and the next
        // touch then gets a new number.
        if (up) fingers_.erase(it);
      }
      return true;
    }
    case SDL_TEXTINPUT:
      if (!textInputActive_) return false;
      events_.push_back(InputEvent::Text(TextEdit::Typed(event.text.text)));
      return true;
    case SDL_KEYDOWN: {
      const std::optional<TextEdit::Kind> key = EditKey(event.key.keysym.sym);
      if (!textInputActive_ || !key) return false;
      events_.push_back(InputEvent::Text(TextEdit::Key(*key)));
      return true;
    }
    case SDL_KEYUP:
      // Acting on release gives one event per press, since a held key repeats only its key-down.
      if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
        events_.push_back(InputEvent::Escape());
        return true;
      }
      return false;
    case SDL_WINDOWEVENT:
      // One resize can raise both events; storing the same size twice does no harm.
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED) {
        size_ = {event.window.data1, event.window.data2};
        return true;
      }
      return false;
    default: return false;
  }
}

void SdlInputSource::Collect(std::vector<InputEvent>& out) {
  // Events are appended after whatever the caller's list holds, and clearing the queue delivers
  // each one once.
  out.insert(out.end(), events_.begin(), events_.end());
  events_.clear();
}

}  // namespace engine
