#pragma once
// What keeps an item (or a power-up) locked: lifetime totals of the statistics the player has to reach,
// or a flag in the save store that something else sets. A requirement of 0 or less is no requirement.
// The message names only the last requirement of the list that is set, but every one is needed.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

class UnlockRequirement : public engine::Component {
  QUORK_COMPONENT(UnlockRequirement)
 public:
  int totalCashCollected = 0;
  int totalEnemiesKilled = 0;
  int totalOilBarrelsDestroyed = 0;
  int totalLevelsCompleted = 0;
  int totalHostagesFreed = 0;
  int totalGeneratorsDestroyed = 0;
  float totalDamageTaken = 0;  // in hearts
  float totalTimePlayed = 0;   // in seconds
  int totalBossesKilled = 0;
  bool isSaveDataString = false;  // the flag under saveDataString decides instead of the totals
  std::string saveDataString;
  std::string customUnlockMessage;
  bool showAfterUnlocked = false;  // the first unlock is announced in the menu

  template <class D>
  static void describe(D& d) {
    d.field("totalCashCollected", &UnlockRequirement::totalCashCollected);
    d.field("totalEnemiesKilled", &UnlockRequirement::totalEnemiesKilled);
    d.field("totalOilBarrelsDestroyed", &UnlockRequirement::totalOilBarrelsDestroyed);
    d.field("totalLevelsCompleted", &UnlockRequirement::totalLevelsCompleted);
    d.field("totalHostagesFreed", &UnlockRequirement::totalHostagesFreed);
    d.field("totalGeneratorsDestroyed", &UnlockRequirement::totalGeneratorsDestroyed);
    d.field("totalDamageTaken", &UnlockRequirement::totalDamageTaken);
    d.field("totalTimePlayed", &UnlockRequirement::totalTimePlayed);
    d.field("totalBossesKilled", &UnlockRequirement::totalBossesKilled);
    d.field("isSaveDataString", &UnlockRequirement::isSaveDataString);
    d.field("saveDataString", &UnlockRequirement::saveDataString);
    d.field("customUnlockMessage", &UnlockRequirement::customUnlockMessage);
    d.field("showAfterUnlocked", &UnlockRequirement::showAfterUnlocked);
  }

  bool isUnlocked() const;
  std::string getUnlockMessage() const;
  // Minutes, seconds and hundredths of a span, "MM:SS:hh"; "00:00:00" for nothing.
  static std::string getTime(float seconds);
  // At menu start: an item already unlocked is recorded as announced, silently.
  void initializeUnlockReqs();
  // True once, the first time this is asked after the item became unlocked.
  bool isFirstTimeUnlocked();
  std::string firstTimeKey() const;
};

// Announces, once per visit of the menu, the first item of the catalogue that has just been unlocked.
class CheckUnlockInfo : public engine::Component {
  QUORK_COMPONENT(CheckUnlockInfo)
 public:
  static constexpr float POPUP_SECONDS = 3;
  template <class D>
  static void describe(D&) {}
  void start() override;
  // Shows the popup for the first item of the catalogue that is unlocked and not yet announced.
  void check();

 private:
  engine::Sequence checkLater();
};
