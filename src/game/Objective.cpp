/*
 * Carries a completed objective to the game handler and gives the objective kinds shared access to
 * the running level. The kinds set their own flag first and then call the base checkCompletion(),
 * which finds out their role from the current level record.
 */
#include "game/Objective.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/LastObjectiveIndicator.h"
#include "game/LevelInfo.h"
#include "game/ZRGameHandler.h"
#include "stats/Statistik.h"

QUORK_REGISTER_COMPONENT(Objective);

void Objective::checkCompletion() {
  ZRGameHandler* handler = ZRGameHandler::instance;
  if (!handler) return;
  LevelInfo* level = handler->currentLevel.get();
  if (!level) return;
  // The role is decided by address, so an objective that the current record does not hold notifies
  // nobody.
  if (level->mainObjective.get() == this) {
    // A level is lost with its player: a hostage set free or a target destroyed by what is still
    // flying after the death brings no complete screen, pay, stars or unlock behind the death screen.
    if (handler->playerHasDied()) {
      engine::log("the main objective was completed after the player's death: the level is not completed");
      return;
    }
    handler->ObjectiveCompleted(this);
    // The objective is announced before the level completes. In an arena the main objective is
    // announced, but the level is not completed here.
    if (handler->levelType == ZRGameHandler::LEVELTYPE::LEVEL) handler->LevelCompleted();
  } else if ((level->sideObjective1.get() == this || level->sideObjective2.get() == this) && !level->isLegacy()) {
    handler->ObjectiveCompleted(this);
  }
}

int Objective::Reward() const {
  float difficulty = ZRGameHandler::instance ? ZRGameHandler::instance->globalDifficulty : 1.0f;
  // With reward 100 and difficulty 2 the bonus is 35.005, cut to 35, so the result is 135.
  // Difficulty 1 adds nothing.
  return reward + int(std::trunc((difficulty - 1.0f) * 0.35005f * float(reward)));
}

LastObjectiveIndicator* Objective::spawnObjectivePointer(int i) {
  // An existing pointer is returned as it is, so a later `i` has no effect.
  if (!lastObjectiveIndicator) {
    engine::Engine& eng = engine::Engine::instance();
    engine::TemplateRef t = eng.loadTemplate(POINTER_RESOURCE);
    if (!t) {
      engine::logError("the resource \"ObjectivePointer\" is missing: no objective pointer");
      return nullptr;
    }
    engine::GameObject* copy = eng.instantiate(t.get(), glm::vec3(0), glm::quat(1, 0, 0, 0));
    lastObjectiveIndicator = copy->getComponentInChildren<LastObjectiveIndicator>(true);
    if (LastObjectiveIndicator* p = lastObjectiveIndicator.get()) p->setSprite(i);
  }
  return lastObjectiveIndicator.get();
}

LevelInfo* Objective::currentLevel() {
  return ZRGameHandler::instance ? ZRGameHandler::instance->currentLevel.get() : nullptr;
}

Statistik* Objective::statistics() {
  return ZRGameHandler::instance ? ZRGameHandler::instance->statistikObject.get() : nullptr;
}

bool Objective::mainObjectiveComplete() {
  LevelInfo* level = currentLevel();
  Objective* main = level ? level->mainObjective.get() : nullptr;
  return main && main->complete;
}
