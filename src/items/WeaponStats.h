#pragma once
// The statistics panel of the shop's item page: damage rate, fire rate, accuracy, magazine and range of
// the weapon shown, and the three information groups of which one is visible at a time.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "items/Item.h"
#include "items/ItemInfo.h"
#include "game/Seams.h"

class WeaponStats : public engine::Component {
  QUORK_COMPONENT(WeaponStats)
 public:
  // The factors of a weapon's current modification.
  struct ModificationFactors {
    float damage = 1, cooldown = 1, accuracy = 1, ammo = 1, distance = 1;
  };
  // What the panel reads of a weapon. Bullet weapons fill spray, magazine and range; others leave 0.
  struct WeaponFigures {
    std::string identifier;
    float baseDamage = 0;
    float cooldown = 0;
    bool isBulletWeapon = false;
    float sprayValue = 0;
    int maxAmmo = 0;
    float maxDistance = 0;
    std::optional<ModificationFactors> modification;  // set when the record's object is modifiable
  };
  // The weapons fill the figures of a record's linked weapon; nothing when the linked item is absent or
  // is not a weapon. Until they install it the panel never changes.
  static inline Hook<std::optional<WeaponFigures>(ItemInfo& record)> weaponFiguresOf{"WeaponStats::weaponFiguresOf"};

  // Displayed texts; the interface binds them to its text elements.
  std::string damageText, speedText, sprayText, ammoText, distText;
  engine::Ref<engine::GameObject> weaponInfos, perkInfos, itemInfos;

  template <class D>
  static void describe(D& d) {
    d.field("damageText", &WeaponStats::damageText);
    d.field("speedText", &WeaponStats::speedText);
    d.field("sprayText", &WeaponStats::sprayText);
    d.field("ammoText", &WeaponStats::ammoText);
    d.field("distText", &WeaponStats::distText);
    d.field("weaponInfos", &WeaponStats::weaponInfos);
    d.field("perkInfos", &WeaponStats::perkInfos);
    d.field("itemInfos", &WeaponStats::itemInfos);
    d.op("disableAll", &WeaponStats::disableAll);
  }

  void setWeaponStats(ItemInfo& stats);
  // Fills the texts from a weapon's figures at saved level `level` (a category of PISTOLS shows an
  // endless magazine).
  void showFigures(const WeaponFigures& w, int level, ItemInfo::CATEGORY category);
  void disableAll();
  void activateInfos(engine::GameObject* group);

  // One decimal, as the panel shows every figure.
  static std::string oneDecimal(float value);
};
