/*
 * Runs the equipment attached to a character. A use is gated by CanUse, starts the cooldown and
 * then runs the item's own effect, while the per-frame update counts the cooldown down. The level
 * is read from the save at creation and scales cooldown, damage and perk strength. Consumables pay
 * with saved ammunition; perks raise values on the game handler, the holder or the holder's
 * weapons.
 */
#include "items/Item.h"

#include <algorithm>

#include "combat/Weapon.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/ZRGameHandler.h"

namespace {
constexpr const char* kPlayerTag = "Player";
constexpr float kNonPlayerCooldown = 0.01f;
constexpr float kNonPlayerDeviceDamage = 0.5f;

// Hides the parent of the throw-force bar; the bar is shown only while a throw is charged.
engine::GameObject* hideForceBar() {
  engine::GameObject* bar = engine::Engine::instance().find(ItemDamage::FORCE_BAR_NAME);
  if (bar && bar->parent()) bar->parent()->setActive(false);
  return bar;
}
}  // namespace

// A saved level of 0 is played as level 1; a negative one is raised to 1 only for the default
// start weapon.
void Item::awake() {
  iteminfo = getComponent<ItemInfo>();
  const int saved = ItemInfo::savedLevelOf(iteminfo ? iteminfo->linkedItem.get() : nullptr);
  level = saved == 0 ? 1 : saved;
  if (isDefaultStartWeapon && level <= 0) level = 1;
}

void Item::Interact(ZRCharacterMovement* movement) {
  if (!CanUse()) return;
  // Set before Use, so an effect that writes cooldownCounter itself has the last word.
  cooldownCounter = getCooldown(movement);
  Use(movement);
}

void Item::update() {
  if (cooldownCounter >= 0) cooldownCounter -= engine::Time::deltaTime();
}

bool Item::heldByPlayer() const { return holder && holder->compareTag(kPlayerTag); }

// Divides the field in place, so a second call shortens it again: at level 5 a player's cooldown
// of 3 becomes 2, then 1.33.
void Item::calculateCooldown() {
  if (heldByPlayer())
    cooldown = cooldown / cooldownLevelFactor(level);
  else
    cooldown = kNonPlayerCooldown;  // enemies' firing cadence is their behaviours' business
}

void ItemDamage::awake() {
  Item::awake();
  findBar();
}

void ItemDamage::findBar() {
  if (barFG) return;
  barFG = hideForceBar();
}

float ItemDamage::getDamage() const {
  if (!heldByPlayer()) return kNonPlayerDeviceDamage;
  float modifier = 0, multiplier = 1;
  if (ZRGameHandler* h = ZRGameHandler::instance) {
    modifier = h->PLAYERDAMAGE_MODIFIER;
    multiplier = h->PLAYERDAMAGE_MULTIPLIER;
  }
  // Level 5 doubles the base: base 10, modifier 5 and multiplier 1.1 give (20 + 5) * 1.1 = 27.5.
  return (baseDamage * (float(level - 1) * 0.25f + 1.0f) + modifier) * multiplier;
}

void ItemConsumable::awake() {
  Item::awake();
  hideForceBar();
}

ItemInfoAmmo* ItemConsumable::ammoRecord() {
  if (!ammo) ammo = getComponent<ItemInfoAmmo>();
  return ammo.get();
}

int ItemConsumable::Charges() {
  ItemInfoAmmo* a = ammoRecord();
  if (!a) return 0;
  return std::min(a->getCurrentAmmo(), a->maxAmmo);
}

void ItemConsumable::Charges(int value) {
  if (ItemInfoAmmo* a = ammoRecord()) a->setCurrentAmmo(value);
}

// Takes a charge without a check of its own; Interact asks CanUse first.
void ItemConsumable::Use(ZRCharacterMovement*) {
  applyItemEffect();
  Charges(Charges() - 1);
}

Hitpoints* ItemMedipack::hp() {
  if (!_hp && holder) _hp = holder->getComponent<Hitpoints>();
  return _hp.get();
}

// Full health refuses the use, so no charge is spent on a heal that restores nothing.
bool ItemMedipack::CanUse() {
  Hitpoints* h = hp();
  return cooldownCounter <= 0 && Charges() > 0 && h && h->hitpoints < h->maxHitpoints;
}

void ItemMedipack::applyItemEffect() {
  if (Hitpoints* h = hp()) h->ApplyHeal(hpToHeal, gameObject());
}

// The cap limits the sum: at level 3 a speed of 5 with a cap of 5.2 ends at 5.2, not 5.3.
void ItemPerk::raiseMovement(MovementValues& v, int level) {
  v.maxSpeed = std::min(v.maxSpeedCap, v.maxSpeed + float(level) * 0.1f);
  v.breakForce = std::min(v.breakForceCap, v.breakForce + float(level) * 2.0f);
  v.acceleration = std::min(v.accelerationCap, v.acceleration + float(level) * 2.0f);
}

void ItemPerk::raiseJump(MovementValues& v, int level) {
  v.jumpStrength = std::min(v.jumpStrengthCap, v.jumpStrength + float(level) * 15.0f);
}

// Damage and shoot speed change from their current values, so a second call stacks: a level 4
// damage perk adds 0.2 to the multiplier each time.
void ItemPerk::applyPerk() {
  ZRGameHandler* h = ZRGameHandler::instance;
  switch (perktype) {
    case PERKTYPE::DAMAGE:
      if (h) h->PLAYERDAMAGE_MULTIPLIER += float(level) * 0.05f;
      break;
    case PERKTYPE::FARSIGHT:
      if (h) h->ZoomAmount(h->zoomAmount + float(level) * 0.2f);
      break;
    case PERKTYPE::MOVEMENTSPEED:
    case PERKTYPE::JUMPHEIGHT:
      if (holder) applyToHolder(*holder, perktype, level);
      break;
    case PERKTYPE::SHOOTSPEED:
      if (ZRCharacterController* c = holder.get())
        for (Item* weapon : {static_cast<Item*>(c->getPrimaryWeapon()), static_cast<Item*>(c->getSecondaryWeapon())})
          if (weapon) weapon->cooldown /= shootSpeedDivisor(level);
      break;
    case PERKTYPE::NONE:
      break;
  }
}
