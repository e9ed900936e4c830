#pragma once
// The arena: an endless survival run in its own scene. The designer's waves come first, in order, then
// ever larger random mixtures of them; enemies drop in by parachute at the spawn places or come out of
// the helicopter, every tenth wave makes the enemies that follow tougher, every few waves the run pauses
// for a choice of power-ups, and each kill pays its cash at once. The run ends with the player's death.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "arena/ArenaCanvas.h"
#include "arena/ArenaHelicopter.h"
#include "arena/ArenaPickups.h"
#include "combat/Death.h"
#include "engine/core/Component.h"
#include "engine/core/Signal.h"

class ArenaMobSpawnPlace;
class ZRPlayerController;

class Arena : public engine::Component {
  QUORK_COMPONENT(Arena)
 public:
  // One configured wave: the enemy templates spawned together.
  struct Wave {
    std::vector<engine::TemplateRef> mobs;
    template <class D>
    static void describe(D& d) {
      d.field("mobs", &Wave::mobs);
    }
  };

  std::vector<Wave> waves;
  std::vector<engine::Ref<ArenaMobSpawnPlace>> mobSpawnPlaces;
  engine::Ref<ArenaPickupHandler> itemSpawnHandler;
  engine::TemplateRef ammoPickup;
  std::vector<glm::vec3> ammoPickupPositions;
  engine::Ref<ArenaCanvas> arenaCanvasScript;  // found before the first frame on the object "ArenaCanvas"
  std::vector<engine::TemplateRef> pickupBlacklist;
  int itemSpawnIntervall = 0;                 // waves between pickup phases; 0: none
  int cashPerKill = 0;
  int killCashIncreasePerShopUpgrade = 0;
  int currentWave = 0;                        // index of the current wave, from 0
  int enemiesKilled = 0;
  int enemiesLeft = 0;                        // enemies of the current wave still alive
  engine::Ref<ArenaHelicopter> helicopter;    // optional
  engine::TemplateRef mobParachute;           // optional
  float extraHP = 0;                          // hitpoints added to every enemy spawned from now on

  // The run's figures as the end screen reads them; also written to the game handler's arena record
  // when one was chosen.
  int cashEarned = 0;
  int currenWave = 0;  // the index of the last wave started

  // The arena of the running scene, or null.
  static Arena* current();

  // Raised once when the run ends (the player's death), after the last figures are in.
  engine::Signal<Arena*> onRunEnded;
  bool runEnded() const { return runEnded_; }
  // True while the offered power-ups wait for the player to take one.
  bool pickupPhase() const { return pickupPhase_; }
  // Enemies of the run now alive (spawned, queued in the helicopter or falling).
  int enemiesAlive() const { return enemiesLeft; }

  template <class D>
  static void describe(D& d) {
    d.field("waves", &Arena::waves);
    d.field("mobSpawnPlaces", &Arena::mobSpawnPlaces);
    d.field("itemSpawnHandler", &Arena::itemSpawnHandler);
    d.field("ammoPickup", &Arena::ammoPickup);
    d.field("ammoPickupPositions", &Arena::ammoPickupPositions);
    d.field("pickupBlacklist", &Arena::pickupBlacklist);
    d.field("itemSpawnIntervall", &Arena::itemSpawnIntervall);
    d.field("cashPerKill", &Arena::cashPerKill);
    d.field("killCashIncreasePerShopUpgrade", &Arena::killCashIncreasePerShopUpgrade);
    d.field("currentWave", &Arena::currentWave);
    d.field("enemiesKilled", &Arena::enemiesKilled);
    d.field("enemiesLeft", &Arena::enemiesLeft);
    d.field("helicopter", &Arena::helicopter);
    d.field("mobParachute", &Arena::mobParachute);
    d.field("extraHP", &Arena::extraHP);
    d.op("nextWave", &Arena::nextWave);
  }

  void awake() override;
  void onEnable() override;
  void start() override;
  void onDisable() override;
  void onDestroy() override;

  void spawnWaveMobs(int wave);
  int getCashPerKill() const;
  void OnEnemyDeath(Death* source, const DeathEventArgs& args);
  void nextWave();
  // Subscribes the arena to an enemy's death and applies the run's hitpoint rules (the halving of the
  // "arenaEnemies" upgrade, then the extra hitpoints). Used by the spawn places and the helicopter.
  void prepareEnemy(engine::GameObject* enemy, float extraHP);
  // The power-up taken in a pickup phase: the next wave starts.
  void pickupTaken();
  bool isBlacklisted(const engine::GameObject* pickupTemplate) const;

 private:
  engine::Sequence waveSequence();
  engine::Sequence pickupPhaseSequence();
  engine::Sequence upgradeSequence();
  void startWave();
  void onPlayerSpawned(ZRPlayerController* player);
  void onPlayerDeath();
  void publish();
  ArenaCanvas* canvas();

  engine::ScopedConnection playerSpawnedConnection_;
  engine::ScopedConnection playerDeathConnection_;
  bool upgradesApplied_ = false;
  bool runEnded_ = false;
  bool pickupPhase_ = false;
  static inline engine::Ref<Arena> current_;
};

// A drop point: an enemy appears at its position plus a random offset of up to ± maximumOffset.
class ArenaMobSpawnPlace : public engine::Component {
  QUORK_COMPONENT(ArenaMobSpawnPlace)
 public:
  glm::vec2 maximumOffset{0};
  template <class D>
  static void describe(D& d) {
    d.field("maximumOffset", &ArenaMobSpawnPlace::maximumOffset);
  }
  engine::GameObject* spawnMob(const engine::TemplateRef& mob, Arena* arena, const engine::TemplateRef& parachute,
                               float extraHP);
};
