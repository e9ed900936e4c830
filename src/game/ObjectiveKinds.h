#pragma once
// The objective kinds. The count kinds compare one of the level's statistics with the number of
// tagged objects the level record counted at level start; three of them guide the player to the
// last few targets with the objective pointer. The kinds that must not be spoiled (water, damage,
// time, weapon) start complete and complete again with the main objective when nothing spoiled them.
#include <string>

#include "engine/core/Signal.h"
#include "game/Objective.h"

class Hitpoints;
struct HitpointsEventArgs;
class ZRPlayerController;

// The common shape of the count kinds.
class ObjectiveCount : public Objective {
  QUORK_ABSTRACT_COMPONENT(ObjectiveCount)
 public:
  template <class D>
  static void describe(D& d) {
    Objective::describe(d);
  }
  void checkCompletion() override;
  // The tested statistic and the level's count; -1 as count outside a level.
  virtual int current() const = 0;
  virtual int total() const = 0;

 protected:
  // Kinds with a pointer name its arrow and the tag of their targets.
  virtual int pointerSprite() const { return -1; }
  virtual const char* pointerTag() const { return nullptr; }
  void aimPointer();
  std::string progress(const char* label) const;
};

#define QUORK_OBJECTIVE_COUNT(Kind, Display, Label)                   \
  class Kind : public ObjectiveCount {                                \
    QUORK_COMPONENT(Kind)                                             \
   public:                                                            \
    template <class D>                                                \
    static void describe(D& d) {                                      \
      ObjectiveCount::describe(d);                                    \
    }                                                                 \
    std::string getDisplayName() override { return Display; }         \
    std::string getShortenedName() override { return progress(Label); } \
    int current() const override;                                     \
    int total() const override;                                       \
                                                                      \
   protected:                                                         \
    int pointerSprite() const override;                               \
    const char* pointerTag() const override;                          \
  };

QUORK_OBJECTIVE_COUNT(ObjectiveKillAllEnemies, "Kill all enemies.", "Enemies ")
QUORK_OBJECTIVE_COUNT(ObjectiveDestroyAllOilBarrels, "Destroy all oil barrels.", "Oilbarrels ")
QUORK_OBJECTIVE_COUNT(ObjectiveDestroyAllCrates, "Destroy all crates.", "Crates ")
QUORK_OBJECTIVE_COUNT(ObjectiveDestroyAllGenerators, "Destroy all oil generators.", "Generators ")
QUORK_OBJECTIVE_COUNT(ObjectiveDestroyAllCars, "Destroy all cars.", "Cars ")
QUORK_OBJECTIVE_COUNT(ObjectiveDestroyPoliceCars, "Destroy all police cars.", "Police ")
QUORK_OBJECTIVE_COUNT(ObjectiveDestroyTower, "Destroy all transmission towers.", "Towers: ")
QUORK_OBJECTIVE_COUNT(ObjectiveHostages, "Free all Hostages.", "Hostages ")
#undef QUORK_OBJECTIVE_COUNT

// The boss and the hidden places count too, but their short names show no numbers.
class ObjectiveKillBoss : public ObjectiveCount {
  QUORK_COMPONENT(ObjectiveKillBoss)
 public:
  template <class D>
  static void describe(D& d) {
    ObjectiveCount::describe(d);
  }
  std::string getDisplayName() override { return "Kill the boss"; }
  std::string getShortenedName() override { return "Boss"; }
  int current() const override;
  int total() const override;
};

class ObjectiveHidden : public ObjectiveCount {
  QUORK_COMPONENT(ObjectiveHidden)
 public:
  template <class D>
  static void describe(D& d) {
    ObjectiveCount::describe(d);
  }
  std::string getDisplayName() override { return "Find the hidden Suitcase."; }
  std::string getShortenedName() override { return "Hidden"; }
  int current() const override;
  int total() const override;
};

class ObjectiveAvoidWater : public Objective {
  QUORK_COMPONENT(ObjectiveAvoidWater)
 public:
  ObjectiveAvoidWater() { defaultStartState = true; }
  template <class D>
  static void describe(D& d) {
    Objective::describe(d);
  }
  std::string getDisplayName() override { return "Don't touch the water!"; }
  std::string getShortenedName() override { return "Water"; }
  void checkCompletion() override;
};

class ObjectiveNoDamage : public Objective {
  QUORK_COMPONENT(ObjectiveNoDamage)
 public:
  template <class D>
  static void describe(D& d) {
    Objective::describe(d);
  }
  std::string getDisplayName() override { return "Don't take damage."; }
  std::string getShortenedName() override { return "Take no dmg"; }
  void checkCompletion() override;
  // Before the first frame (in the menu): start state true, and every spawned player's hits spoil it.
  void start() override;
  void onPlayerSpawned(ZRPlayerController* player);

 private:
  engine::ScopedConnection spawnConnection_;
  engine::ScopedConnection hitConnection_;
};

class ObjectiveTime : public Objective {
  QUORK_COMPONENT(ObjectiveTime)
 public:
  int amountSeconds = 60;
  ObjectiveTime() { defaultStartState = true; }
  template <class D>
  static void describe(D& d) {
    Objective::describe(d);
    d.field("amountSeconds", &ObjectiveTime::amountSeconds);
  }
  std::string getDisplayName() override;
  // Also spoils the objective once the time since the scene loaded is past the limit.
  std::string getShortenedName() override;
  void checkCompletion() override;
};

class ObjectiveCompleteWithWeapon : public Objective {
  QUORK_COMPONENT(ObjectiveCompleteWithWeapon)
 public:
  engine::TemplateRef weapon;
  template <class D>
  static void describe(D& d) {
    Objective::describe(d);
    d.field("weapon", &ObjectiveCompleteWithWeapon::weapon);
  }
  std::string getDisplayName() override { return "Complete the level with: " + weaponName(); }
  std::string getShortenedName() override { return "W: " + weaponName(); }
  void checkCompletion() override;
  std::string weaponName() const;
  std::string weaponIdentifier() const;
};
