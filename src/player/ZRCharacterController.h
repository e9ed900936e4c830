#pragma once
// The decision layer shared by the player and every enemy. A concrete controller answers which way
// to move and whether to jump, shoot, use the item or switch weapons; the base equips the character
// at start, fires the weapon in hand and uses the item on request, runs the timed weapon change and
// turns the character to face left or right (a half turn about the vertical axis).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "player/ZRCharacterMovement.h"
#include "game/Seams.h"

class Item;
class ItemPerk;
class Weapon;

class ZRCharacterController : public engine::Component {
  QUORK_ABSTRACT_COMPONENT(ZRCharacterController)
 public:
  engine::TemplateRef primarySlot;
  engine::TemplateRef secondarySlot;
  engine::TemplateRef itemSlot;
  engine::TemplateRef perkSlot;
  engine::Ref<engine::GameObject> weaponAnchor;
  bool canMove = true;
  engine::Ref<Weapon> primaryWeapon;
  engine::Ref<Weapon> secondaryWeapon;
  engine::Ref<Item> item;
  engine::Ref<ItemPerk> perk;
  engine::Ref<Weapon> currentWeapon;
  engine::Ref<Weapon> pendingWeapon;
  bool isChangingWeapon = false;
  engine::Ref<ZRCharacterMovement> movementComponent;
  float viewDistance = 8;
  bool left = false;

  template <class D>
  static void describe(D& d) {
    d.field("primarySlot", &ZRCharacterController::primarySlot);
    d.field("secondarySlot", &ZRCharacterController::secondarySlot);
    d.field("itemSlot", &ZRCharacterController::itemSlot);
    d.field("perkSlot", &ZRCharacterController::perkSlot);
    d.field("weaponAnchor", &ZRCharacterController::weaponAnchor);
    d.field("canMove", &ZRCharacterController::canMove);
    d.field("isChangingWeapon", &ZRCharacterController::isChangingWeapon);
    d.field("movementComponent", &ZRCharacterController::movementComponent);
    d.field("viewDistance", &ZRCharacterController::viewDistance);
    d.field("left", &ZRCharacterController::left);
    d.op("tryChangeWeapon", &ZRCharacterController::tryChangeWeapon);
    d.op("PutDownWeapon", &ZRCharacterController::PutDownWeapon);
    d.op("ChangeWeapon", &ZRCharacterController::ChangeWeapon);
    d.op("PutUpWeapon", &ZRCharacterController::PutUpWeapon);
    d.op("EnableWeapon", &ZRCharacterController::EnableWeapon);
  }

  bool isLeft() const { return left; }
  void isLeft(bool v) { left = v; }
  Weapon* CurrentWeapon() const;
  Weapon* getPrimaryWeapon() const;
  Weapon* getSecondaryWeapon() const;
  Item* getItem() const;
  ItemPerk* getPerk() const;

  // The per-frame step: fire, use the item, ask for a weapon switch.
  void update() override;
  virtual float updateHorizontalMovement() = 0;  // -1 (left) .. 1 (right)
  virtual bool wantsJump() = 0;
  virtual bool shouldShoot() = 0;
  virtual bool wantUseItem() = 0;
  virtual bool wantSwitchWeapon() = 0;
  // The set-up before the first frame: the equipment is spawned and the primary weapon taken in hand.
  void start() override;
  // Facing, every physics step.
  void fixedUpdate() override;

  // Switches to the other weapon unless a change is running or that weapon has no ammunition.
  void tryChangeWeapon();
  void StartChangeWeapon(Weapon* weapon);
  void PutDownWeapon();
  void ChangeWeapon();
  void PutUpWeapon();
  void EnableWeapon();

  // The player's loadout, when the loadout record has both weapons chosen; installed by the loadout.
  struct Loadout {
    engine::TemplateRef primary, secondary, item, perk;
  };
  static inline Hook<bool(Loadout& out)> playerLoadout{"ZRCharacterController::playerLoadout"};
  // Applies the rolled modification of the player's primary weapon; installed by the modifications.
  static inline Hook<void(Weapon& weapon)> applyPlayerModification{"ZRCharacterController::applyPlayerModification"};
  // Sets a weapon's ammunition from the save when it is an ammunition weapon; installed by the weapons.
  static inline Hook<void(Weapon& weapon)> applyStoredAmmo{"ZRCharacterController::applyStoredAmmo"};
  // Makes an enemy's primary weapon fire full-auto; installed by the weapons.
  static inline Hook<void(Weapon& weapon)> makeFullAuto{"ZRCharacterController::makeFullAuto"};
  // The ammunition display: read the weapons, and the weapon-switch request with its notice.
  static inline Hook<void(ZRCharacterController& player)> setWeaponsDisplay{"ZRCharacterController::setWeaponsDisplay"};
  static inline Hook<bool(ZRCharacterController& player)> switchWeaponsDisplay{
      "ZRCharacterController::switchWeaponsDisplay"};

 protected:
  engine::GameObject* spawnEquipment(const engine::TemplateRef& slot);
};
