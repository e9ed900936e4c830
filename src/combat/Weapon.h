#pragma once
// The weapon base as far as a character's controller uses it: how long taking the weapon in hand and
// putting it away take, whether it still has ammunition, and the call made when the player's copy is
// spawned. Firing is the subclasses' Use.
#include "items/Item.h"

class Weapon : public Item {
  QUORK_ABSTRACT_COMPONENT(Weapon)
 public:
  float equipTime = 0.2f;    // seconds from taking the weapon in hand until it can fire
  float unEquipTime = 0.2f;  // seconds to put it away

  template <class D>
  static void describe(D& d) {
    Item::describe(d);
    d.field("equipTime", &Weapon::equipTime);
    d.field("unEquipTime", &Weapon::unEquipTime);
  }

  virtual bool hasAmmo() { return true; }
  // The player's copy was just spawned and attached.
  virtual void PlayerStart() {}
};
