#pragma once
// The statistics screen of the menu: shows the lifetime totals each time it is enabled. Each text is
// a scene object whose text component (the first component with a "text" field) receives the value.
#include <string>

#include "engine/core/Component.h"

class StatsticsUIHandler : public engine::Component {
  QUORK_COMPONENT(StatsticsUIHandler)
 public:
  engine::Ref<engine::GameObject> enemiesKilled;
  engine::Ref<engine::GameObject> oilbarresDestroyed;
  engine::Ref<engine::GameObject> levelsCompleted;
  engine::Ref<engine::GameObject> hostagesFreed;
  engine::Ref<engine::GameObject> generatorsDestroyed;
  engine::Ref<engine::GameObject> damageTaken;
  engine::Ref<engine::GameObject> totalPlaytime;
  template <class D>
  static void describe(D& d) {
    d.field("enemiesKilled", &StatsticsUIHandler::enemiesKilled);
    d.field("oilbarresDestroyed", &StatsticsUIHandler::oilbarresDestroyed);
    d.field("levelsCompleted", &StatsticsUIHandler::levelsCompleted);
    d.field("hostagesFreed", &StatsticsUIHandler::hostagesFreed);
    d.field("generatorsDestroyed", &StatsticsUIHandler::generatorsDestroyed);
    d.field("damageTaken", &StatsticsUIHandler::damageTaken);
    d.field("totalPlaytime", &StatsticsUIHandler::totalPlaytime);
  }
  void onEnable() override;

  // "12.9": the shortest text that reads back as the same float.
  static std::string formatDamage(float damage);
  // Whole seconds as "hh:mm:ss", with "d." in front from one day on ("1.02:03:04").
  static std::string formatPlaytime(float seconds);
  // Writes `text` into the first component of `object` that has a string field named "text".
  static bool setText(engine::GameObject* object, const std::string& text);
};
