/*
 * Keeps the running level's counters in plain fields and the lifetime totals under keys in the
 * save store, with no cached copy of a total. A counter written through its setter has the current
 * level's objectives tested at once. OnLevelStart clears the counters, Update refreshes the timer,
 * and AddLevelValues folds the level into the totals, then reports achievements and leaderboards
 * from both. Completed levels are counted separately, through the handler's signal.
 */
#include "stats/Statistik.h"

#include "engine/core/Time.h"
#include "game/LevelInfo.h"
#include "game/ZRGameHandler.h"
#include "persistence/ZRSaveData.h"
#include "services/PluginSocial.h"

namespace {

// T must match the type the key is written with: float for damage and play time, int for the other
// totals. Without a save store the result is zero.
template <class T>
T readTotal(const char* key) {
  return ZRSaveData::instance ? ZRSaveData::instance->getValue<T>(key) : T{};
}

// Without a save store the value is dropped, so a later readTotal gives zero again.
template <class T>
void writeTotal(const char* key, T value) {
  if (ZRSaveData::instance) ZRSaveData::instance->saveValue(key, value);
}

}  // namespace

Statistik::Statistik(ZRGameHandler* handler) {
  if (!handler) handler = ZRGameHandler::instance;
  // The lambda holds this object's address, which is why the class cannot be copied. With neither
  // a passed nor a global handler nothing is connected.
  if (handler) levelCompletedConnection_ = handler->onLevelCompleted.connect([this] { OnLevelCompleted(); });
}

int Statistik::totalEnemiesKilled() const { return readTotal<int>(statTotalEnemies); }
void Statistik::totalEnemiesKilled(int v) { writeTotal(statTotalEnemies, v); }
int Statistik::totalCashCollected() const { return readTotal<int>(statTotalCashCollected); }
void Statistik::totalCashCollected(int v) { writeTotal(statTotalCashCollected, v); }
int Statistik::totalOilBarrelsDestroyed() const { return readTotal<int>(statOilBarrels); }
void Statistik::totalOilBarrelsDestroyed(int v) { writeTotal(statOilBarrels, v); }
int Statistik::totalCratesDestroyed() const { return readTotal<int>(statCratesDestroyed); }
void Statistik::totalCratesDestroyed(int v) { writeTotal(statCratesDestroyed, v); }
int Statistik::totalLevelsCompleted() const { return readTotal<int>(statLevelsCompleted); }
void Statistik::totalLevelsCompleted(int v) { writeTotal(statLevelsCompleted, v); }
int Statistik::totalHostagesFreed() const { return readTotal<int>(statHostagesFreed); }
void Statistik::totalHostagesFreed(int v) { writeTotal(statHostagesFreed, v); }
int Statistik::totalGeneratorsDestroyed() const { return readTotal<int>(statGeneratorsDestroyed); }
void Statistik::totalGeneratorsDestroyed(int v) { writeTotal(statGeneratorsDestroyed, v); }
float Statistik::totalDamageTaken() const { return readTotal<float>(statDamageTaken); }
void Statistik::totalDamageTaken(float v) { writeTotal(statDamageTaken, v); }
float Statistik::totalTimePlayed() const { return readTotal<float>(statTotalTime); }
void Statistik::totalTimePlayed(float v) { writeTotal(statTotalTime, v); }
int Statistik::totalBossesKilled() const { return readTotal<int>(statTotalBosses); }
void Statistik::totalBossesKilled(int v) { writeTotal(statTotalBosses, v); }
int Statistik::totalHidden() const { return readTotal<int>(statTotalHidden); }
void Statistik::totalHidden(int v) { writeTotal(statTotalHidden, v); }
int Statistik::totalTowersDestroyed() const { return readTotal<int>(statTotalTowers); }
void Statistik::totalTowersDestroyed(int v) { writeTotal(statTotalTowers, v); }

// Takes the new count, not an increment. The event goes out before the field is stored: going from
// 4 to 5, a listener reading enemiesKilled still sees 4, while the objectives are tested against
// 5. The event is raised on each call, even when the count is unchanged.
void Statistik::EnemiesKilled(int v) {
  EnemieKilledEvent.emit(this);
  enemiesKilled = v;
  Checkcompleteion();
}

void Statistik::FellInWater(bool v) {
  fellInWater = v;
  Checkcompleteion();
}

void Statistik::DamageTaken(float v) {
  damageTaken = v;
  Checkcompleteion();
}

// Does nothing without a handler or a current level. Each objective may be absent and is skipped
// on its own.
void Statistik::Checkcompleteion() {
  ZRGameHandler* handler = ZRGameHandler::instance;
  LevelInfo* level = handler ? handler->currentLevel.get() : nullptr;
  if (!level) return;
  if (Objective* o = level->mainObjective.get()) o->checkCompletion();
  if (Objective* o = level->sideObjective1.get()) o->checkCompletion();
  if (Objective* o = level->sideObjective2.get()) o->checkCompletion();
}

// Writes the fields directly instead of through the setters, so no objective is tested against
// half-cleared counters.
void Statistik::OnLevelStart() {
  levelTimer = 0;
  damageTaken = 0;
  fellInWater = false;
  enemiesKilled = oilBarrelsDestroyed = cratesDestroyed = hostagesFreed = generatorsDestroyed = 0;
  vehiclesDestroyed = policeCarsDestroyed = towersDestroyed = cashCollected = bossesKilled = hiddenFound = 0;
  startTime = engine::Time::time();
}

// Measured from startTime rather than summed per frame, so OnLevelStart must have run first;
// otherwise the timer counts from the engine clock's zero.
void Statistik::Update() { levelTimer = engine::Time::time() - startTime; }

void Statistik::OnLevelCompleted() { totalLevelsCompleted(totalLevelsCompleted() + 1); }

// Adds the counters without clearing them, so a second call before OnLevelStart would count the
// same level twice. Vehicles and police cars have no lifetime total.
void Statistik::AddLevelValues() {
  totalEnemiesKilled(totalEnemiesKilled() + enemiesKilled);
  totalOilBarrelsDestroyed(totalOilBarrelsDestroyed() + oilBarrelsDestroyed);
  totalDamageTaken(totalDamageTaken() + damageTaken);
  totalHostagesFreed(totalHostagesFreed() + hostagesFreed);
  totalGeneratorsDestroyed(totalGeneratorsDestroyed() + generatorsDestroyed);
  totalCashCollected(totalCashCollected() + cashCollected);
  // Uses the timer as the last Update left it.
  totalTimePlayed(totalTimePlayed() + levelTimer);
  totalBossesKilled(totalBossesKilled() + bossesKilled);
  totalCratesDestroyed(totalCratesDestroyed() + cratesDestroyed);
  totalHidden(totalHidden() + hiddenFound);
  totalTowersDestroyed(totalTowersDestroyed() + towersDestroyed);

  // Increments take this level's count, whereas unlocks and leaderboards take lifetime totals.
  // With 99980 enemies stored and 30 killed now, the increments get 30 and the leaderboard gets
  // 100010.
  PluginSocial::incrementAchievement(PluginSocial::achievementKiller, enemiesKilled);
  PluginSocial::incrementAchievement(PluginSocial::achievementHitman, enemiesKilled);
  PluginSocial::incrementAchievement(PluginSocial::achievementBloodbath, enemiesKilled);

  // Read back after the additions above, so the thresholds already include this level.
  const int enemies = totalEnemiesKilled();
  const int cash = totalCashCollected();
  // Met from 100000 enemies on. The unlock is sent again at each later call, since nothing here
  // remembers that it was reached.
  if (enemies > 99999) PluginSocial::unlockAchievement(PluginSocial::achievementMassacre);
  if (cash >= 500) PluginSocial::unlockAchievement(PluginSocial::achievementPoorMan);
  if (cash > 49999) PluginSocial::unlockAchievement(PluginSocial::achievementMiddleClass);
  if (cash > 249999) PluginSocial::unlockAchievement(PluginSocial::achievementEntrepreneur);

  PluginSocial::UpdateLeaderboard(PluginSocial::leaderBoardEnemies, enemies);
  PluginSocial::UpdateLeaderboard(PluginSocial::leaderBoardCash, cash);
  // The cast drops the fraction: 1234.9 is reported as 1234.
  PluginSocial::UpdateLeaderboard(PluginSocial::leaderBoardDamage, static_cast<int>(totalDamageTaken()));
  PluginSocial::UpdateLeaderboard(PluginSocial::leaderBoardGenerators, totalGeneratorsDestroyed());
  PluginSocial::UpdateLeaderboard(PluginSocial::leaderBoardHostage, totalHostagesFreed());
  PluginSocial::UpdateLeaderboard(PluginSocial::leaderBoardOilDrums, totalOilBarrelsDestroyed());
  PluginSocial::UpdateLeaderboard(PluginSocial::leaderBoardCrates, totalCratesDestroyed());

  PluginSocial::incrementAchievement(PluginSocial::achievementCrateDestroyer, cratesDestroyed);
  PluginSocial::incrementAchievement(PluginSocial::achievementCrateGenocide, cratesDestroyed);
  PluginSocial::incrementAchievement(PluginSocial::achievementOilSpill, oilBarrelsDestroyed);
  PluginSocial::incrementAchievement(PluginSocial::achievementOilRig, oilBarrelsDestroyed);
  PluginSocial::incrementAchievement(PluginSocial::achievementRefinery, oilBarrelsDestroyed);
}
