#pragma once
// Loot: the chance that a crate of an ordinary level drops a pickup, loot boxes that burst into loot
// items when destroyed, the collectable loot items, and a window of dates in which scene content
// turns on (seasonal decorations).
#include <string>
#include <vector>

#include "combat/Death.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Signal.h"
#include "engine/ui/UiBinding.h"

// A breakable crate of an ordinary level: when destroyed it may drop a power-up or a health pickup.
// Crates drop only in a level started from the map, never in the arena or a course.
class LootCrate : public engine::Component {
  QUORK_COMPONENT(LootCrate)
 public:
  engine::TemplateRef hpObject;
  engine::TemplateRef pickupObject;
  float spawnProbability = 0.03f;

  template <class D>
  static void describe(D& d) {
    d.field("hpObject", &LootCrate::hpObject);
    d.field("pickupObject", &LootCrate::pickupObject);
    d.field("spawnProbability", &LootCrate::spawnProbability);
  }
  void start() override;
  void OnDeath();

 private:
  static float dropDraw();  // uniform in [0, 1)
  engine::ScopedConnection death_;
};

// A breakable box that bursts into its loot.
class LootBox : public engine::Component {
  QUORK_COMPONENT(LootBox)
 public:
  struct ObjectSpawn {
    engine::TemplateRef objectToSpawn;
    int amount = 0;
    int deviation = 0;
    template <class D>
    static void describe(D& d) {
      d.field("objectToSpawn", &ObjectSpawn::objectToSpawn);
      d.field("amount", &ObjectSpawn::amount);
      d.field("deviation", &ObjectSpawn::deviation);
    }
  };

  engine::Ref<Death> death;
  float explosionStrength = 1;
  std::vector<ObjectSpawn> objecstsToSpawn;

  template <class D>
  static void describe(D& d) {
    d.field("death", &LootBox::death);
    d.field("explosionStrength", &LootBox::explosionStrength);
    d.field("objecstsToSpawn", &LootBox::objecstsToSpawn);
  }
  void onEnable() override;
  void onDisable() override;
  void OnDeath();
  // Copies of one entry: max(1, amount + a draw in -deviation..deviation - 1).
  static int countFor(const ObjectSpawn& s);

 private:
  engine::ScopedConnection death_;
};

// Collectable loot: a trigger area the player takes once its short invincibility has run out.
class LootItem : public engine::Component {
  QUORK_ABSTRACT_COMPONENT(LootItem)
 public:
  float invincibilityTime = 0.3f;

  template <class D>
  static void describe(D& d) {
    d.field("invincibilityTime", &LootItem::invincibilityTime);
  }
  virtual void onPickup() = 0;
  void update() override;
  void onTriggerEnter2D(engine::Collider2D* other) override;
};

// One chest.
class LootItemChest : public LootItem {
  QUORK_COMPONENT(LootItemChest)
 public:
  template <class D>
  static void describe(D& d) {
    LootItem::describe(d);
  }
  void onPickup() override;
};

// Scene content of a season: when enabled between startDate and endDate (day.month.year, both
// included, local time), runs its action. A date that does not parse leaves that side open.
class DateDependantAction : public engine::Component {
  QUORK_COMPONENT(DateDependantAction)
 public:
  std::string startDate;
  std::string endDate;
  std::vector<engine::UiBinding> action;

  template <class D>
  static void describe(D& d) {
    d.field("startDate", &DateDependantAction::startDate);
    d.field("endDate", &DateDependantAction::endDate);
    d.field("action", &DateDependantAction::action);
  }
  void onEnable() override;
  // Days since 1.1.1970 of "d.m.yyyy"; false when it is not a real date.
  static bool parseGermanDate(const std::string& text, long long& days);
  // Whether `today` (days since 1.1.1970) lies in the window; unparsable ends are open.
  bool inWindow(long long today) const;
};
