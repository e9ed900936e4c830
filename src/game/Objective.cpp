#include "game/Objective.h"

#include "game/LevelInfo.h"
#include "game/ZRGameHandler.h"

QUORK_REGISTER_COMPONENT(Objective);

void Objective::checkCompletion() {
  ZRGameHandler* handler = ZRGameHandler::instance;
  if (!handler) return;
  LevelInfo* level = handler->currentLevel.get();
  if (!level) return;
  if (level->mainObjective.get() == this) {
    handler->ObjectiveCompleted(this);
    if (handler->levelType == ZRGameHandler::LEVELTYPE::LEVEL) handler->LevelCompleted();
  } else if ((level->sideObjective1.get() == this || level->sideObjective2.get() == this) && !level->isLegacy()) {
    handler->ObjectiveCompleted(this);
  }
}
