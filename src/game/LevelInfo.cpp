#include "game/LevelInfo.h"

#include "engine/core/GameObject.h"

QUORK_REGISTER_COMPONENT(LevelInfo);

void LevelInfo::collectObjectives() {
  auto objectives = gameObject()->getComponents<Objective>();
  mainObjective = objectives.size() > 0 ? objectives[0] : nullptr;
  sideObjective1 = objectives.size() > 1 ? objectives[1] : nullptr;
  sideObjective2 = objectives.size() > 2 ? objectives[2] : nullptr;
}

void LevelInfo::OnLevelStart() {
  for (Objective* o : {mainObjective.get(), sideObjective1.get(), sideObjective2.get()})
    if (o) o->complete = o->defaultStartState;
}
