// Weapon modifications on the real catalogue of the menu: the seeded roll, the keys, storing and
// loading a weapon's modification and what it does to a weapon.
#include <gtest/gtest.h>

#include <set>

#include "combat/Weapon.h"
#include "engine/core/Random.h"
#include "game/GameFixture.h"
#include "items/ItemContainer.h"
#include "persistence/SaveKeys.h"

namespace {

// Starts a game before looking up the container, because rolls draw on the weapons the player
// owns. At least two table entries are needed: entry 0 is the plain weapon, which a chest roll
// leaves out.
class Modifications : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    startGame();  // the loadout owns its default rifle
    container = ItemContainer::current();
    ASSERT_NE(container, nullptr);
    ASSERT_GE(container->baseModifications.size(), 2u);
  }
  // Gives null both for an unknown identifier and for a template without a WeaponBullet.
  WeaponBullet* weaponTemplate(const std::string& id) {
    engine::GameObject* o = container->findTemplate(id);
    return o ? o->getComponent<WeaponBullet>() : nullptr;
  }
  ItemContainer* container = nullptr;
};

TEST_F(Modifications, TheSameSeedRollsTheSameModification) {
  // Zero, negative seeds and the smallest int are included. That last one is written as a
  // subtraction because 2147483648 does not fit an int.
  for (int seed : {0, 1, -7, 123456789, 2147483646, -2147483647 - 1}) {
    auto a = container->getRandomModification(true, seed);
    // Reseeding the shared generator between the two rolls proves that the result depends on the
    // seed passed in and not on the generator's state.
    engine::Random::initState(99);  // whatever the generator did in between
    auto b = container->getRandomModification(true, seed);
    ASSERT_TRUE(a && b) << seed;
    EXPECT_EQ(a->parentModification, b->parentModification) << seed;
    EXPECT_EQ(a->identifier, b->identifier) << seed;
    EXPECT_EQ(a->rolledStats, b->rolledStats) << seed;
    EXPECT_EQ(a->identifier, "fullAutoRifle") << "the only owned primary weapon";
    EXPECT_NE(a->parentModification, 0) << "a chest never gives the plain weapon";
  }
}

TEST_F(Modifications, RollsSpreadOverTheTableByProbabilityAndOverOwnedWeapons) {
  SaveItemIdentity shotgun{"shotgun"};
  // A saved level of 1 is enough to make the shotgun count as owned, so rolls can now land on it
  // as well as on the rifle.
  SaveKeys::saveItemLevel(&shotgun, 1);
  std::set<int> entries;
  std::set<std::string> weapons;
  for (int seed = 0; seed < 400; ++seed) {
    // The factor spreads the seeds far apart, and the largest, 399 x 7919 = 3159681, still fits an
    // int.
    auto m = container->getRandomModification(true, seed * 7919);
    ASSERT_TRUE(m);
    entries.insert(m->parentModification);
    weapons.insert(m->identifier);
    // Rolled stats are positions within a range, 0 for its minimum and 1 for its maximum, and not
    // the factors themselves.
    for (float p : m->rolledStats) {
      EXPECT_GE(p, 0.0f);
      EXPECT_LE(p, 1.0f);
    }
    // The rarity comes from the table entry that was rolled.
    EXPECT_EQ(m->rarity, container->baseModifications[size_t(m->parentModification)].rarity);
  }
  EXPECT_GE(entries.size(), 5u);
  EXPECT_EQ(entries.count(0), 0u);
  EXPECT_EQ(weapons, (std::set<std::string>{"fullAutoRifle", "shotgun"}));
}

TEST_F(Modifications, KeysAreGrantedStoredAndUsedOldestFirst) {
  EXPECT_EQ(ItemContainer::getAmountKeys(), 0);
  EXPECT_EQ(ItemContainer::getCurrentKey(true), 0) << "no key: nothing to use";
  ItemContainer::addRandomKeys(2);
  auto keys = store()->getValue<std::vector<int32_t>>(SaveKeys::KEY_CHEST_KEY_SEEDS);
  ASSERT_EQ(keys.size(), 2u);
  // With false the call only looks at the oldest key and the count stays 2. With true it also uses
  // the key up, so the next call gives the second one.
  EXPECT_EQ(ItemContainer::getCurrentKey(false), keys[0]);
  EXPECT_EQ(ItemContainer::getAmountKeys(), 2);
  EXPECT_EQ(ItemContainer::getCurrentKey(true), keys[0]);
  EXPECT_EQ(ItemContainer::getCurrentKey(true), keys[1]);
  EXPECT_EQ(ItemContainer::getAmountKeys(), 0);
}

TEST_F(Modifications, AWeaponWithoutAStoredModificationIsThePlainWeapon) {
  WeaponBullet* rifle = weaponTemplate("fullAutoRifle");
  ASSERT_NE(rifle, nullptr);
  auto m = container->loadCurrentModification(*rifle);
  // Index 0 is the plain weapon: it takes its description from the weapon's own record, and its
  // factors are all 1, so applying it would change no figure.
  EXPECT_EQ(m.parentModification, 0);
  EXPECT_EQ(m.desc, rifle->getComponent<ItemInfo>()->displayDesc);
  EXPECT_EQ(m.Name(), "Assault Rifle");
  for (float f : {m.getAmmoPerc(), m.getDMGPerc(), m.getCooldownPerc(), m.getAccPerc(), m.getDistPerc()})
    EXPECT_FLOAT_EQ(f, 1.0f);
}

TEST_F(Modifications, AStoredModificationLoadsBackWithTheSameFactors) {
  auto rolled = container->getRandomModification(true, 4242);
  ASSERT_TRUE(rolled);
  // Stored under the weapon's identifier, which is why the matching template is looked up to load
  // it again.
  rolled->saveModification();
  WeaponBullet* w = weaponTemplate(rolled->identifier);
  ASSERT_NE(w, nullptr);
  auto loaded = container->loadCurrentModification(*w);
  EXPECT_EQ(loaded.parentModification, rolled->parentModification);
  EXPECT_EQ(loaded.rolledStats, rolled->rolledStats);
  EXPECT_EQ(loaded.Name(), rolled->Name());
  EXPECT_FLOAT_EQ(loaded.getDMGPerc(), rolled->getDMGPerc());
  EXPECT_FLOAT_EQ(loaded.getCooldownPerc(), rolled->getCooldownPerc());
  // a saved index beyond the table reads as the plain weapon
  store()->saveValue(SaveKeys::parentModificationKey(w->identifier), int32_t(999));
  EXPECT_EQ(container->loadCurrentModification(*w).parentModification, 0);
}

TEST_F(Modifications, ASingleValueRangeStoresPositionZeroAndGivesThatValue) {
  ItemContainer::BaseModification b;
  b.minDMGPerc = b.maxDMGPerc = 1.5f;
  b.minAmmoPerc = 1;
  b.maxAmmoPerc = 2;
  auto stats = b.rollRandomStats();
  // Index 1 is the damage position. A range whose minimum equals its maximum has no width to place
  // a roll in, so the position is stored as 0.
  EXPECT_EQ(stats[1], 0.0f);
  container->baseModifications.push_back(b);
  ItemContainer::Modification m;
  // A modification refers to its table entry by index, so the entry has to be appended first; the
  // last index is the size minus 1.
  m.parentModification = int(container->baseModifications.size()) - 1;
  // Ammo at position 0.5 between 1 and 2 gives 1.5. Damage at 0.7 still gives 1.5, because a range
  // without width has just that one value.
  m.rolledStats = {0.5f, 0.7f, 0, 0, 0};
  EXPECT_FLOAT_EQ(m.getDMGPerc(), 1.5f);
  EXPECT_FLOAT_EQ(m.getAmmoPerc(), 1.5f);
}

TEST_F(Modifications, ApplyingChangesEveryFigureOfTheWeapon) {
  ItemContainer::BaseModification b;
  // With minimum equal to maximum in each range, the factors are fixed whatever the positions are,
  // so rolledStats can stay unset.
  b.minAmmoPerc = b.maxAmmoPerc = 1.5f;
  b.minDMGPerc = b.maxDMGPerc = 2.0f;
  b.minCooldownPerc = b.maxCooldownPerc = 0.5f;
  b.minAccPerc = b.maxAccPerc = 0.25f;
  b.minDistPerc = b.maxDistPerc = 1.25f;
  b.piercing = 2;
  b.bouncy = 3;
  container->baseModifications.push_back(b);
  ItemContainer::Modification m;
  m.parentModification = int(container->baseModifications.size()) - 1;
  // Piercing and bouncing counts are read from the modification itself. This one was not rolled,
  // so they are copied over by hand.
  m.piercing = b.piercing;
  m.bouncy = b.bouncy;
  WeaponBullet w;
  w.maxAmmo = 25;
  w.baseDamage = 3;
  w.cooldown = 0.2f;
  w.sprayValue = 0.08f;
  w.maxDistance = 8;
  ItemModifications::apply(w, m);
  EXPECT_EQ(w.maxAmmo, 37);  // 37.5, truncated
  // The current ammo is filled to the new maximum as well.
  EXPECT_EQ(w.ammo, 37);
  // The other figures are plain products: 3 x 2 = 6, 0.2 x 0.5 = 0.1, 0.08 x 0.25 = 0.02 and 8 x
  // 1.25 = 10.
  EXPECT_FLOAT_EQ(w.baseDamage, 6);
  EXPECT_FLOAT_EQ(w.cooldown, 0.1f);
  EXPECT_FLOAT_EQ(w.sprayValue, 0.02f);
  EXPECT_FLOAT_EQ(w.maxDistance, 10);
  EXPECT_EQ(w.timesToPierce, 2);
  EXPECT_EQ(w.timesToBounce, 3);
  // A weapon that pierces also needs layers to pierce, so the mask must not stay empty.
  EXPECT_NE(w.pierceLayers.value, 0u);
}

TEST_F(Modifications, GroupsAndRarityNames) {
  // An unknown group gives no list at all, which differs from a known group with an empty one.
  EXPECT_FALSE(container->filterItemsByGroup(7, false));
  auto primary = container->filterItemsByGroup(ItemContainer::GROUP_PRIMARY, false);
  ASSERT_TRUE(primary);
  // The primary group is made up of rifles and heavy weapons, so its size must equal the sum of
  // the two categories.
  EXPECT_EQ(primary->size(), container->filterItemsByCategory(ItemInfo::CATEGORY::RIFLES, false).size() +
                                 container->filterItemsByCategory(ItemInfo::CATEGORY::HEAVY, false).size());
  using R = ItemContainer::Rarity;
  const std::pair<R, std::pair<std::string, std::string>> names[] = {{R::COMMON, {"white", "Common"}},
                                                                     {R::UNCOMMON, {"cyan", "Uncommon"}},
                                                                     {R::RARE, {"yellow", "Rare"}},
                                                                     {R::EPIC, {"magenta", "Epic"}},
                                                                     {R(9), {"white", "Common"}}};
  // The last case, 9, lies outside the named rarities and falls back to the colour and name of
  // common.
  for (auto& [r, n] : names) {
    EXPECT_EQ(ItemContainer::rarityColor(r), n.first);
    EXPECT_EQ(ItemContainer::rarityName(r), n.second);
  }
}

}  // namespace
