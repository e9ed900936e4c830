#pragma once
// A test level's weapon rack: on its first frame it hands the player a chosen weapon in place of the
// primary (or secondary) one, the way the controller equips a weapon at start. A press of its named
// button puts the player at the rack, so a shooting range can stand away from the level's walk.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class Weapon;
class ZRCharacterController;

class WeaponRack : public engine::Component {
  QUORK_COMPONENT(WeaponRack)
 public:
  engine::TemplateRef weapon;
  bool secondary = false;  // replace the secondary weapon instead of the primary one
  int ammo = -1;           // >= 0: the magazine the weapon starts with (after its stored ammunition)
  std::string summonButton;  // input button that puts the player at the rack; empty: never
  bool equipped = false;
  engine::Ref<Weapon> rackWeapon;  // the weapon handed out
  int storedAmmo = -1;  // the saved stock of that weapon, refreshed every frame; -1 for weapons without one

  template <class D>
  static void describe(D& d) {
    d.field("weapon", &WeaponRack::weapon);
    d.field("secondary", &WeaponRack::secondary);
    d.field("ammo", &WeaponRack::ammo);
    d.field("summonButton", &WeaponRack::summonButton);
    d.field("equipped", &WeaponRack::equipped);
    d.field("rackWeapon", &WeaponRack::rackWeapon);
    d.field("storedAmmo", &WeaponRack::storedAmmo);
    d.op("Equip", &WeaponRack::equipNow);
    d.op("Summon", &WeaponRack::Summon);
  }

  void update() override;
  // Equips the weapon on the player now; false while there is no player with a controller.
  bool Equip();
  void equipNow() { Equip(); }
  // Puts the player, standing still, at the rack's position.
  void Summon();
  static Weapon* equipOn(ZRCharacterController& controller, engine::GameObject& weaponTemplate, bool secondary);
};
