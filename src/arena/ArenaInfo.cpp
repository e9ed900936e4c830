/*
 * Keeps an arena's progress in the save store, pays milestone rewards and colours the arena's map
 * node to match. The best wave is stored under a key made from arenaName, so a record and its copy
 * read the same value. Without a save store the best wave is 0 and an arena that needs a flag
 * counts as locked.
 */
#include "arena/ArenaInfo.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

void ArenaInfo::Unlock::doUnlock() const {
  // Only one kind is paid: with cash 500 and quorkCoins 5, just the cash is added.
  if (cash > 0) {
    SaveKeys::addCash(cash);
  } else if (quorkCoins > 0) {
    SaveKeys::addQuorkCoins(quorkCoins);
  } else if (!saveDataString.empty()) {
    if (ZRSaveData::instance) ZRSaveData::instance->saveValue(saveDataString, true);
  }
}

int ArenaInfo::getMaxReachedWave() const {
  return ZRSaveData::instance ? ZRSaveData::instance->getValue<int>(SaveKeys::arenaMaxWaveKey(arenaName)) : 0;
}

void ArenaInfo::setMaxReachedWave(int value) {
  // Written without comparing, so a lower value would replace the record; the caller checks first.
  if (ZRSaveData::instance) ZRSaveData::instance->saveValue(SaveKeys::arenaMaxWaveKey(arenaName), value);
}

bool ArenaInfo::isUnlocked() const {
  if (requiredUnlockFlag.empty()) return true;
  return ZRSaveData::instance && ZRSaveData::instance->getValue<bool>(requiredUnlockFlag);
}

void ArenaInfo::loadArenaNode() {
  engine::GameObject* node = gameObject();
  engine::GameObject* image = node ? node->findChild("Image") : nullptr;
  auto* tint = image ? image->getComponent<engine::Image>() : nullptr;
  if (!tint) return;
  if (!isUnlocked()) tint->color = engine::Color::rgba(1, 0, 0, 1);
  else if (getMaxReachedWave() > 0) tint->color = engine::Color::rgba(0, 1, 0, 1);
  else tint->color = engine::Color::rgba(1, 235.0f / 255.0f, 4.0f / 255.0f, 1);
  if (engine::GameObject* lock = node->findChild("Lock")) lock->setActive(!isUnlocked());
}

// The required flag is not copied, so isUnlocked() on a fresh copy returns true; ask the node's
// own record instead.
void ArenaInfo::copyRecordFrom(const ArenaInfo& from) {
  ID = from.ID;
  arenaName = from.arenaName;
  unlock1 = from.unlock1;
  unlock2 = from.unlock2;
  unlock3 = from.unlock3;
}
