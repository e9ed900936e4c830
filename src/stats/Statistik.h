#pragma once
// The statistics of the running level or arena and the lifetime totals in the save store. Setting a
// per-level counter runs the objectives' check pass; leaving a level adds it to the totals and reports
// achievements and leaderboards.
#include "engine/core/Signal.h"

class ZRGameHandler;

class Statistik {
 public:
  static constexpr const char* statTotalEnemies = "statTotalEnemies";
  static constexpr const char* statTotalCashCollected = "statTotalCashCollected";
  static constexpr const char* statOilBarrels = "statOilBarrels";
  static constexpr const char* statCratesDestroyed = "statCratesDestroyed";
  static constexpr const char* statLevelsCompleted = "statLevelsCompleted";
  static constexpr const char* statHostagesFreed = "statHostagesFreed";
  static constexpr const char* statGeneratorsDestroyed = "statGeneratorsDestroyed";
  static constexpr const char* statDamageTaken = "statDamageTaken";
  static constexpr const char* statTotalTime = "statTotalTime";
  static constexpr const char* statTotalBosses = "statTotalBosses";
  static constexpr const char* statTotalHidden = "statTotalHidden";
  static constexpr const char* statTotalTowers = "statTotalTowers";

  float startTime = 0;
  float levelTimer = 0;
  bool fellInWater = false;
  float damageTaken = 0;
  // Raised on every enemy kill, before the objectives are tested.
  engine::Signal<Statistik*> EnemieKilledEvent;
  int enemiesKilled = 0;
  int oilBarrelsDestroyed = 0;
  int cratesDestroyed = 0;
  int hostagesFreed = 0;
  int generatorsDestroyed = 0;
  int vehiclesDestroyed = 0;
  int policeCarsDestroyed = 0;
  int towersDestroyed = 0;
  int cashCollected = 0;
  int bossesKilled = 0;
  int hiddenFound = 0;

  // Subscribes OnLevelCompleted to the handler's onLevelCompleted (the global handler by default).
  explicit Statistik(ZRGameHandler* handler = nullptr);
  Statistik(const Statistik&) = delete;
  Statistik& operator=(const Statistik&) = delete;

  // Lifetime totals: read the save store (0 when absent), write it in memory.
  int totalEnemiesKilled() const;
  void totalEnemiesKilled(int v);
  int totalCashCollected() const;
  void totalCashCollected(int v);
  int totalOilBarrelsDestroyed() const;
  void totalOilBarrelsDestroyed(int v);
  int totalCratesDestroyed() const;
  void totalCratesDestroyed(int v);
  int totalLevelsCompleted() const;
  void totalLevelsCompleted(int v);
  int totalHostagesFreed() const;
  void totalHostagesFreed(int v);
  int totalGeneratorsDestroyed() const;
  void totalGeneratorsDestroyed(int v);
  float totalDamageTaken() const;
  void totalDamageTaken(float v);
  float totalTimePlayed() const;
  void totalTimePlayed(float v);
  int totalBossesKilled() const;
  void totalBossesKilled(int v);
  int totalHidden() const;
  void totalHidden(int v);
  int totalTowersDestroyed() const;
  void totalTowersDestroyed(int v);

  // Per-level counters: every write runs the check pass.
  int EnemiesKilled() const { return enemiesKilled; }
  void EnemiesKilled(int v);
  int OilBarrelsDestroyed() const { return oilBarrelsDestroyed; }
  void OilBarrelsDestroyed(int v) { set(oilBarrelsDestroyed, v); }
  int CratesDestroyed() const { return cratesDestroyed; }
  void CratesDestroyed(int v) { set(cratesDestroyed, v); }
  int HostagesFreed() const { return hostagesFreed; }
  void HostagesFreed(int v) { set(hostagesFreed, v); }
  int GeneratorsDestroyed() const { return generatorsDestroyed; }
  void GeneratorsDestroyed(int v) { set(generatorsDestroyed, v); }
  int VehiclesDestroyed() const { return vehiclesDestroyed; }
  void VehiclesDestroyed(int v) { set(vehiclesDestroyed, v); }
  int PolicecarsDestroyed() const { return policeCarsDestroyed; }
  void PolicecarsDestroyed(int v) { set(policeCarsDestroyed, v); }
  int TowersDestroyed() const { return towersDestroyed; }
  void TowersDestroyed(int v) { set(towersDestroyed, v); }
  int CashCollected() const { return cashCollected; }
  void CashCollected(int v) { set(cashCollected, v); }
  int BossesKilled() const { return bossesKilled; }
  void BossesKilled(int v) { set(bossesKilled, v); }
  int HiddenFound() const { return hiddenFound; }
  void HiddenFound(int v) { set(hiddenFound, v); }
  bool FellInWater() const { return fellInWater; }
  void FellInWater(bool v);
  float DamageTaken() const { return damageTaken; }
  void DamageTaken(float v);

  // The objectives' check pass: main objective, then side objectives 1 and 2; nothing without a level.
  void Checkcompleteion();
  void OnLevelStart();
  void Update();
  void AddLevelValues();
  void OnLevelCompleted();

 private:
  void set(int& counter, int v) {
    counter = v;
    Checkcompleteion();
  }
  engine::ScopedConnection levelCompletedConnection_;
};
