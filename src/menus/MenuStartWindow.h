#pragma once
// Which window the menu opens on: the title screen when the game starts, the world map when the
// player comes back from a level or arena.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class MenuStartWindow : public engine::Component {
  QUORK_COMPONENT(MenuStartWindow)
 public:
  // The game handler has already lived through a scene load: the player comes back to the menu.
  static bool returning();
  engine::Ref<engine::GameObject> titleScreen;
  engine::Ref<engine::GameObject> worldMap;

  template <class D>
  static void describe(D& d) {
    d.field("titleScreen", &MenuStartWindow::titleScreen);
    d.field("worldMap", &MenuStartWindow::worldMap);
  }
  void awake() override;
};
