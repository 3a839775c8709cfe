/*
 * Opens popup windows from registered templates and serves as the app's one popup factory. Install
 * registers the templates and creates the component; Start then claims the instance for the
 * runtime and connects the bottom bar and the app's popup hook. The public calls lead to Open,
 * which creates the object and keeps it across scene switches, and then to the window's SetWindow,
 * which fills in texts and callback. Localized calls look their keys up first and then take the
 * same path.
 */
#include "ui/popups/window_canvas_control.h"

#include <stdexcept>
#include <utility>

#include "core/app/app_hooks.h"
#include "core/app/game_manager.h"
#include "core/text/multi_language_service.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/popups/popup_templates.h"
#include "ui/popups/window_stack.h"

namespace qylvane {

namespace {

// Kept in the runtime, so the instance belongs to one runtime and is not a process-wide global.
struct Registration {
  engine::Ref<WindowCanvasControl> instance;
};

Registration& State() { return engine::Runtime::Current().Get<Registration>(); }

// Windows survive scene switches: with an app root until its next restart, else for the process.
void Keep(engine::GameObject& window) {
  if (SceneManager* scenes = GameManager::CurrentSceneManager())
    scenes->DontDestroyOnLoadScene(window);
  else
    engine::SceneLoader::Current().DontDestroyOnLoad(window);
}

}  // namespace

// Null until a factory's Start has run, and again once that factory is gone.
WindowCanvasControl* WindowCanvasControl::Instance() { return State().instance.Get(); }

WindowCanvasControl& WindowCanvasControl::Install() {
  PopupTemplates::Register();
  engine::GameObject& object = engine::World::Current().Create("WindowCanvasControl");
  auto& control = object.AddComponent<WindowCanvasControl>();
  // The position in this list is the window type: 0 is the message, 1 the window with cancel and
  // confirm.
  control.windows = {PopupTemplates::kMessage, PopupTemplates::kConfirm};
  control.inputWindow = PopupTemplates::kInput;
  control.spendMoneyWindowControl = PopupTemplates::kSpendMoney;
  return control;
}

// The first factory to start wins. A later one removes itself with installed_ still false, so its
// OnDestroy leaves the first one's hooks in place.
void WindowCanvasControl::Start() {
  Registration& state = State();
  if (state.instance) {
    // Only the component goes: its object may carry other things of the scene.
    engine::Destroy(static_cast<engine::Component*>(this));
    return;
  }
  engine::SceneLoader::Current().DontDestroyOnLoad(gameObject().root());
  state.instance = this;
  installed_ = true;
  BottomBar::SetPopupStack(&WindowStack::Current());
  engine::Ref<WindowCanvasControl> self(this);
  // The hook holds a reference instead of `this`, because it may be called after the factory is
  // gone. It then answers 0, the same as a cancel, so that the caller is not left waiting.
  AppHooks::Current().showPopup = [self](const AppHooks::PopupRequest& request, AppHooks::PopupResult onResult) {
    WindowCanvasControl* control = self.Get();
    if (!control) {
      if (onResult) onResult(0);
      return;
    }
    // Matches the order of `windows` set in Install.
    const int32_t type = request.withCancel ? 1 : 0;
    if (request.plainTexts) {
      // Texts that come as they stand (the platform SDK's), never looked up.
      std::string text = request.textKey;
      // A text "Failed" with the code "E7" shows as "Failed (E7)".
      if (!request.errorCode.empty()) text += " (" + request.errorCode + ")";
      control->PopupWindow(request.titleKey, std::move(text), std::move(onResult), type);
      return;
    }
    // An empty code becomes no code at all, so that the text does not end in empty brackets.
    std::optional<std::string> code;
    if (!request.errorCode.empty()) code = request.errorCode;
    control->LocalizedPopupWindow(request.titleKey, request.textKey, std::move(onResult), type, code);
  };
}

// Only the factory that claimed the instance takes the connections down.
void WindowCanvasControl::OnDestroy() {
  if (!installed_) return;
  BottomBar::SetPopupStack(nullptr);
  AppHooks::Current().showPopup = nullptr;
}

// Returns a window that still has no texts or callback, so each caller follows with SetWindow. An
// empty key, an unknown key or a template without a T throws std::invalid_argument.
template <class T>
T& WindowCanvasControl::Open(const std::string& key) {
  if (key.empty()) throw std::invalid_argument("WindowCanvasControl: no template for this popup window");
  engine::GameObject* object = engine::Instantiate(key);
  if (!object) throw std::invalid_argument("WindowCanvasControl: unknown popup template " + key);
  T* window = object->GetComponent<T>();
  if (!window) {
    // Removes the object just created, which would otherwise stay on screen with nobody to answer
    // it.
    engine::Destroy(object);
    throw std::invalid_argument("WindowCanvasControl: template " + key + " has no window of this kind");
  }
  Keep(*object);
  return *window;
}

WindowControl& WindowCanvasControl::PopupWindow(WindowControl::Callback onComplete, int32_t type) {
  // The test for a negative type comes before the cast, which would turn -1 into a huge index.
  // With the two windows from Install, types 0 and 1 pass and 2 throws.
  if (type < 0 || static_cast<std::size_t>(type) >= windows.size())
    throw std::out_of_range("WindowCanvasControl: no popup window of type " + std::to_string(type));
  WindowControl& window = Open<WindowControl>(windows[static_cast<std::size_t>(type)]);
  window.SetWindow(std::move(onComplete));
  return window;
}

WindowControl& WindowCanvasControl::PopupWindow(std::string title, std::string tipText,
                                                WindowControl::Callback onComplete, int32_t type) {
  // Opened without a callback; the next call sets the texts and the real callback together.
  WindowControl& window = PopupWindow(nullptr, type);
  window.SetWindow(std::move(title), std::move(tipText), std::move(onComplete));
  return window;
}

WindowControl& WindowCanvasControl::LocalizedPopupWindow(const std::string& titleKey, const std::string& tipTextKey,
                                                         WindowControl::Callback onComplete, int32_t type,
                                                         std::optional<std::string> errCode) {
  // A key the tables lack shows as itself: a window with no words could not be answered knowingly.
  std::string text = MultiLanguageService::GetLocaleText(tipTextKey, tipTextKey);
  if (errCode) text += " (" + *errCode + ")";
  // The texts are already translated here, so the plain PopupWindow shows them as they are.
  return PopupWindow(MultiLanguageService::GetLocaleText(titleKey, titleKey), std::move(text), std::move(onComplete),
                     type);
}

InputWindowControl& WindowCanvasControl::PopupInputWindow(std::string title, std::string tipText,
                                                          std::string placeholder,
                                                          InputWindowControl::TextCallback onComplete,
                                                          bool hasCancelButton) {
  // Throws through Open if inputWindow is empty, as it is on a factory whose template keys were
  // not set.
  InputWindowControl& window = Open<InputWindowControl>(inputWindow);
  window.SetWindow(std::move(title), std::move(tipText), std::move(placeholder), std::move(onComplete),
                   hasCancelButton);
  return window;
}

InputWindowControl& WindowCanvasControl::LocalizedPopupInputWindow(const std::string& titleKey,
                                                                   const std::string& tipTextKey,
                                                                   const std::string& placeholderKey,
                                                                   InputWindowControl::TextCallback onComplete,
                                                                   bool hasCancelButton) {
  // Each key also serves as its own fallback, the placeholder's included.
  return PopupInputWindow(MultiLanguageService::GetLocaleText(titleKey, titleKey),
                          MultiLanguageService::GetLocaleText(tipTextKey, tipTextKey),
                          MultiLanguageService::GetLocaleText(placeholderKey, placeholderKey), std::move(onComplete),
                          hasCancelButton);
}

SpendMoneyWindowControl& WindowCanvasControl::PopupSpendMoneyWindow(int32_t count, bool isCoin,
                                                                    const std::string& itemName,
                                                                    SpendMoneyWindowControl::BoolCallback onComplete) {
  // The window formats its own localized title and text from these values, so there is no separate
  // localized call.
  SpendMoneyWindowControl& window = Open<SpendMoneyWindowControl>(spendMoneyWindowControl);
  window.SetWindow(count, isCoin, itemName, std::move(onComplete));
  return window;
}

}  // namespace qylvane
