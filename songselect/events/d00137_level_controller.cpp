/*
 * Runs the event level from its start parameters to the restart. LevelOver sends one report; a
 * successful answer shows the farewell canvas and leads through a delay to StartBye and the Bye
 * coroutine, while a failure goes through a popup. Both paths meet in BackToFirstScene. The
 * controller shares the farewell with its callbacks through seeYou, which Register fills when the
 * template is built.
 */
#include "songselect/events/d00137_level_controller.h"

#include "core/app/simple_coroutine.h"
#include "core/save/settings_control.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "gameplay/judge/note_judge_control.h"
#include "gameplay/level/level_information.h"
#include "online/server/qylvane_server.h"
#include "online/session/account_control.h"
#include "ui/kit/bound.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"
#include "ui/popups/window_canvas_control.h"

namespace qylvane {

void D00137LevelController::Register() {
  engine::Templates::Current().Register(kKey, [](engine::GameObject& root) {
    auto& controller = root.AddComponent<D00137LevelController>();
    const kit::Theme& theme = kit::Theme::Game();
    kit::Node farewell(engine::World::Current().Create("SeeYou", &root));
    farewell.ScreenCanvas(kit::SortingLayer::Pause);
    farewell.Image("Shade", kit::Fill(), theme.colours.deepBackdrop, true);
    farewell.Label("Text", kit::Centre({0, 0}, {900, 200}), theme.Title().Size(96), "See you");
    // The canvas starts inactive, and the reply handler in LevelOver is what turns it on.
    farewell.object().SetActive(false);
    controller.seeYou = &farewell.object();
  });
}

// Prepares the shared LevelParams and returns it. A null information is accepted and skips only
// the judge setting; speed and offset are filled in either case.
InsideLevelParams D00137LevelController::GetInsideLevelParams(LevelInformation* information) {
  levelInformation = information;
  if (information) {
    if (NoteJudgeControl* judge = information->noteJudgeControl.Get()) judge->SetInstantiateBadHit(false);
  }
  const SettingsControl& settings = SettingsControl::Current();
  LevelParams.speed = settings.MappedSpeed();
  // The setting is in milliseconds and the level wants seconds, so 85 becomes 0.085.
  LevelParams.offset = settings.OffsetInMillisecond() / 1000.0f;
  return LevelParams;
}

InsideLevelResult D00137LevelController::ControllerOver() {
  InsideLevelResult skipped;
  skipped.skip = true;
  return skipped;
}

void D00137LevelController::LevelOver() {
  // The flag is set before the request goes out, so a second call while the answer is pending
  // sends nothing. It is not reset after a failure either.
  if (reported_) return;
  reported_ = true;
  SpecialEventParams params;
  params.id = Code;
  params.onlyCheck = false;
  params.newStar = 0;
  QylvaneServer::SpecialEvent(
      params, false,
      kit::Bound(*this,
                 [](D00137LevelController& self, const SpecialEventResult&) {
                   if (self.seeYou) self.seeYou->SetActive(true);
                   // This delay runs before the one in Bye, so the restart comes 1.5 + 2.0 = 3.5
                   // seconds after the answer.
                   SimpleCoroutine::SimpleDelay(self, kFarewellSeconds,
                                                kit::Bound(self, &D00137LevelController::StartBye));
                 }),
      kit::Bound(*this, [](D00137LevelController& self, const QylvaneServer::ErrorResult&) {
        // The level has no way out of its own: tell the player, then start again at the first scene.
        WindowCanvasControl* popups = WindowCanvasControl::Instance();
        // With no popup control there is no button to wait for, so the restart happens at once.
        if (!popups) return self.BackToFirstScene();
        popups->LocalizedPopupWindow("system.error", "system.networkError",
                                     kit::Bound(self, [](D00137LevelController& c, int32_t) { c.BackToFirstScene(); }),
                                     0, std::string("0"));
      }));
}

void D00137LevelController::StartBye() {
  // Detaches the canvas from the controller's object before the last wait begins.
  if (engine::GameObject* farewell = seeYou.Get()) farewell->SetParent(nullptr);
  StartRoutine(Bye(), "Bye");
}

engine::Routine D00137LevelController::Bye() {
  co_await engine::WaitSeconds(kByeSeconds);
  BackToFirstScene();
}

void D00137LevelController::BackToFirstScene() {
  if (AccountControl* account = AccountControl::Instance()) account->BackToFirstScene();
}

}  // namespace qylvane
