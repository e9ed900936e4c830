/*
 * Gives access to the level records stored below the handler's object and adds up their stars.
 * StarAmount reads that list once at start, writes the total as text and shares it with the game
 * handler; FlagStarApply finds its star images by child position.
 */
#include "game/LevelHandler.h"

#include <string>

#include "engine/core/GameObject.h"
#include "game/LevelInfo.h"
#include "game/LevelInfoHandler.h"
#include "game/ZRGameHandler.h"

QUORK_REGISTER_COMPONENT(LevelHandler);
QUORK_REGISTER_COMPONENT(StarAmount);
QUORK_REGISTER_COMPONENT(FlagStarApply);

template <class D>
void LevelHandler::describe(D& d) {
  d.field("levelInfoHandler", &LevelHandler::levelInfoHandler);
  d.field("arenaInfoHandler", &LevelHandler::arenaInfoHandler);
}

LevelHandler::~LevelHandler() {
  if (instance == this) instance = nullptr;
}

void LevelHandler::awake() { instance = this; }

LevelInfo* LevelHandler::getLevelByID(int id) const {
  // If two records share an ID, the first in the list is returned; an unknown ID gives null.
  for (LevelInfo* l : getLevelList())
    if (l->ID == id) return l;
  return nullptr;
}

std::vector<LevelInfo*> LevelHandler::getLevelList() const {
  return gameObject()->getComponentsInChildren<LevelInfo>(true);
}

void StarAmount::start() {
  LevelHandler* handler = lvlhandler.get();
  if (!handler) return;
  int sum = 0, possible = 0;
  for (LevelInfo* l : handler->getLevelList()) {
    if (l->ID >= COUNTED_BELOW_ID) continue;
    sum += l->getStars();
    // A legacy level has one star to win, others three: two regular levels and one legacy level
    // make 7 possible.
    possible += l->isLegacy() ? 1 : 3;
  }
  if (auto* text = getComponent<engine::Text>()) text->text = std::to_string(sum) + "/" + std::to_string(possible);
  if (ZRGameHandler::instance) ZRGameHandler::instance->currentStars = sum;
}

void FlagStarApply::takeStars() {
  engine::GameObject* o = gameObject();
  auto imageOf = [o](int i) {
    engine::GameObject* c = o->child(i);
    return c ? c->getComponent<engine::Image>() : nullptr;
  };
  star1 = imageOf(0);
  // With a single child, star2 and star3 keep their previous values.
  if (o->childCount() > 1) {
    star2 = imageOf(1);
    star3 = imageOf(2);
  }
}
