/*
 * Opens the menu on the world map when the game handler already lives in the persistent scene, and
 * on the title screen otherwise.
 */
#include "menus/MenuStartWindow.h"

#include "engine/core/Engine.h"
#include "game/ZRGameHandler.h"

QUORK_REGISTER_COMPONENT(MenuStartWindow);

bool MenuStartWindow::returning() {
  ZRGameHandler* h = ZRGameHandler::instance;
  return h && h->gameObject()->scene() == engine::Engine::instance().persistentScene();
}

void MenuStartWindow::awake() {
  bool back = returning();
  if (engine::GameObject* t = titleScreen.get()) t->setActive(!back);
  if (engine::GameObject* m = worldMap.get()) m->setActive(back);
}
