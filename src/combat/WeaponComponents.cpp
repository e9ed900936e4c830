// Registers the weapons and plugs them into the character controller and the shop's statistics panel.
#include "combat/Weapon.h"
#include "combat/WeaponKinds.h"
#include "combat/WeaponRack.h"
#include "items/ItemContainer.h"
#include "items/WeaponStats.h"
#include "persistence/SaveKeys.h"
#include "player/ZRCharacterController.h"

QUORK_REGISTER_COMPONENT(WeaponBullet);
QUORK_REGISTER_COMPONENT(WeaponShotgun);
QUORK_REGISTER_COMPONENT(WeaponMinigun);
QUORK_REGISTER_COMPONENT(WeaponSniper);
QUORK_REGISTER_COMPONENT(WeaponRocketLauncher);
QUORK_REGISTER_COMPONENT(WeaponNadelauncher);
QUORK_REGISTER_COMPONENT(WeaponInfiniteAmmo);
QUORK_REGISTER_COMPONENT(WeaponKnife);
QUORK_REGISTER_COMPONENT(WeaponQuorkblaster);
QUORK_REGISTER_COMPONENT(WeaponSpecial);
QUORK_REGISTER_COMPONENT(WeaponFlamethrower);
QUORK_REGISTER_COMPONENT(WeaponRack);

namespace {
[[maybe_unused]] const bool hooksInstalled = [] {
  // An ammunition weapon of the player starts with the stock saved for its linked item. The stock is
  // taken as it is, not cut to the magazine: the next shot writes the magazine back, and a cut would
  // lose the rounds above it.
  ZRCharacterController::applyStoredAmmo = [](Weapon& weapon) {
    auto* w = dynamic_cast<WeaponBullet*>(&weapon);
    ItemInfoAmmo* record = weapon.getComponent<ItemInfoAmmo>();
    if (!w || !record) return;
    w->ammo = record->getCurrentAmmo();
  };
  ZRCharacterController::makeFullAuto = [](Weapon& weapon) {
    if (auto* w = dynamic_cast<WeaponBullet*>(&weapon)) w->fullAuto = true;
  };
  WeaponStats::weaponFiguresOf = [](ItemInfo& record) -> std::optional<WeaponStats::WeaponFigures> {
    auto* w = dynamic_cast<Weapon*>(record.linkedItem.get());
    if (!w) return std::nullopt;
    WeaponStats::WeaponFigures f;
    f.identifier = w->identifier;
    f.baseDamage = w->baseDamage;
    f.cooldown = w->cooldown;
    if (auto* b = dynamic_cast<WeaponBullet*>(w)) {
      f.isBulletWeapon = true;
      f.sprayValue = b->sprayValue;
      f.maxAmmo = b->maxAmmo;
      f.maxDistance = b->maxDistance;
    }
    // a weapon that takes modifications is shown with the one it carries
    auto* mods = record.gameObject() ? record.gameObject()->getComponent<ItemModifications>() : nullptr;
    if (auto mod = mods ? mods->loadCurrentModification() : std::nullopt) {
      WeaponStats::ModificationFactors m;
      m.damage = mod->getDMGPerc();
      m.cooldown = mod->getCooldownPerc();
      m.accuracy = mod->getAccPerc();
      m.ammo = mod->getAmmoPerc();
      m.distance = mod->getDistPerc();
      f.modification = m;
    }
    return f;
  };
  return true;
}();
}  // namespace
