#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "items/Item.h"
#include "items/WeaponStats.h"
#include "persistence/MemorySaveFileSystem.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

namespace {

class PanelWeapon : public Item {
  QUORK_COMPONENT(PanelWeapon)
 public:
  void Use(ZRCharacterMovement*) override {}
};

class WeaponStatsTest : public ::testing::Test {
 protected:
  engine::Engine eng;
  ZRSaveData* save = nullptr;
  WeaponStats* panel = nullptr;
  std::map<std::string, WeaponStats::WeaponFigures> weapons;

  void SetUp() override {
    save = eng.createObject("SaveData")
               ->addComponent<ZRSaveData>("/data", "", std::make_shared<persistence::MemorySaveFileSystem>());
    panel = eng.createObject("Panel")->addComponent<WeaponStats>();
    WeaponStats::weaponFiguresOf = [this](ItemInfo& r) -> std::optional<WeaponStats::WeaponFigures> {
      if (!r.linkedItem) return std::nullopt;
      auto it = weapons.find(r.linkedItem->identifier);
      if (it == weapons.end()) return std::nullopt;
      return it->second;
    };
  }
  void TearDown() override { WeaponStats::weaponFiguresOf = nullptr; }

  ItemInfo& record(const std::string& identifier, ItemInfo::CATEGORY category, int savedLevel) {
    engine::GameObject* o = eng.createObject(identifier);
    auto* info = o->addComponent<ItemInfoSingle>();
    auto* item = o->addComponent<PanelWeapon>();
    item->identifier = identifier;
    info->linkedItem = item;
    info->category = category;
    save->saveValue(SaveKeys::itemLevelKey(identifier), int32_t(savedLevel));
    return *info;
  }
  std::string texts() const {
    return panel->damageText + " " + panel->speedText + " " + panel->sprayText + " " + panel->ammoText + " " +
           panel->distText;
  }
};

TEST_F(WeaponStatsTest, FiguresAtTheSavedLevelWithAndWithoutModification) {
  weapons["rifle"] = {"rifle", 10, 0.5f, true, 0.5f, 30, 12.5f, std::nullopt};
  panel->setWeaponStats(record("rifle", ItemInfo::CATEGORY::RIFLES, 1));
  EXPECT_EQ(texts(), "19.0/s 2.0/s 2.0 30 12.5m");

  weapons["rifle"].modification = WeaponStats::ModificationFactors{1.5f, 0.8f, 2, 1.5f, 2};
  panel->setWeaponStats(record("rifle", ItemInfo::CATEGORY::RIFLES, 1));
  EXPECT_EQ(texts(), "35.6/s 2.5/s 1.0 45 25.0m");

  weapons["uzi"] = {"uzi", 2, 0.1f, true, 0, 50, 8, std::nullopt};
  panel->setWeaponStats(record("uzi", ItemInfo::CATEGORY::PISTOLS, 3));
  EXPECT_EQ(panel->sprayText, "max");
  EXPECT_EQ(panel->ammoText, "inf");
  EXPECT_EQ(panel->speedText, "12.5/s");
  weapons["uzi"].modification = WeaponStats::ModificationFactors{1, 1, 2, 1, 1};
  panel->setWeaponStats(record("uzi", ItemInfo::CATEGORY::PISTOLS, 3));
  EXPECT_EQ(panel->sprayText, "max");
}

TEST_F(WeaponStatsTest, UnownedShowsQuestionMarksAndOtherRecordsChangeNothing) {
  weapons["rocket"] = {"rocket", 50, 2, false, 0, 0, 0, std::nullopt};
  panel->setWeaponStats(record("rocket", ItemInfo::CATEGORY::HEAVY, 0));
  EXPECT_EQ(texts(), "? ? ? ? ?");
  panel->setWeaponStats(record("medipack", ItemInfo::CATEGORY::ITEM, 1));  // not a weapon
  EXPECT_EQ(texts(), "? ? ? ? ?");
}

TEST_F(WeaponStatsTest, QuorkblasterCountsDoubleAndShowsTheWallet) {
  SaveKeys::addQuorkCoins(42);
  weapons["quorkblaster"] = {"quorkblaster", 5, 1, true, 0.25f, 10, 20, std::nullopt};
  panel->setWeaponStats(record("quorkblaster", ItemInfo::CATEGORY::RIFLES, 1));
  EXPECT_EQ(panel->damageText, "9.5/s");
  EXPECT_EQ(panel->ammoText, "42");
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
