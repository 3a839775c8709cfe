/*
 * Holds one menu access per runtime, paired with the component whose life bounds it.
 */
#include "menu/main/main_menu_access.h"

#include "engine/core/ref.h"
#include "engine/core/runtime.h"

namespace qylvane::menu {

namespace {

struct Installed {
  engine::Ref<engine::Behaviour> owner;
  MainMenuAccess* access = nullptr;
};

}  // namespace

MainMenuAccess* MainMenuAccess::Current() {
  engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
  Installed* installed = runtime ? runtime->Find<Installed>() : nullptr;
  // `access` is a plain pointer that cannot tell when its menu is gone, so the owner reference is
  // tested before it is handed out.
  return installed && installed->owner ? installed->access : nullptr;
}

void MainMenuAccess::Install(engine::Behaviour& owner, MainMenuAccess& access) {
  Installed& installed = engine::Runtime::Current().Get<Installed>();
  installed.owner = &owner;
  installed.access = &access;
}

void MainMenuAccess::Uninstall(const MainMenuAccess& access) {
  Installed& installed = engine::Runtime::Current().Get<Installed>();
  // A menu that leaves late must not remove its successor.
  if (installed.access != &access) return;
  installed.owner = nullptr;
  installed.access = nullptr;
}

}  // namespace qylvane::menu
