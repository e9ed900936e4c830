/*
 * Connects a level's record to the save data, the map and the running level. Enabling it
 * subscribes to level completion, gathers the objectives and paints the map node. The saved star
 * counts link the records: a node opens once the level it requires has a star. During play,
 * OnLevelStart prepares the counts and objectives that OnLevelComplete later turns into stars.
 */
#include "game/LevelInfo.h"

#include "combat/Hitpoints.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/LevelHandler.h"
#include "game/ZRGameHandler.h"
#include "paths/PathToLevels.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

QUORK_REGISTER_COMPONENT(LevelInfo);

namespace {

int countTagged(const char* tag) { return int(engine::Engine::instance().findGameObjectsWithTag(tag).size()); }

}  // namespace

void LevelInfo::onEnable() {
  // Dropping the old connection first keeps a repeated enable from handling one completion twice.
  levelCompleteConnection_.disconnect();
  if (ZRGameHandler* h = ZRGameHandler::instance)
    levelCompleteConnection_ = h->onLevelCompleted.connect([this] { OnLevelComplete(); });
  collectObjectives();
  loadLevelInfos();
}

void LevelInfo::onDisable() { levelCompleteConnection_.disconnect(); }

// Component order alone decides the roles, so reordering the components swaps the objectives.
// Missing ones become null.
void LevelInfo::collectObjectives() {
  auto objectives = gameObject()->getComponents<Objective>();
  mainObjective = objectives.size() > 0 ? objectives[0] : nullptr;
  sideObjective1 = objectives.size() > 1 ? objectives[1] : nullptr;
  sideObjective2 = objectives.size() > 2 ? objectives[2] : nullptr;
}

// The key is built from levelName, so records with the same name share their stars.
int LevelInfo::getStars() const {
  return ZRSaveData::instance ? ZRSaveData::instance->getValue<int>(SaveKeys::levelStarsKey(levelName)) : 0;
}

bool LevelInfo::isUnlocked() const {
  int stars = ZRGameHandler::instance ? ZRGameHandler::instance->currentStars : 0;
  return unlocked && (starsNeeded <= 0 || stars >= starsNeeded);
}

// Expects the path as child 0, the image as child 1 and the star flag as the image's first child.
// Nodes with fewer than two children are left alone, as is everything while a level is running.
void LevelInfo::loadLevelInfos() {
  ZRGameHandler* handler = ZRGameHandler::instance;
  if (!handler || handler->levelType == ZRGameHandler::LEVELTYPE::LEVEL) return;
  engine::GameObject* node = gameObject();
  if (node->childCount() <= 1) return;
  engine::GameObject* image = node->child(1);
  engine::GameObject* flag = image->child(0);
  if (flag)
    if (auto* stars = flag->getComponent<FlagStarApply>()) stars->setStarImages(getStars());
  // One star in the required level is enough to unlock this one. With a requiredID of -1, or when
  // no record has that id, the stored unlocked value stands.
  if (requiredID != -1 && LevelHandler::instance)
    if (LevelInfo* required = LevelHandler::instance->getLevelByID(requiredID)) unlocked = required->getStars() > 0;
  auto* path = node->child(0)->getComponent<PathToLevels>();
  auto* tint = image->getComponent<engine::Image>();
  // Green marks a level with stars, yellow an open one without, red a locked one. Only unlocked
  // and the saved stars decide this; starsNeeded plays no part.
  if (unlocked && getStars() > 0) {
    if (path) path->activatePath();
    if (tint) tint->color = engine::Color::rgba(0, 1, 0, 1);
  } else if (unlocked) {
    if (path) path->setCurrentLevelUnfinished();
    if (tint) tint->color = engine::Color::rgba(1, 235.0f / 255.0f, 4.0f / 255.0f, 1);
  } else {
    if (path) path->deactivatePath();
    if (tint) tint->color = engine::Color::rgba(1, 0, 0, 1);
  }
  if (auto* button = node->getComponent<engine::Button>()) button->setInteractable(true);
  if (flag) flag->setActive(unlocked);
}

// The counts are a snapshot: targets destroyed later do not lower them.
void LevelInfo::OnLevelStart() {
  enemies = countTagged("Enemy");
  oilBarrels = countTagged("OilBarrel");
  hostages = countTagged("Hostage");
  generators = countTagged("Generator");
  hidden = countTagged("Hidden");
  bosses = countTagged("Boss");
  crates = countTagged("Crate");
  towers = countTagged("Tower");
  policeCars = countTagged("PoliceCar");
  vehicles = countTagged("Car");
  hasWater = countTagged("Water") > 0;
  applyDifficultySettings();
  for (Objective* o : {mainObjective.get(), sideObjective1.get(), sideObjective2.get()})
    if (o) o->complete = o->defaultStartState;
}

void LevelInfo::applyDifficultySettings() {
  float difficulty = ZRGameHandler::instance ? ZRGameHandler::instance->globalDifficulty : 1.0f;
  // A difficulty of 1 adds nothing, 1.5 adds 3 hitpoints. Maximum and current value rise together,
  // so an unhurt enemy stays at full health. The amount is added on each call, so this must run
  // once per level start.
  float extra = 6.0f * difficulty - 6.0f;
  for (engine::GameObject* enemy : engine::Engine::instance().findGameObjectsWithTag("Enemy"))
    if (auto* hp = enemy->getComponent<Hitpoints>()) {
      hp->maxHitpoints += extra;
      hp->hitpoints += extra;
    }
}

void LevelInfo::OnLevelComplete() {
  // the first completion opens the levels that follow this one: the map shows them when it comes up
  if (getStars() <= 0) {
    WorldmapScrollData::firstCompletedLevelID = ID;
    if (ZRGameHandler* h = ZRGameHandler::instance) h->mapNodeChosen.clear();
  }
  startSequence(saveLevelInfos());
  if (ZRSaveData* save = ZRSaveData::instance) {
    if (!saveStringUnlock.empty()) save->saveValue(saveStringUnlock, true);
    save->writeDataToDisk();
  }
}

int LevelInfo::currentStars() const {
  int stars = mainObjective && mainObjective->complete ? 1 : 0;
  // Testing the first side objective covers both, as collectObjectives sets the second only when
  // there is a first. Main and second side complete give 2 stars.
  if (sideObjective1) stars += int(isSideObjective1Complete()) + int(isSideObjective2Complete());
  return stars;
}

engine::Sequence LevelInfo::saveLevelInfos() {
  // Waiting a frame lets objectives that complete during this same frame still count.
  co_await engine::nextFrame();
  int stars = currentStars();
  // Only a better result is stored: replaying a 3-star level for 1 star keeps the 3.
  if (ZRSaveData* save = ZRSaveData::instance; save && stars > getStars()) {
    save->saveValue(SaveKeys::levelStarsKey(levelName), stars);
    // Written at once, so the stars are not lost when the game ends before the next write.
    save->writeDataToDisk();
  }
}
