/*
 * Moves a character's stat levels between memory and the save store and sells the next level of a
 * stat. Loading and saving build their keys from the same character id, so the id has to stay the
 * same between them. A purchase runs through the range and maximum checks, the wallet and the
 * raised field, and ends in a save. At static initialisation the code also installs the hook
 * through which Hitpoints reads a player's resistance level.
 */
#include "items/PlayerLevels.h"

#include <algorithm>

#include "combat/Hitpoints.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "items/UIItemCharacter.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

QUORK_REGISTER_COMPONENT(PlayerLevels);
QUORK_REGISTER_COMPONENT(UIItemCharacter);

namespace {
// The player's armour is its resistance level (not the raw value).
[[maybe_unused]] const bool resistanceInstalled = [] {
  // An object without PlayerLevels gets a resistance of 0.
  Hitpoints::playerResistance = [](engine::GameObject& object) -> float {
    PlayerLevels* levels = object.getComponent<PlayerLevels>();
    return levels ? float(levels->resistance) : 0.0f;
  };
  return true;
}();
}  // namespace

int UIItemCharacter::getItemPrice(bool) {
  engine::logError("the character '" + displayName + "' has no price: characters are not sold");
  return 0;
}

int PlayerLevels::characterID() const {
  const UIItemCharacter* c = gameObject() ? gameObject()->getComponent<UIItemCharacter>() : nullptr;
  return c ? c->characterID : 0;
}

void PlayerLevels::loadPlayerLevels() {
  ZRSaveData* save = ZRSaveData::instance;
  if (!save) return;
  const int id = characterID();
  // The start value is a floor, so a smaller saved level cannot make the raw level negative: with
  // start 3 and saved 0 the level is 3, raw 0, and the next price is prices[0].
  levelHealth = std::max(startHealth, save->getValue<int32_t>(SaveKeys::characterHealthKey(id)));
  resistance = std::max(startResistance, save->getValue<int32_t>(SaveKeys::characterResistanceKey(id)));
  levelPhysique = std::max(startPhysique, save->getValue<int32_t>(SaveKeys::characterPhysiqueKey(id)));
}

void PlayerLevels::savePlayerLevels() const {
  ZRSaveData* save = ZRSaveData::instance;
  if (!save) return;
  const int id = characterID();
  save->saveValue(SaveKeys::characterHealthKey(id), int32_t(levelHealth));
  save->saveValue(SaveKeys::characterResistanceKey(id), int32_t(resistance));
  save->saveValue(SaveKeys::characterPhysiqueKey(id), int32_t(levelPhysique));
}

int PlayerLevels::getPrice(int stat) const {
  switch (stat) {
    case HEALTH: return getPriceHealth();
    case RESISTANCE: return getPriceResistance();
    case PHYSIQUE: return getPricePhysique();
    default: return 0;
  }
}

bool PlayerLevels::isMax(int stat) const {
  switch (stat) {
    case HEALTH: return isMaxHealth();
    case RESISTANCE: return isMaxResistance();
    case PHYSIQUE: return isMaxPhysique();
    // An unknown stat counts as maxed, so the price of 0 that getPrice gives it does not read as a
    // free level.
    default: return true;
  }
}

int PlayerLevels::level(int stat) const {
  switch (stat) {
    case HEALTH: return levelHealth;
    case RESISTANCE: return resistance;
    case PHYSIQUE: return levelPhysique;
    default: return 0;
  }
}

bool PlayerLevels::levelUp(int stat) {
  // The range check guards the array index below. The maximum has to be tested here too, because
  // its price of 0 would pass the wallet check.
  if (stat < HEALTH || stat > PHYSIQUE || isMax(stat)) return false;
  const int price = getPrice(stat);
  if (SaveKeys::getQuorkCoins() < price) return false;
  SaveKeys::addQuorkCoins(-price);
  // The order must match the Stat values. With start 2, prices {10, 20} and level 3, raw is 1 and
  // the price 20: a wallet of 25 drops to 5 and level 4 is the maximum.
  int* levels[] = {&levelHealth, &resistance, &levelPhysique};
  ++*levels[stat];
  savePlayerLevels();
  return true;
}
