/*
 * Runs the transfer from agreement to outcome and builds the panel for it. RegisterTemplate wires
 * two components to one button: DataTransAgreementReadCheck makes it clickable, and its click
 * enters DataTransControl::BeginReceive. From there a code window calls OnCode, which sends the
 * request, and the answer goes to ResultWindow, whose closing leads back to BeginReceive, restarts
 * from the first scene or does nothing more. requestRunning_ is set from sending to answer and
 * turns away both BeginReceive and OnCode meanwhile.
 */
#include "frontend/start/data_trans.h"

#include "core/text/multi_language_service.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/scroll_rect.h"
#include "online/server/qylvane_server.h"
#include "online/session/account_control.h"
#include "ui/kit/bound.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"
#include "ui/popups/code_window_control.h"
#include "ui/popups/popup_templates.h"
#include "ui/popups/window_canvas_control.h"

namespace qylvane {

namespace {

constexpr const char* kResultTitle = "account.dataTransResultTitle";

// An empty `onClose` means that closing has no follow-up. Without a window factory the text key
// goes to the log and `onClose` is not called.
void ResultWindow(const char* titleKey, const char* textKey, std::function<void()> onClose) {
  WindowCanvasControl* windows = WindowCanvasControl::Instance();
  if (!windows) {
    engine::Log::Error(std::string("No popup factory: '") + textKey + "' is not shown");
    return;
  }
  windows->LocalizedPopupWindow(
      titleKey, textKey,
      [onClose = std::move(onClose)](int32_t) {
        if (onClose) onClose();
      },
      0);
}

void BackToFirstSceneKeepingLogin() {
  if (AccountControl* account = AccountControl::Instance()) account->BackToFirstScene();
}

}  // namespace

DataTransControl::DataTransControl() : inputTransCodeWindow(PopupTemplates::kTransferCode) {}

void DataTransControl::BeginReceive() {
  if (requestRunning_) return;
  engine::GameObject* object = engine::Instantiate(inputTransCodeWindow);
  CodeWindowControl* window = object ? object->GetComponent<CodeWindowControl>() : nullptr;
  if (!window) {
    engine::Log::Error("The transfer-code window template '" + inputTransCodeWindow + "' is missing");
    return;
  }
  window->OnCompleted(kit::Bound(*this, &DataTransControl::OnCode));
}

// An empty code ends the attempt without a message. The flag is tested again because BeginReceive
// opens a window without setting it, so a second window could deliver a code while a request runs.
void DataTransControl::OnCode(const std::string& code) {
  if (code.empty() || requestRunning_) return;
  // Set before the request goes out, so that a handler called at once would still have the last
  // word in clearing it.
  requestRunning_ = true;
  engine::Ref<DataTransControl> self(this);
  QylvaneServer::InheritData(
      code,
      [self](const QylvaneServer::Resp<>& resp) {
        // Cleared before the window opens; otherwise BeginReceive would turn away the retry from
        // its close handler. If the panel is gone, the result is still shown and only the retry is
        // dropped.
        if (self) self->requestRunning_ = false;
        if (resp.code != 0) {
          ResultWindow(kResultTitle, "account.dataTransResultFailed", [self] {
            if (self) self->BeginReceive();
          });
          return;
        }
        ResultWindow(kResultTitle, "account.dataTransResultCompleted", &BackToFirstSceneKeepingLogin);
      },
      [self](const QylvaneServer::ErrorResult&) {
        if (self) self->requestRunning_ = false;
        ResultWindow("system.error", "system.networkErrorNoReturn", nullptr);
      });
}

void DataTransAgreementReadCheck::Start() { Check(); }

void DataTransAgreementReadCheck::Check() {
  if (!button || button->interactable()) return;
  if (!content || !viewport) return;
  const float scrolled = content->anchoredPosition().y;
  // With content 900 high and a viewport of 600, the end counts from a scroll of 299.5, so
  // stopping just short of 300 is enough. A viewport of 900 or more passes at zero scroll.
  if (scrolled + 0.5f < content->rect().height - viewport->rect().height) return;
  button->SetInteractable(true);
  if (text) text->SetText(newText);
}

void BackToFirstScene::BackToFirstSceneMethod() { BackToFirstSceneKeepingLogin(); }

void DataTransControl::RegisterTemplate() {
  engine::Templates::Current().Register(kTemplate, [](engine::GameObject& object) {
    const kit::Theme& theme = kit::Theme::Game();
    kit::Node root(object);
    root.Place(kit::Fill());
    auto& control = root.Add<DataTransControl>();
    root.Label("Title", kit::TopStretch({0, 0}, {0, 80}), theme.Title().OneLine(),
               MultiLanguageService::GetLocaleText("account.dataTrans", "Receive data"));
    kit::Node viewport = root.Image("Agreement", kit::Fill(0, 0, 170, 110), theme.colours.field, true);
    viewport.Add<engine::RectMask2D>();
    const float contentHeight = 900;
    kit::Node content = viewport.Child("Content", kit::TopStretch({0, 0}, {0, contentHeight}));
    content.Label("Text", kit::Fill(40, 40, 40, 40), theme.Body().Align(engine::TextAnchor::UpperLeft),
                  MultiLanguageService::GetLocaleText("account.dataTransAgreement", "account.dataTransAgreement"));
    auto& scroll = viewport.Add<engine::ScrollRect>();
    scroll.viewport = &viewport.rect();
    scroll.content = &content.rect();
    scroll.vertical = true;
    scroll.horizontal = false;
    auto& check = root.Add<DataTransAgreementReadCheck>();
    check.viewport = &viewport.rect();
    check.content = &content.rect();
    check.newText = MultiLanguageService::GetLocaleText("account.dataTrans", "Receive data");
    kit::Node receive =
        root.Button("Receive", kit::BottomStretch({0, 0}, {0, 130}), theme.Accent(),
                    MultiLanguageService::GetLocaleText("account.dataTransAgree", "Read the terms to the end"))
            .OnClick(control, &DataTransControl::BeginReceive);
    check.button = &receive.Get<engine::Button>();
    // Check acts only on a button that is not clickable, so without this line the agreement would
    // neither hold anyone back nor change the button's text.
    check.button->SetInteractable(false);
    check.text = &receive.Find("Label").Get<engine::Text>();
    kit::Listen(scroll.onValueChanged(), check, &DataTransAgreementReadCheck::Check);
  });
}

}  // namespace qylvane
