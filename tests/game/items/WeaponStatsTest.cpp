#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "combat/Weapon.h"
#include "combat/WeaponKinds.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "items/Item.h"
#include "items/WeaponStats.h"
#include "persistence/MemorySaveFileSystem.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

namespace {

class WeaponStatsTest : public ::testing::Test {
 protected:
  engine::Engine eng;
  ZRSaveData* save = nullptr;
  WeaponStats* panel = nullptr;

  void SetUp() override {
    save = eng.createObject("SaveData")
               ->addComponent<ZRSaveData>("/data", "", std::make_shared<persistence::MemorySaveFileSystem>());
    panel = eng.createObject("Panel")->addComponent<WeaponStats>();
  }

  // A shop record whose linked item is a real weapon (a template-like object: both on one object), with
  // the level saved for it. The panel reads its figures through the weapons' own lookup.
  template <class W = WeaponBullet, class R = ItemInfoSingle>
  ItemInfo& weaponRecord(const std::string& identifier, ItemInfo::CATEGORY category, int savedLevel, float baseDamage,
                         float cooldown, float spray, int maxAmmo, float maxDistance) {
    engine::GameObject* o = eng.createObject(identifier);
    o->setActive(false);
    auto* info = o->addComponent<R>();
    auto* w = o->addComponent<W>();
    w->identifier = identifier;
    w->baseDamage = baseDamage;
    w->cooldown = cooldown;
    w->sprayValue = spray;
    w->maxAmmo = maxAmmo;
    w->maxDistance = maxDistance;
    info->linkedItem = w;
    info->category = category;
    o->setActive(true);
    save->saveValue(SaveKeys::itemLevelKey(identifier), int32_t(savedLevel));
    return *info;
  }
  std::string texts() const {
    return panel->damageText + " " + panel->speedText + " " + panel->sprayText + " " + panel->ammoText + " " +
           panel->distText;
  }
};

TEST_F(WeaponStatsTest, TheFiguresOfARealWeaponAtItsSavedLevel) {
  ASSERT_TRUE(WeaponStats::weaponFiguresOf) << "the weapons install their figure lookup";
  panel->setWeaponStats(weaponRecord("rifle", ItemInfo::CATEGORY::RIFLES, 1, 10, 0.5f, 0.5f, 30, 12.5f));
  EXPECT_EQ(texts(), "19.0/s 2.0/s 2.0 30 12.5m");

  // Level 3: damage x 1.25, fire rate x 1.25; a pistol without spread shows "max" and an endless magazine.
  panel->setWeaponStats(weaponRecord("uzi", ItemInfo::CATEGORY::PISTOLS, 3, 2, 0.1f, 0, 50, 8));
  EXPECT_EQ(texts(), "25.0/s 12.5/s max inf 8.0m");

  SaveKeys::addQuorkCoins(42);
  panel->setWeaponStats(
      weaponRecord<WeaponQuorkblaster>("quorkblaster", ItemInfo::CATEGORY::RIFLES, 1, 5, 1, 0.25f, 10, 20));
  EXPECT_EQ(panel->damageText, "9.5/s") << "the quorkblaster counts double";
  EXPECT_EQ(panel->ammoText, "42") << "and shows the wallet";
}

// An ammunition weapon is owned without a saved level (it is bought by the batch): it shows its figures
// at level 1, with its rounds or without.
TEST_F(WeaponStatsTest, AnAmmunitionWeaponShowsItsFiguresAtLevelOne) {
  panel->setWeaponStats(
      weaponRecord<WeaponBullet, ItemInfoAmmo>("shotgun", ItemInfo::CATEGORY::RIFLES, 0, 10, 0.5f, 0.5f, 30, 12.5f));
  EXPECT_EQ(texts(), "19.0/s 2.0/s 2.0 30 12.5m");
}

// The figures of a modified weapon (the modifications fill them in once they are built).
TEST_F(WeaponStatsTest, AModificationScalesTheFigures) {
  WeaponStats::WeaponFigures rifle{"rifle", 10, 0.5f, true, 0.5f, 30, 12.5f, WeaponStats::ModificationFactors{1.5f, 0.8f, 2, 1.5f, 2}};
  panel->showFigures(rifle, 1, ItemInfo::CATEGORY::RIFLES);
  EXPECT_EQ(texts(), "35.6/s 2.5/s 1.0 45 25.0m");
  WeaponStats::WeaponFigures shotgun{"shotgun", 10, 0.5f, true, 0.5f, 8, 6, WeaponStats::ModificationFactors{}};
  panel->showFigures(shotgun, 1, ItemInfo::CATEGORY::RIFLES);
  EXPECT_EQ(panel->damageText, "57.0/s") << "a modified shotgun counts its pellets";
  WeaponStats::WeaponFigures uzi{"uzi", 2, 0.1f, true, 0, 50, 8, WeaponStats::ModificationFactors{1, 1, 2, 1, 1}};
  panel->showFigures(uzi, 3, ItemInfo::CATEGORY::PISTOLS);
  EXPECT_EQ(panel->sprayText, "max");
}

TEST_F(WeaponStatsTest, AnUnownedWeaponShowsQuestionMarksAndOtherRecordsChangeNothing) {
  panel->setWeaponStats(weaponRecord("rocket", ItemInfo::CATEGORY::HEAVY, 0, 50, 2, 0, 4, 30));
  EXPECT_EQ(texts(), "? ? ? ? ?");
  panel->setWeaponStats(weaponRecord("rifle", ItemInfo::CATEGORY::RIFLES, 1, 10, 0.5f, 0.5f, 30, 12.5f));
  engine::GameObject* o = eng.createObject("medipack");
  auto* info = o->addComponent<ItemInfoSingle>();
  info->linkedItem = o->addComponent<ItemMedipack>();
  save->saveValue(SaveKeys::itemLevelKey("medipack"), int32_t(1));
  panel->setWeaponStats(*info);  // not a weapon: the panel keeps what it shows
  EXPECT_EQ(texts(), "19.0/s 2.0/s 2.0 30 12.5m");
}

TEST_F(WeaponStatsTest, OneInformationGroupAtATime) {
  panel->weaponInfos = eng.createObject("weaponInfos");
  panel->perkInfos = eng.createObject("perkInfos");
  panel->itemInfos = eng.createObject("itemInfos");
  panel->activateInfos(panel->perkInfos.get());
  EXPECT_FALSE(panel->weaponInfos->activeSelf());
  EXPECT_TRUE(panel->perkInfos->activeSelf());
  EXPECT_FALSE(panel->itemInfos->activeSelf());
  panel->disableAll();
  EXPECT_FALSE(panel->perkInfos->activeSelf());
}

}  // namespace
