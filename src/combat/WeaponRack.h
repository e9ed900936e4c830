#pragma once
// A test level's weapon rack: it hands the player a chosen weapon in place of the primary (or
// secondary) one, the way the controller equips a weapon at start. A press of its named button puts the
// player at the rack and hands the weapon over, so a shooting range can stand away from the level's
// walk and a level that nobody shoots in keeps the player's own weapons; or it hands the weapon over on
// its first frame. With a list of weapons, every press hands over the next one, so each can be tried.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class Weapon;
class ZRCharacterController;

class WeaponRack : public engine::Component {
  QUORK_COMPONENT(WeaponRack)
 public:
  engine::TemplateRef weapon;
  // When set, each press of the button hands over the next of these in turn (after the last, the first).
  std::vector<engine::TemplateRef> weapons;
  int nextWeapon = 0;
  bool secondary = false;  // replace the secondary weapon instead of the primary one
  int ammo = -1;           // >= 0: the magazine the weapon starts with (after its stored ammunition)
  bool equipOnStart = false;  // hand the weapon over on the first frame, wherever the player is
  std::string button;         // input button that puts the player at the rack and hands the weapon over
  bool equipped = false;
  engine::Ref<Weapon> rackWeapon;  // the weapon handed out
  int storedAmmo = -1;  // the saved stock of that weapon, refreshed every frame; -1 for weapons without one

  template <class D>
  static void describe(D& d) {
    d.field("weapon", &WeaponRack::weapon);
    d.field("weapons", &WeaponRack::weapons);
    d.field("nextWeapon", &WeaponRack::nextWeapon);
    d.field("secondary", &WeaponRack::secondary);
    d.field("ammo", &WeaponRack::ammo);
    d.field("equipOnStart", &WeaponRack::equipOnStart);
    d.field("button", &WeaponRack::button);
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
