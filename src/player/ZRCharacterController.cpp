/*
 * Equips a character and runs its weapons, leaving the decisions to the concrete controller.
 * start() spawns the equipment and brings the primary weapon up through the same change sequence
 * that later switches use. update() then acts on the controller's wishes, and fixedUpdate() turns
 * the body. isChangingWeapon is shared by all of this: it blocks firing and further switches from
 * StartChangeWeapon() until EnableWeapon() clears it.
 */
#include "player/ZRCharacterController.h"

#include <cmath>

#include "combat/Weapon.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderers.h"
#include "items/Item.h"

using engine::Engine;

namespace {
constexpr const char* kPlayerTag = "Player";

// Only the renderers are switched off; the object itself stays active.
void hideSprite(engine::GameObject* o) {
  for (auto* r : o->getComponentsInChildren<engine::SpriteRenderer>(true)) r->setEnabled(false);
}

// The movement and jump perks change the holder's movement within the caps.
[[maybe_unused]] const bool perksInstalled = [] {
  // The hook is set during static initialisation. The caps are only read here, and just the four
  // values below are written back.
  ItemPerk::applyToHolder = [](ZRCharacterController& holder, ItemPerk::PERKTYPE type, int level) {
    ZRCharacterMovement* m = holder.movementComponent.get();
    // start() fills movementComponent; until then the component is looked up on the holder.
    if (!m) m = holder.getComponent<ZRCharacterMovement>();
    if (!m) return;
    ItemPerk::MovementValues v{m->maxSpeed,     m->maxSpeedCap,     m->breakForce,   m->breakForceCap,
                               m->acceleration, m->accelerationCap, m->jumpStrength, m->jumpStrengthCap};
    if (type == ItemPerk::PERKTYPE::MOVEMENTSPEED) ItemPerk::raiseMovement(v, level);
    else if (type == ItemPerk::PERKTYPE::JUMPHEIGHT) ItemPerk::raiseJump(v, level);
    else return;
    m->maxSpeed = v.maxSpeed;
    m->breakForce = v.breakForce;
    m->acceleration = v.acceleration;
    m->jumpStrength = v.jumpStrength;
  };
  return true;
}();
}  // namespace

Weapon* ZRCharacterController::CurrentWeapon() const { return currentWeapon.get(); }
Weapon* ZRCharacterController::getPrimaryWeapon() const { return primaryWeapon.get(); }
Weapon* ZRCharacterController::getSecondaryWeapon() const { return secondaryWeapon.get(); }
Item* ZRCharacterController::getItem() const { return item.get(); }
ItemPerk* ZRCharacterController::getPerk() const { return perk.get(); }

engine::GameObject* ZRCharacterController::spawnEquipment(const engine::TemplateRef& slot) {
  engine::GameObject* original = slot.get();
  if (!original) return nullptr;
  // Without an anchor the equipment hangs on the character's own object.
  engine::GameObject* anchor = weaponAnchor ? weaponAnchor.get() : gameObject();
  engine::GameObject* copy =
      Engine::instance().instantiate(original, anchor->transform().position(), anchor->transform().rotation(), anchor);
  for (auto* i : copy->getComponents<Item>()) i->holder = this;
  return copy;
}

void ZRCharacterController::start() {
  movementComponent = getComponent<ZRCharacterMovement>();
  bool isPlayer = compareTag(kPlayerTag);
  if (isPlayer && playerLoadout) {
    Loadout l;
    // A loadout replaces all four slots or none. It may leave the item or perk empty, and that
    // slot then spawns nothing, even if the character had one set.
    if (playerLoadout(l) && l.primary && l.secondary) {
      primarySlot = l.primary;
      secondarySlot = l.secondary;
      itemSlot = l.item;
      perkSlot = l.perk;
    }
  }
  if (engine::GameObject* o = spawnEquipment(primarySlot)) {
    primaryWeapon = o->getComponent<Weapon>();
    if (Weapon* w = primaryWeapon.get(); w && isPlayer) {
      w->PlayerStart();
      if (applyPlayerModification) applyPlayerModification(*w);
      if (applyStoredAmmo) applyStoredAmmo(*w);
    }
  }
  if (engine::GameObject* o = spawnEquipment(secondarySlot)) {
    secondaryWeapon = o->getComponent<Weapon>();
    o->setActive(false);  // waits in the holster
    if (Weapon* w = secondaryWeapon.get(); w && isPlayer) w->PlayerStart();
  }
  if (engine::GameObject* o = spawnEquipment(itemSlot)) {
    item = o->getComponent<Item>();
    hideSprite(o);
  }
  if (engine::GameObject* o = spawnEquipment(perkSlot)) {
    perk = o->getComponent<ItemPerk>();
    if (ItemPerk* p = perk.get()) p->applyPerk();
    hideSprite(o);
  }
  // No weapon is in hand yet, so this skips the put-down and only the equip time passes before
  // firing is possible. A missing primary weapon leaves the hand empty.
  StartChangeWeapon(primaryWeapon.get());
  if (!isPlayer && makeFullAuto)
    if (Weapon* w = primaryWeapon.get()) makeFullAuto(*w);
  if (isPlayer && primaryWeapon && setWeaponsDisplay) setWeaponsDisplay(*this);
}

void ZRCharacterController::update() {
  ZRCharacterMovement* m = movementComponent.get();
  if (shouldShoot() && !isChangingWeapon)
    if (Weapon* w = currentWeapon.get()) w->Interact(m);
  if (wantUseItem())
    if (Item* i = item.get()) i->Interact(m);
  if (wantSwitchWeapon()) {
    // Without the ammunition display the switch is asked for directly.
    if (!(switchWeaponsDisplay && switchWeaponsDisplay(*this))) tryChangeWeapon();
  }
}

void ZRCharacterController::fixedUpdate() {
  if (!canMove) return;
  engine::Transform& t = transform();
  if (left) {
    if (std::fabs(t.eulerAngles().y - 180.0f) > 0.01f) t.setEulerAngles({0, 180, 0});
  } else {
    // An angle just under 360 also counts as facing right: 359.995 is within 0.01 of 360, so the
    // rotation is not written again.
    float y = t.localEulerAngles().y;
    if (std::fabs(y) > 0.01f && std::fabs(y - 360.0f) > 0.01f) t.setEulerAngles({0, 0, 0});
  }
}

void ZRCharacterController::tryChangeWeapon() {
  if (isChangingWeapon) return;
  Weapon* current = currentWeapon.get();
  Weapon* target = nullptr;
  // A switch needs one of the two weapons in hand; with an empty hand or any other weapon the
  // request is dropped.
  if (current && current == primaryWeapon.get())
    target = secondaryWeapon.get();
  else if (current && current == secondaryWeapon.get())
    target = primaryWeapon.get();
  else
    return;
  if (target && target->hasAmmo()) StartChangeWeapon(target);
}

// The change runs PutDownWeapon, ChangeWeapon, PutUpWeapon, EnableWeapon, with the put-down
// skipped when the hand is empty. An unEquipTime of 0.3 and an equipTime of 0.5 block firing for
// about 0.8 in all.
void ZRCharacterController::StartChangeWeapon(Weapon* weapon) {
  if (!weapon) return;
  isChangingWeapon = true;
  pendingWeapon = weapon;
  if (currentWeapon)
    PutDownWeapon();
  else
    ChangeWeapon();
}

void ZRCharacterController::PutDownWeapon() {
  Weapon* current = currentWeapon.get();
  // The old weapon stays active and in hand until the delay is over. The name passed is the one
  // describe() gives the method.
  invoke("ChangeWeapon", current ? current->unEquipTime : 0);
}

void ZRCharacterController::ChangeWeapon() {
  // The old weapon is switched off before currentWeapon is overwritten, since afterwards this
  // method could no longer reach it.
  if (Weapon* current = currentWeapon.get()) current->gameObject()->setActive(false);
  currentWeapon = pendingWeapon;
  PutUpWeapon();
}

void ZRCharacterController::PutUpWeapon() {
  Weapon* w = currentWeapon.get();
  // The pending weapon may be gone by the time the delay ends. Clearing the flag here keeps the
  // character from being stuck in a change that EnableWeapon() would not finish.
  if (!w) {
    isChangingWeapon = false;
    return;
  }
  w->gameObject()->setActive(true);
  invoke("EnableWeapon", w->equipTime);
}

void ZRCharacterController::EnableWeapon() { isChangingWeapon = false; }
