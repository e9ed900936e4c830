/*
 * Checks the typed accessors that the game uses for its saved values: the key each one uses, the
 * limits it applies and the value it gives when nothing is stored. The fixture opens a store on an
 * in-memory file system and registers it as the global instance, which is where the static
 * accessors find it. Tests then write through an accessor and read the raw key from the store, or
 * the other way round, so a wrong key cannot hide behind a matching getter and setter. The plain
 * tests need no store: they check key composition, the key-to-type table and the behaviour with no
 * instance at all.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "SaveTestSupport.h"
#include "persistence/MemorySaveFileSystem.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

using persistence::SaveValueType;

namespace {

// A store in memory as the global instance.
class SaveKeysTest : public ::testing::Test {
 protected:
  std::shared_ptr<persistence::MemorySaveFileSystem> fs = std::make_shared<persistence::MemorySaveFileSystem>();
  // The second argument is the old save folder; it is empty because these tests have no earlier
  // file to move.
  std::unique_ptr<ZRSaveData> store = std::make_unique<ZRSaveData>("/data", "", fs);
  void SetUp() override {
    // Creation registers the store as the global instance. The assertion stops the test if another
    // store still holds that place, since the accessors would then work on the wrong one.
    store->onCreated();
    ASSERT_EQ(ZRSaveData::instance, store.get());
  }
  // Gives up the global instance while the store still exists. Without this the accessors would
  // keep a dangling pointer, and the test that needs a null instance would fail.
  void TearDown() override { store->onDestroyed(); }
};

}  // namespace

// Amounts are added as they come: 100 and then -150 leave -50, so a caller who must not overdraw
// has to check the balance first.
TEST_F(SaveKeysTest, TheWalletAddsSignedAmountsWithoutChecks) {
  SaveKeys::addCash(100);
  SaveKeys::addCash(-150);
  EXPECT_EQ(SaveKeys::getCash(), -50);
  EXPECT_EQ(store->getValue<int>("playerCash"), -50);
  SaveKeys::addQuorkCoins(7);
  SaveKeys::addQuorkCoins(-2);
  EXPECT_EQ(SaveKeys::getQuorkCoins(), 5);
  SaveKeys::addChest(3);
  EXPECT_EQ(store->getValue<int>("weaponChests"), 3);
  EXPECT_EQ(SaveKeys::getAmountChests(), 3);
  // Both steps come from opening the store in SetUp. Changed values stay in memory until the store
  // is written.
  EXPECT_EQ(fs->steps(), 2);  // opening only: the accessors never write the file
}

// One below the maximum plus 10 gives the maximum, and one above the minimum minus 10 gives the
// minimum. A plain int addition would overflow here, which is undefined in C++.
TEST_F(SaveKeysTest, ASumBeyondTheIntRangeStopsAtItsLimit) {
  store->saveValue("playerCash", std::numeric_limits<int32_t>::max() - 1);
  SaveKeys::addCash(10);
  EXPECT_EQ(SaveKeys::getCash(), std::numeric_limits<int32_t>::max());
  store->saveValue("quorkCoins", std::numeric_limits<int32_t>::min() + 1);
  SaveKeys::addQuorkCoins(-10);
  EXPECT_EQ(SaveKeys::getQuorkCoins(), std::numeric_limits<int32_t>::min());
}

TEST_F(SaveKeysTest, ItemLevelsAndAmmunition) {
  const SaveItemIdentity ak{"ak47", false};
  // The second field set to true gives the item a fixed level, whatever its key holds.
  const SaveItemIdentity starter{"glock", true};
  EXPECT_EQ(SaveKeys::getItemLevel(&ak), 0);
  SaveKeys::saveItemLevel(&ak, 4);
  EXPECT_EQ(store->getValue<int>("itemak47Level"), 4);
  EXPECT_EQ(SaveKeys::getItemLevel(&ak), 4);

  // Stores 4 directly under the item's key, so the 1 read next cannot come from the file.
  store->saveValue("itemglockLevel", 4);
  EXPECT_EQ(SaveKeys::getItemLevel(&starter), 1);  // forced, whatever is stored

  // The -1 for a null item differs from the 0 of an item with no stored level, so callers can tell
  // the two apart.
  EXPECT_EQ(SaveKeys::getItemLevel(nullptr), -1);
  // A null item has no name to build a key from; an unchanged key count shows that no stray key
  // was added.
  size_t keys = store->keyCount();
  SaveKeys::saveItemLevel(nullptr, 3);
  EXPECT_EQ(store->keyCount(), keys);

  SaveKeys::saveItemAmmo(ak, 90);
  EXPECT_EQ(store->getValue<int>("itemak47AmmoValue"), 90);
  EXPECT_EQ(SaveKeys::getItemAmmo(ak), 90);
}

TEST_F(SaveKeysTest, CharacterAndOptions) {
  SaveKeys::saveCurrentCharacterID(2);
  EXPECT_EQ(SaveKeys::getCurrentCharacterID(), 2);
  EXPECT_EQ(store->getValue<int>("characterID"), 2);

  struct Option {
    bool (*get)();
    void (*set)(bool);
    const char* key;
  };
  // The table pairs each getter and setter with the literal key. The names need not match: the
  // automatic login switch is stored under firstStart.
  const Option options[] = {{SaveKeys::getOptionsSound, SaveKeys::setOptionsSound, "optionsSound"},
                            {SaveKeys::getOptionsMusic, SaveKeys::setOptionsMusic, "optionsMusic"},
                            {SaveKeys::getOptionsPowersave, SaveKeys::setOptionsPowersave, "optionsPowersave"},
                            {SaveKeys::autoLoginDisabled, SaveKeys::setAutologinDisabled, "firstStart"}};
  for (const Option& o : options) {
    EXPECT_FALSE(o.get()) << o.key;
    o.set(true);
    EXPECT_TRUE(o.get()) << o.key;
    EXPECT_TRUE(store->getValue<bool>(o.key)) << o.key;
    // Writing false after true shows that the setter stores its argument and does not just switch
    // the option on.
    o.set(false);
    EXPECT_FALSE(store->getValue<bool>(o.key)) << o.key;
  }
}

TEST_F(SaveKeysTest, ThePowerSaveSetterAlsoSetsTheGameHandlersMode) {
  {
    bool powersaveMode = false;
    // Puts a recording function in place of the target and holds the guard that restores the old
    // one at the closing brace. The flag is declared before the guard, so it outlives the function
    // that refers to it.
    auto watch = SaveKeys::powersaveModeTarget.replace([&](bool v) { powersaveMode = v; });
    SaveKeys::setOptionsPowersave(true);
    EXPECT_TRUE(store->getValue<bool>("optionsPowersave"));
    EXPECT_TRUE(powersaveMode);
    SaveKeys::setOptionsPowersave(false);
    EXPECT_FALSE(powersaveMode);
  }
  ASSERT_TRUE(SaveKeys::powersaveModeTarget) << "the game's own target is back";
  SaveKeys::setOptionsPowersave(true);  // no game handler: only the option is stored
  EXPECT_TRUE(SaveKeys::getOptionsPowersave());
}

TEST_F(SaveKeysTest, AFreshStoreReadsTheTableDefaults) {
  // These two settings do not default to zero, so the caller has to pass the default from the
  // table. The reads below pass none and get the zero or empty value of their type.
  EXPECT_TRUE(store->getValue<bool>(SaveKeys::KEY_ENABLE_AUTOSAVE, SaveKeys::DEFAULT_ENABLE_AUTOSAVE));
  EXPECT_EQ(store->getValue<float>(SaveKeys::KEY_GUI_SCALE, SaveKeys::DEFAULT_GUI_SCALE), 1.0f);
  EXPECT_EQ(SaveKeys::getCash(), 0);
  EXPECT_EQ(SaveKeys::getQuorkCoins(), 0);
  EXPECT_EQ(SaveKeys::getAmountChests(), 0);
  EXPECT_EQ(SaveKeys::getCurrentCharacterID(), 0);
  EXPECT_FALSE(SaveKeys::getOptionsSound());
  EXPECT_EQ(store->getValue<float>(SaveKeys::KEY_GLOBAL_DIFFICULTY), 0.0f);
  EXPECT_EQ(store->getValue<int64_t>(SaveKeys::KEY_WAREHOUSE_TIME), 0);
  EXPECT_EQ(store->getValue<std::string>(SaveKeys::KEY_LOADOUT_PRIMARY), "");
  EXPECT_TRUE(store->getValue<std::vector<int32_t>>(SaveKeys::KEY_CHEST_KEY_SEEDS).empty());
}

// The name goes into the key unchanged, including dashes and blanks, as in "arenaDesert
// Arena_maxWave". These strings are what saved files are looked up by, so changing one would
// orphan the values already stored under it.
TEST(SaveKeys, ComposedKeysJoinWithoutSeparators) {
  EXPECT_EQ(SaveKeys::levelStarsKey("1-1"), "lvl1-1_stars");
  EXPECT_EQ(SaveKeys::arenaMaxWaveKey("Desert Arena"), "arenaDesert Arena_maxWave");
  EXPECT_EQ(SaveKeys::itemLevelKey("ak47"), "itemak47Level");
  EXPECT_EQ(SaveKeys::itemAmmoKey("ak47"), "itemak47AmmoValue");
  EXPECT_EQ(SaveKeys::characterHealthKey(3), "plHealth_3");
  EXPECT_EQ(SaveKeys::characterResistanceKey(0), "plResist_0");
  EXPECT_EQ(SaveKeys::characterPhysiqueKey(12), "plPhysiq_12");
  EXPECT_EQ(SaveKeys::parentModificationKey("ak47"), "parentModification_ak47");
  EXPECT_EQ(SaveKeys::rolledStatsKey("ak47"), "currentMod_rolledStats_ak47");
  EXPECT_EQ(SaveKeys::unlockReqFirstTimeKey("Shotgun"), "unlockReqFirstTime_Shotgun");
}

// Fixed names and composed keys both resolve to a type. A prefix alone is not enough: lvl has no
// type while lvl1-1_stars is an int, and arenaDamageMult is a key of its own despite starting like
// an arena record. An unknown key gives nullopt, which leaves its type open.
TEST(SaveKeys, TheTypeOfEveryKeyTheGameStores) {
  const std::pair<const char*, std::optional<SaveValueType>> cases[] = {
      {"playerCash", SaveValueType::Int},
      {"warehouseTime", SaveValueType::Long},
      {"GUIScale", SaveValueType::Float},
      {"globalDifficulty", SaveValueType::Float},
      {"statDamageTaken", SaveValueType::Float},
      {"statTotalEnemies", SaveValueType::Int},
      {"loadoutPerk", SaveValueType::String},
      {"chestKeySeeds", SaveValueType::Ints},
      {"firstStart", SaveValueType::Bool},
      {"enableAutosave", SaveValueType::Bool},
      {"lvl1-1_stars", SaveValueType::Int},
      {"arenaDesert Arena_maxWave", SaveValueType::Int},
      {"arenaDamageMult", SaveValueType::Int},
      {"itemak47AmmoValue", SaveValueType::Int},
      {"currentMod_rolledStats_ak47", SaveValueType::Floats},
      {"unlockReqFirstTime_Shotgun", SaveValueType::Bool},
      {"plHealth_2", SaveValueType::Int},
      {"someDesignerFlag", std::nullopt},
      {"lvl", std::nullopt},
  };
  for (const auto& [key, type] : cases) EXPECT_EQ(SaveKeys::typeOfKey(key), type) << key;
}

// Uses no fixture, so no store is registered. An accessor called too early must return its default
// or drop the write, and leave an error in the log, without dereferencing the null instance.
TEST(SaveKeys, WithoutAStoreReadsAreDefaultsAndWritesAreDropped) {
  savetest::LogCapture logs;
  ASSERT_EQ(ZRSaveData::instance, nullptr);
  EXPECT_EQ(SaveKeys::getCash(), 0);
  SaveKeys::addCash(5);
  EXPECT_FALSE(SaveKeys::getOptionsMusic());
  EXPECT_TRUE(logs.contains("before the save store was created", engine::LogLevel::Error));
}
