#pragma once
// The equipment behaviours that run on the copy attached to a character: the common level and cooldown
// rules, devices with a damage value, consumables whose charges are saved ammunition, the medipack and
// the perks. Weapons derive from Item as well and override the same slots.
#include <cstdint>
#include <functional>
#include <string>

#include "combat/Hitpoints.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "items/ItemInfo.h"
#include "player/ZRCharacterMovement.h"
#include "player/ZRPlayerController.h"
#include "game/Seams.h"

class Item : public engine::Component {
  QUORK_ABSTRACT_COMPONENT(Item)
 public:
  static constexpr const char* NONE_IDENTIFIER = "noneIdentifier";

  std::string identifier;
  engine::Ref<ItemInfo> iteminfo;
  int level = 0;
  float cooldownCounter = 0;
  float cooldown = 0;
  engine::Ref<ZRCharacterController> holder;
  bool isDefaultStartWeapon = false;

  template <class D>
  static void describe(D& d) {
    d.field("identifier", &Item::identifier);
    d.field("level", &Item::level);
    d.field("cooldownCounter", &Item::cooldownCounter);
    d.field("cooldown", &Item::cooldown);
    d.field("holder", &Item::holder);
    d.field("isDefaultStartWeapon", &Item::isDefaultStartWeapon);
  }

  // The item's own slots, in this order: its effect, the creation hook, the use test, the two cooldown
  // queries, interaction and the per-frame update.
  virtual void Use(ZRCharacterMovement* movement) = 0;
  void awake() override;
  virtual bool CanUse() { return !(cooldownCounter > 0); }
  virtual float getCooldown(ZRCharacterMovement* movement) { return cooldown; }
  virtual float getCooldown() { return cooldown; }
  virtual void Interact(ZRCharacterMovement* movement);
  void update() override;

  // Before the first frame the cooldown gets the level factor. Kinds with a set-up of their own
  // override start() and keep their designer cooldown.
  void start() override { calculateCooldown(); }

  bool isOnCooldown() const { return cooldownCounter > 0; }
  void calculateCooldown();
  bool heldByPlayer() const;

  // The cooldown divisor of a level: 1 at level 1, 1.5 at level 5.
  static float cooldownLevelFactor(int level) { return float(level - 1) * 0.125f + 1.0f; }
};

// Base of placed and thrown devices.
class ItemDamage : public Item {
  QUORK_ABSTRACT_COMPONENT(ItemDamage)
 public:
  float baseDamage = 0;
  int amount = 0;  // uses left in this level; never saved
  engine::Ref<engine::GameObject> barFG;

  static constexpr const char* FORCE_BAR_NAME = "GrenadeForceBar";

  template <class D>
  static void describe(D& d) {
    Item::describe(d);
    d.field("baseDamage", &ItemDamage::baseDamage);
    d.field("amount", &ItemDamage::amount);
    d.field("barFG", &ItemDamage::barFG);
  }

  void awake() override;
  bool CanUse() override { return !(cooldownCounter > 0 || amount <= 0); }
  float getDamage() const;
  void findBar();
};

// An item whose charges are the saved ammunition of its ammunition record.
class ItemConsumable : public Item {
  QUORK_ABSTRACT_COMPONENT(ItemConsumable)
 public:
  engine::Ref<ItemInfoAmmo> ammo;

  template <class D>
  static void describe(D& d) {
    Item::describe(d);
  }

  void Use(ZRCharacterMovement* movement) override;
  void awake() override;
  bool CanUse() override { return cooldownCounter <= 0 && Charges() >= 1; }
  virtual void applyItemEffect() = 0;

  // min(saved charges, maxAmmo); 0 without a record.
  int Charges();
  // Saved at once, clamped to 0..maxAmmo.
  void Charges(int value);

 protected:
  ItemInfoAmmo* ammoRecord();
};

class ItemMedipack : public ItemConsumable {
  QUORK_COMPONENT(ItemMedipack)
 public:
  float hpToHeal = 0;
  engine::Ref<Hitpoints> _hp;

  template <class D>
  static void describe(D& d) {
    ItemConsumable::describe(d);
    d.field("hpToHeal", &ItemMedipack::hpToHeal);
  }

  bool CanUse() override;
  void applyItemEffect() override;
  // The holder's hitpoints; absent without a holder.
  Hitpoints* hp();
};

class ItemPerk : public Item {
  QUORK_COMPONENT(ItemPerk)
 public:
  enum class PERKTYPE : int32_t { DAMAGE = 0, MOVEMENTSPEED = 1, JUMPHEIGHT = 2, SHOOTSPEED = 3, FARSIGHT = 4, NONE = 5 };

  PERKTYPE perktype = PERKTYPE::NONE;

  template <class D>
  static void describe(D& d) {
    Item::describe(d);
    d.field("perktype", &ItemPerk::perktype);
  }

  void Use(ZRCharacterMovement*) override {}
  void applyPerk();

  // The movement values a perk raises, each with its cap.
  struct MovementValues {
    float maxSpeed = 0, maxSpeedCap = 0;
    float breakForce = 0, breakForceCap = 0;
    float acceleration = 0, accelerationCap = 0;
    float jumpStrength = 0, jumpStrengthCap = 0;
  };
  static void raiseMovement(MovementValues& v, int level);
  static void raiseJump(MovementValues& v, int level);
  // The holder's weapon cooldowns are divided by this.
  static float shootSpeedDivisor(int level) { return float(level - 1) * 0.1f + 1.0f; }

  // The character parts apply the movement and jump perks to the holder's movement component through
  // raiseMovement/raiseJump. The shoot-speed perk divides the cooldowns of the holder's two weapons
  // itself; the controller attaches the perk after both weapons and before their first frame, where
  // their level factor divides the cooldown again.
  static inline Hook<void(ZRCharacterController& holder, PERKTYPE type, int level)> applyToHolder{"ItemPerk::applyToHolder"};
};

template <>
struct engine::EnumNames<ItemPerk::PERKTYPE> {
  static constexpr EnumEntry entries[] = {{"DAMAGE", 0},     {"MOVEMENTSPEED", 1}, {"JUMPHEIGHT", 2},
                                          {"SHOOTSPEED", 3}, {"FARSIGHT", 4},      {"NONE", 5}};
};
