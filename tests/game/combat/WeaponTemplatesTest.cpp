/*
 * Loads the weapon templates by path and inspects the templates themselves, without making copies
 * or running frames. A table gives the expected kind, identifier and record type, and one loop
 * applies the same checks to each row. A failed ASSERT ends the whole test, so the rows after it
 * go unchecked.
 */
#include <gtest/gtest.h>

#include <string>

#include "combat/Bullet.h"
#include "combat/Weapon.h"
#include "combat/WeaponKinds.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderers.h"
#include "items/ItemInfo.h"

namespace {

// Every weapon kind has a template: its record links its weapon, it shows its art, has a muzzle and
// its sounds, and shoots a projectile template that loads.
TEST(WeaponTemplates, EveryKindLoadsWithItsRecordArtSoundsAndProjectile) {
  struct Case {
    const char* path;
    const char* kind;
    const char* identifier;
    bool ammoRecord;
  } cases[] = {
      {"Weapons/Pistol", "WeaponInfiniteAmmo", "pistol", false},
      {"Weapons/SemiAutoRifle", "WeaponBullet", "semiAutoRifle", true},
      {"Weapons/FullAutoRifle", "WeaponBullet", "fullAutoRifle", true},
      {"Weapons/Shotgun", "WeaponShotgun", "shotgun", true},
      {"Weapons/Minigun", "WeaponMinigun", "minigun", false},
      {"Weapons/SniperRifle", "WeaponSniper", "sniperRifle", true},
      {"Weapons/RocketLauncher", "WeaponRocketLauncher", "rocketLauncher", true},
      {"Weapons/GrenadeLauncher", "WeaponNadelauncher", "grenadeLauncher", true},
      {"Weapons/Knife", "WeaponKnife", "knife", false},
      {"Weapons/Quorkblaster", "WeaponQuorkblaster", "quorkblaster", false},
      {"Weapons/InfiniteBlaster", "WeaponInfiniteAmmo", "infiniteBlaster", false},
      {"Weapons/SpecialWeapon", "WeaponSpecial", "specialWeapon", false},
      {"Weapons/Flamethrower", "WeaponFlamethrower", "flamethrower", true},
  };
  engine::Engine eng;
  eng.loadProject();
  for (const Case& c : cases) {
    // Adds the template's path to failure messages, which would otherwise not say which row
    // failed.
    SCOPED_TRACE(c.path);
    engine::GameObject* t = eng.loadTemplate(c.path).get();
    ASSERT_NE(t, nullptr);
    // The lookup also finds classes derived from WeaponBullet, so the exact kind is compared by
    // type name afterwards.
    auto* w = t->getComponent<WeaponBullet>();
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->typeName(), c.kind);
    EXPECT_EQ(w->identifier, c.identifier);
    ItemInfo* info = t->getComponent<ItemInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->linkedItem.get(), w);
    EXPECT_EQ(t->getComponent<ItemInfoAmmo>() != nullptr, c.ammoRecord);
    // The limit is held twice, in the record and in the weapon, and a change to one has to be made
    // in the other.
    if (auto* a = t->getComponent<ItemInfoAmmo>()) {
      EXPECT_EQ(a->maxAmmo, w->maxAmmo);
    }
    EXPECT_FALSE(info->displayName.empty());
    auto* sprite = t->getComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_NE(sprite->sprite, nullptr);
    EXPECT_NE(w->shootSound, nullptr);
    EXPECT_NE(w->equipSound, nullptr);
    ASSERT_NE(w->muzzle.get(), nullptr);
    EXPECT_EQ(w->muzzle->parent(), t);
    EXPECT_NE(t->getComponent<engine::AudioSource>(), nullptr);
    engine::GameObject* shot = w->bulletToShoot.get();
    ASSERT_NE(shot, nullptr);
    // The rocket launcher is the one exception, as its projectile may do without a Bullet. The
    // grenade launcher is not exempt: its projectile has to be a kind of Bullet.
    const bool explosive = std::string(c.kind) == "WeaponRocketLauncher";
    EXPECT_TRUE(explosive || shot->getComponent<Bullet>()) << "the weapon hands its values to a bullet";
    EXPECT_GT(w->cooldown, 0);
    EXPECT_GT(w->baseDamage, 0);
  }
}

}  // namespace
