// Unlock requirements by lifetime statistics or a save flag, their messages and first-unlock
// announcement; a character's stat levels and their prices; the difficulty window's texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/ZRGameHandler.h"
#include "items/HardmoreUI.h"
#include "items/Item.h"
#include "items/ItemInfo.h"
#include "items/PlayerLevels.h"
#include "items/UIItemCharacter.h"
#include "items/UnlockRequirement.h"
#include "menus/MainUIHandler.h"
#include "persistence/MemorySaveFileSystem.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"
#include "stats/Statistik.h"

namespace {

// Gives each test its own engine and an empty save held in memory, so totals and flags from one
// test cannot meet the requirements of another.
class UnlocksTest : public ::testing::Test {
 protected:
  engine::Engine eng;
  ZRSaveData* save = nullptr;

  void SetUp() override {
    auto fs = std::make_shared<persistence::MemorySaveFileSystem>();
    save = eng.createObject("SaveData")->addComponent<ZRSaveData>("/data", "", fs);
    // The requirements and SaveKeys are never handed a save object here; the test's values reach
    // them only if this component is the registered instance.
    ASSERT_EQ(ZRSaveData::instance, save);
  }

  UnlockRequirement* requirement(const std::string& name = "Locked") {
    return eng.createObject(name)->addComponent<UnlockRequirement>();
  }
  // The cast fixes the stored type as a 32-bit integer. Float statistics go through totalF, which
  // turns a literal such as 600 into a float before it is saved.
  void total(const char* key, int v) { save->saveValue(key, int32_t(v)); }
  void totalF(const char* key, float v) { save->saveValue(key, v); }
};

}  // namespace

// The message and the lock follow different rules: with 100 enemies and 5 levels required, the
// text names just the levels, yet reaching 5 levels leaves the item locked until the enemy total
// reaches 100 too.
TEST_F(UnlocksTest, EveryRequirementIsNeededButOnlyTheLastSetOneIsNamed) {
  UnlockRequirement* r = requirement();
  r->totalEnemiesKilled = 100;
  r->totalLevelsCompleted = 5;
  EXPECT_EQ(r->getUnlockMessage(), "Complete at least 5 levels!");
  EXPECT_FALSE(r->isUnlocked());
  total(Statistik::statLevelsCompleted, 5);
  EXPECT_FALSE(r->isUnlocked()) << "the enemies are still missing";
  total(Statistik::statTotalEnemies, 99);
  EXPECT_FALSE(r->isUnlocked());
  total(Statistik::statTotalEnemies, 100);
  EXPECT_TRUE(r->isUnlocked()) << "a total equal to the requirement meets it";
}

TEST_F(UnlocksTest, EachRequirementHasItsMessage) {
  struct Case {
    void (*set)(UnlockRequirement&);
    const char* message;
  };
  // A requirement of zero counts as not set, so the last case has no message and is unlocked. No
  // totals are saved in this test, so a requirement above zero stays locked.
  const Case cases[] = {
      {[](UnlockRequirement& r) { r.totalCashCollected = 5000; }, "Collect 5000$"},
      {[](UnlockRequirement& r) { r.totalEnemiesKilled = 50; }, "Kill at least 50 enemies!"},
      {[](UnlockRequirement& r) { r.totalOilBarrelsDestroyed = 4; }, "Destroy at least 4 oil barrels!"},
      {[](UnlockRequirement& r) { r.totalHostagesFreed = 10; }, "Free at least 10 hostages!"},
      {[](UnlockRequirement& r) { r.totalGeneratorsDestroyed = 3; }, "Destroy at least 3 generators!"},
      {[](UnlockRequirement& r) { r.totalDamageTaken = 12.5f; }, "Take at least 12.5 hearts of damage!"},
      {[](UnlockRequirement& r) { r.totalTimePlayed = 1800; }, "Play at least 30:00:00 of Zanthor!"},
      {[](UnlockRequirement& r) { r.totalBossesKilled = 2; }, "Kill at least 2 bosses!"},
      {[](UnlockRequirement& r) { r.totalTimePlayed = 0; }, ""},
  };
  for (const Case& c : cases) {
    // A fresh component per case keeps a field set by one case out of the next one's message.
    UnlockRequirement* r = requirement();
    c.set(*r);
    EXPECT_EQ(r->getUnlockMessage(), c.message);
    EXPECT_EQ(r->isUnlocked(), std::string(c.message).empty()) << c.message;
  }
}

// The input is in seconds: 65.25 is 1 minute, 5 seconds and 25 hundredths, giving 01:05:25.
// Negative time is shown as zero.
TEST_F(UnlocksTest, TimeShowsMinutesSecondsAndHundredths) {
  EXPECT_EQ(UnlockRequirement::getTime(1800), "30:00:00");
  EXPECT_EQ(UnlockRequirement::getTime(0), "00:00:00");
  EXPECT_EQ(UnlockRequirement::getTime(-5), "00:00:00");
  EXPECT_EQ(UnlockRequirement::getTime(65.25f), "01:05:25");
  // an hour and more keeps its hours in the minutes instead of reading as no time at all
  EXPECT_EQ(UnlockRequirement::getTime(3600), "60:00:00");
}

// Both float requirements must hold. The time is met from the start by an equal total of 600, so
// the damage decides: 9.9 of 10 is too little, exactly 10 is enough.
TEST_F(UnlocksTest, FloatTotalsMeetTheirRequirementAtTheValue) {
  UnlockRequirement* r = requirement();
  r->totalDamageTaken = 10;
  r->totalTimePlayed = 600;
  totalF(Statistik::statDamageTaken, 9.9f);
  totalF(Statistik::statTotalTime, 600);
  EXPECT_FALSE(r->isUnlocked());
  totalF(Statistik::statDamageTaken, 10);
  EXPECT_TRUE(r->isUnlocked());
}

// With isSaveDataString set, the enemy total of 10 against a required 5 is ignored. A flag that
// was never saved counts as locked, and the custom message replaces the generated one.
TEST_F(UnlocksTest, ASaveFlagDecidesInsteadOfTheTotals) {
  UnlockRequirement* r = requirement();
  r->isSaveDataString = true;
  r->saveDataString = "arenaMilestone25";
  r->customUnlockMessage = "Reach wave 25 in the arena!";
  r->totalEnemiesKilled = 5;
  total(Statistik::statTotalEnemies, 10);
  EXPECT_FALSE(r->isUnlocked()) << "the totals do not count";
  EXPECT_EQ(r->getUnlockMessage(), "Reach wave 25 in the arena!");
  save->saveValue("arenaMilestone25", true);
  EXPECT_TRUE(r->isUnlocked());
}

TEST_F(UnlocksTest, TheMenusDebugSwitchUnlocksEverything) {
  UnlockRequirement* r = requirement();
  r->totalBossesKilled = 3;
  auto* menu = eng.createObject("Menu")->addComponent<MainUIHandler>();
  ASSERT_EQ(MainUIHandler::instance, menu);
  EXPECT_FALSE(r->isUnlocked());
  // The switch is read on each call: the same requirement, with no boss killed, changes its answer
  // as soon as the field is set.
  menu->HACK_GANZ_VIEL_GELD = true;
  EXPECT_TRUE(r->isUnlocked());
}

// The record asks the requirement on its object; without one it is unlocked with no text.
TEST_F(UnlocksTest, TheItemRecordDelegatesToItsRequirement) {
  engine::GameObject* o = eng.createObject("Rifle");
  auto* info = o->addComponent<ItemInfoSingle>();
  EXPECT_TRUE(info->isUnlocked());
  EXPECT_EQ(info->getUnlockText(), "");
  // The requirement is added after the record has already answered once, so the record may not
  // remember that there was none.
  auto* r = o->addComponent<UnlockRequirement>();
  r->totalOilBarrelsDestroyed = 4;
  EXPECT_FALSE(info->isUnlocked());
  EXPECT_EQ(info->getUnlockText(), "Destroy at least 4 oil barrels!");
  total(Statistik::statOilBarrels, 4);
  EXPECT_TRUE(info->isUnlocked());
}

// What is unlocked when the game starts is recorded silently; an unlock later is announced once.
TEST_F(UnlocksTest, AFirstUnlockIsAnnouncedOnce) {
  // Three cases against a starting total of 5: early needs 1 and is already met, late needs 10 and
  // is not, and quiet also needs 10 but does not ask for an announcement. The object names must
  // differ because they form part of the save key.
  UnlockRequirement* early = requirement("Early");
  early->showAfterUnlocked = true;
  early->totalEnemiesKilled = 1;
  UnlockRequirement* late = requirement("Late");
  late->showAfterUnlocked = true;
  late->totalEnemiesKilled = 10;
  UnlockRequirement* quiet = requirement("Quiet");
  quiet->totalEnemiesKilled = 10;
  total(Statistik::statTotalEnemies, 5);
  // Must run after the starting total is saved, since it records what is unlocked at that moment.
  // Run before it, early would still be locked and would be announced later as new.
  for (UnlockRequirement* r : {early, late, quiet}) r->initializeUnlockReqs();
  EXPECT_TRUE(save->getValue<bool>("unlockReqFirstTime_Early"));
  EXPECT_FALSE(save->hasKey("unlockReqFirstTime_Quiet")) << "nothing is recorded for one that is never announced";
  EXPECT_FALSE(early->isFirstTimeUnlocked()) << "unlocked at start: no announcement";
  EXPECT_FALSE(late->isFirstTimeUnlocked()) << "still locked";
  total(Statistik::statTotalEnemies, 10);
  // Asking has a side effect: the call that returns true also uses up the announcement, so a
  // second call returns false although the item is still unlocked.
  EXPECT_TRUE(late->isFirstTimeUnlocked());
  EXPECT_FALSE(late->isFirstTimeUnlocked()) << "only once";
  EXPECT_FALSE(quiet->isFirstTimeUnlocked());
}

// --- character levels ---

TEST_F(UnlocksTest, ACharacterLoadsAtLeastItsStartLevels) {
  engine::GameObject* o = eng.createObject("Hero");
  // The object stays inactive while it is put together, because the levels load on enabling. The
  // character id, start level, prices and saved level must all be in place before setActive(true).
  o->setActive(false);
  o->addComponent<UIItemCharacter>()->characterID = 2;
  auto* levels = o->addComponent<PlayerLevels>();
  levels->startHealth = 3;
  // The number of prices sets the maximum: start level 3 plus two upgrades gives 5.
  levels->pricesHealth = {20, 40};
  save->saveValue(SaveKeys::characterHealthKey(2), int32_t(1));
  o->setActive(true);  // loads when enabled
  EXPECT_EQ(levels->levelHealth, 3) << "a saved level below the start counts as the start";
  // The raw level counts upgrades above the start, so level 3 is raw 0 and its next price is the
  // first entry, 20.
  EXPECT_EQ(levels->getRawHealth(), 0);
  EXPECT_EQ(levels->getPriceHealth(), 20);
  EXPECT_FALSE(levels->isMaxHealth());
  // Exactly the sum of both prices, 20 + 40, so the wallet is empty once the maximum is reached.
  SaveKeys::addQuorkCoins(60);
  EXPECT_TRUE(levels->levelUp(PlayerLevels::HEALTH));
  EXPECT_EQ(levels->getPriceHealth(), 40);
  EXPECT_TRUE(levels->levelUp(PlayerLevels::HEALTH));
  EXPECT_EQ(levels->levelHealth, 5);
  EXPECT_TRUE(levels->isMaxHealth());
  EXPECT_EQ(levels->getPriceHealth(), 0);
  EXPECT_EQ(SaveKeys::getQuorkCoins(), 0);
  EXPECT_EQ(save->getValue<int32_t>(SaveKeys::characterHealthKey(2)), 5) << "saved under the character's id";
  // At the maximum the price is 0, which an empty wallet could pay, so the refusal has to come
  // from the maximum and not from the coins.
  EXPECT_FALSE(levels->levelUp(PlayerLevels::HEALTH)) << "nothing above the maximum";
}

// One coin short of the price of 50. Level, wallet and save must all stay untouched; the key uses
// id 0 because this object has no UIItemCharacter to supply one.
TEST_F(UnlocksTest, ALevelUpWithoutTheQuorkCoinsChangesNothing) {
  auto* levels = eng.createObject("Hero")->addComponent<PlayerLevels>();
  levels->pricesPhysique = {50};
  SaveKeys::addQuorkCoins(49);
  EXPECT_FALSE(levels->levelUp(PlayerLevels::PHYSIQUE));
  EXPECT_EQ(levels->levelPhysique, 0);
  EXPECT_EQ(SaveKeys::getQuorkCoins(), 49);
  EXPECT_FALSE(save->hasKey(SaveKeys::characterPhysiqueKey(0)));
}

// --- difficulty window ---

TEST_F(UnlocksTest, TheDifficultyWindowNamesTheStepAndItsCash) {
  // Step 1 has a name of its own, later steps show their number. The cash grows by 35 points per
  // step from 100%, so step 3 gives 100 + 2 * 35 = 170%.
  EXPECT_EQ(HardmoreUI::difficultyText(1), "Standard Difficulty");
  EXPECT_EQ(HardmoreUI::cashText(1), "Cash: 100%");
  EXPECT_EQ(HardmoreUI::difficultyText(3), "Difficulty: 3");
  EXPECT_EQ(HardmoreUI::cashText(3), "Cash: 170%");
  EXPECT_EQ(HardmoreUI::cashText(2), "Cash: 135%");
}
