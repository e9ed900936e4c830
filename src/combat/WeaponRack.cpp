/*
 * Gives the player a weapon from a rack, on start or at the press of a button, and can bring the
 * player to the rack first. Equip picks the template and equipOn does the actual exchange: it
 * copies the weapon onto the anchor, sets the holder, fills the slot and destroys the weapon that
 * was there. equipOn works for any character controller; the equip sound, saved ammunition and
 * display are for the player only.
 */
#include "combat/WeaponRack.h"

#include "combat/Weapon.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody2D.h"
#include "items/ItemInfo.h"
#include "player/ZRCharacterController.h"

using engine::Engine;

void WeaponRack::update() {
  // Tried again each frame until it succeeds, for instance while there is no player yet.
  if (equipOnStart && !equipped) Equip();
  if (!button.empty() && engine::Input::getButtonDown(button)) {
    Summon();
    // A rack with a single weapon hands it out once; one with a list moves on to the next at every
    // press.
    if (!equipped || !weapons.empty()) Equip();
  }
  Weapon* w = rackWeapon.get();
  ItemInfoAmmo* record = w ? w->getComponent<ItemInfoAmmo>() : nullptr;
  storedAmmo = record ? record->getCurrentAmmo() : -1;
}

void WeaponRack::Summon() {
  engine::GameObject* player = Engine::instance().findWithTag("Player");
  if (!player) return;
  const glm::vec3 p = transform().position();
  if (auto* rb = player->getComponent<engine::Rigidbody2D>()) {
    rb->setPosition({p.x, p.y});
    // Stops the body so that the player does not carry a fall or a run along to the rack.
    rb->setVelocity({0, 0});
  } else {
    player->transform().setPosition(p);
  }
}

bool WeaponRack::Equip() {
  engine::GameObject* original =
      weapons.empty() ? weapon.get() : weapons[size_t(nextWeapon) % weapons.size()].get();
  if (!original) return false;
  engine::GameObject* player = Engine::instance().findWithTag("Player");
  ZRCharacterController* c = player ? player->getComponent<ZRCharacterController>() : nullptr;
  if (!c) return false;
  Weapon* w = equipOn(*c, *original, secondary);
  // Comes after equipOn and so overrides the saved stock; a negative value leaves the ammunition
  // as it is.
  if (auto* b = dynamic_cast<WeaponBullet*>(w); b && ammo >= 0) b->ammo = ammo;
  rackWeapon = w;
  equipped = w != nullptr;
  // Advances only after a success and wraps around: three weapons come as 0, 1, 2, 0.
  if (equipped && !weapons.empty()) nextWeapon = int((size_t(nextWeapon) + 1) % weapons.size());
  return equipped;
}

Weapon* WeaponRack::equipOn(ZRCharacterController& c, engine::GameObject& weaponTemplate, bool secondary) {
  Engine& eng = Engine::instance();
  engine::GameObject* anchor = c.weaponAnchor ? c.weaponAnchor.get() : c.gameObject();
  engine::GameObject* copy =
      eng.instantiate(&weaponTemplate, anchor->transform().position(), anchor->transform().rotation(), anchor);
  // The holder is set before PlayerStart and the ammunition hook run, so both find the weapon
  // already owned.
  for (auto* i : copy->getComponents<Item>()) i->holder = &c;
  Weapon* w = copy->getComponent<Weapon>();
  if (!w) {
    eng.destroy(copy);
    return nullptr;
  }
  const bool isPlayer = c.compareTag("Player");
  if (isPlayer) {
    w->PlayerStart();
    if (ZRCharacterController::applyStoredAmmo) ZRCharacterController::applyStoredAmmo(*w);
  }
  engine::Ref<Weapon>& slot = secondary ? c.secondaryWeapon : c.primaryWeapon;
  Weapon* old = slot.get();
  // Has to be read before the slot is overwritten and the old weapon destroyed.
  const bool inHand = old && old == c.currentWeapon.get();
  slot = w;
  if (old) eng.destroy(old->gameObject());
  if (inHand || !c.currentWeapon) {
    // Taken in hand at once, usable after its equip time.
    c.currentWeapon = nullptr;
    // Drops the controller's pending delayed calls, so an earlier weapon change cannot finish over
    // this one.
    c.cancelInvoke();
    c.StartChangeWeapon(w);
  } else {
    // Another weapon is in hand, so the new one waits inactive in its slot.
    copy->setActive(false);
  }
  // The ammunition display shows the player's new weapon.
  if (isPlayer && ZRCharacterController::setWeaponsDisplay) ZRCharacterController::setWeaponsDisplay(c);
  return w;
}
