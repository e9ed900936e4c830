/*
 * Runs level records, the complete screen, the saved loadout and the map's popup through the real
 * engine and compares the results with worked values. RecordFixture builds on the started menu:
 * makeRecord hangs objectives on a node that outlives scene loads and makes it the handler's
 * current level. A test then typically enters the level, places tagged objects, calls OnLevelStart
 * to count them and reports totals through stats(), which makes the objectives judge themselves.
 * Stars and cash end up in the save store and are read back by key. Order matters: objects placed
 * after OnLevelStart miss its counts.
 */
#include <string>
#include <vector>

#include "GameFixture.h"
#include "combat/Hitpoints.h"
#include "engine/core/Random.h"
#include "engine/ui/Graphic.h"
#include "game/LastObjectiveIndicator.h"
#include "game/LevelCompleteHandler.h"
#include "game/LevelInfo.h"
#include "game/ObjectiveKinds.h"
#include "items/Item.h"
#include "items/LoadoutInfos.h"
#include "engine/ui/Canvas.h"
#include "menus/ButtonHandler.h"
#include "menus/MainUIHandler.h"
#include "paths/PathToLevels.h"
#include "persistence/SaveKeys.h"
#include "stats/Statistik.h"
#include "ui/UIEffects.h"

using LT = ZRGameHandler::LEVELTYPE;

namespace {

// A record of the test level, as the level panel and the start command leave it: carried over from
// the menu and the game handler's current level.
class RecordFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    startGame();
  }
  // Main goes on the node first and the Sides follow in the order written, because the comma fold
  // runs left to right. collectObjectives then hands them out as mainObjective, sideObjective1 and
  // sideObjective2, so it has to run after the components are there. With ObjectiveKillAllEnemies
  // and ObjectiveTime the time limit is sideObjective1, and the casts in the tests count on that.
  template <class Main, class... Sides>
  LevelInfo* makeRecord() {
    engine::GameObject* node = eng->createObject("Level TestLevel");
    level = node->addComponent<LevelInfo>();
    level->levelName = "TestLevel";
    level->ingameLevelName = "Test";
    node->addComponent<Main>();
    (node->addComponent<Sides>(), ...);
    level->collectObjectives();
    // Without this the record would go away with the menu scene as soon as enter() loads the
    // level.
    eng->dontDestroyOnLoad(node);
    handler()->currentLevel = level;
    return level;
  }
  Statistik& stats() { return *handler()->statistikObject; }
  int savedStars() { return store()->getValue<int>(SaveKeys::levelStarsKey("TestLevel")); }
  // Objects of the level that the record counts, with hitpoints.
  std::vector<engine::GameObject*> place(const char* tag, int n, float x0 = 0) {
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < n; ++i) {
      engine::GameObject* o = eng->createObject(std::string(tag) + std::to_string(i));
      o->setTag(tag);
      // Objects stand two units apart along x, starting at x0: ten enemies from 10 put index 0 at
      // 10 and index 7 at 24.
      o->transform().setPosition({x0 + float(i) * 2, 0, 0});
      auto* hp = o->addComponent<Hitpoints>();
      hp->hitpoints = hp->maxHitpoints = 3;
      out.push_back(o);
    }
    return out;
  }
  LevelInfo* level = nullptr;
};

}  // namespace

// The cases fit a raise of 35 percent for each step of difficulty above 1: 100 * 1.35 = 135 at 2
// and 100 * 1.7 = 170 at 3. 150 * 1.35 is 202.5 and pays 202, so the half is dropped. The reward
// field stays the base value; Reward() takes the difficulty into account when it is called.
TEST_F(RecordFixture, TheRewardGrowsWithTheDifficulty) {
  makeRecord<ObjectiveKillAllEnemies>();
  struct Case {
    float difficulty;
    int reward, pays;
  } cases[] = {{1, 100, 100}, {2, 100, 135}, {3, 100, 170}, {2, 150, 202}};
  for (auto c : cases) {
    handler()->globalDifficulty = c.difficulty;
    level->mainObjective->reward = c.reward;
    EXPECT_EQ(level->mainObjective->Reward(), c.pays) << c.difficulty << " " << c.reward;
  }
}

// Below a minute the text counts seconds; from 60 on it splits into minutes and a rest, so 121 = 2
// * 60 + 1 reads as 2 Minutes and 1 Second. A rest of zero is left out. The objective is built
// without an engine or a node, so getDisplayName has to manage with amountSeconds alone.
TEST(ObjectiveTimeTest, DisplayNamesSpellOutTheLimit) {
  struct Case {
    int seconds;
    const char* text;
  } cases[] = {{45, "Complete the level within 45 seconds"},
               {60, "Finish within 1 Minute"},
               {90, "Finish within 1 Minute and 30 Seconds"},
               {121, "Finish within 2 Minutes and 1 Second"},
               {180, "Finish within 3 Minutes"}};
  for (auto c : cases) {
    ObjectiveTime t;
    t.amountSeconds = c.seconds;
    EXPECT_EQ(t.getDisplayName(), c.text);
  }
}

TEST_F(RecordFixture, TheLevelStartCountsTheTargetsByTagAndRaisesTheEnemiesByTheDifficulty) {
  makeRecord<ObjectiveKillAllEnemies>();
  // Set before OnLevelStart, which applies it to the enemies: 3 hitpoints become 15 at difficulty
  // 3, in the maximum and the current value alike.
  handler()->globalDifficulty = 3;
  enter("TestLevel", LT::LEVEL);
  place("Enemy", 4);
  place("Crate", 2);
  place("Water", 1);
  level->OnLevelStart();
  EXPECT_EQ(level->enemies, 4);
  EXPECT_EQ(level->crates, 2);
  EXPECT_EQ(level->hostages, 0);
  EXPECT_TRUE(level->hasWater);
  for (engine::GameObject* e : eng->findGameObjectsWithTag("Enemy")) {
    EXPECT_FLOAT_EQ(e->getComponent<Hitpoints>()->maxHitpoints, 15);
    EXPECT_FLOAT_EQ(e->getComponent<Hitpoints>()->hitpoints, 15);
  }
  EXPECT_FLOAT_EQ(eng->findWithTag("Crate")->getComponent<Hitpoints>()->hitpoints, 3) << "only enemies are raised";
}

TEST_F(RecordFixture, ThePointerComesAtTheSeventhOfTenKillsAndAimsAtTheNearestLivingEnemy) {
  auto* kill = static_cast<ObjectiveKillAllEnemies*>(makeRecord<ObjectiveKillAllEnemies>()->mainObjective.get());
  enter("TestLevel", LT::LEVEL);
  auto enemies = place("Enemy", 10, 10);
  level->OnLevelStart();
  ASSERT_EQ(level->enemies, 10);
  // EnemiesKilled takes the running total, not an increment, so this reports 1 to 6. The hitpoints
  // are zeroed separately because the objective counts by the statistic while the pointer picks
  // its goal by the hitpoints left.
  for (int i = 0; i < 6; ++i) {
    enemies[size_t(i)]->getComponent<Hitpoints>()->hitpoints = 0;
    stats().EnemiesKilled(i + 1);
  }
  EXPECT_FALSE(kill->lastObjectiveIndicator) << "no pointer before the seventh kill";
  enemies[6]->getComponent<Hitpoints>()->hitpoints = 0;
  stats().EnemiesKilled(7);
  ASSERT_TRUE(kill->lastObjectiveIndicator);
  // Indices 0 to 6 are dead, which leaves 7, 8 and 9 at x 24, 26 and 28.
  EXPECT_EQ(kill->lastObjectiveIndicator->goal.get(), enemies[7]) << "the nearest one with hitpoints left";
  EXPECT_EQ(kill->getShortenedName(), "Enemies 7/10");
  EXPECT_FALSE(kill->complete);
  // The total alone decides: 10 of 10 completes the objective although three enemies still have
  // hitpoints.
  stats().EnemiesKilled(10);
  EXPECT_TRUE(kill->complete);
  EXPECT_EQ(stats().totalLevelsCompleted(), 1);
}

// No hostage is placed, so there are none to rescue. Objectives are judged when a statistic
// changes, whichever it is, so a crate count is enough to complete the hostage objective.
TEST_F(RecordFixture, ACountOfZeroCompletesAtTheFirstPass) {
  makeRecord<ObjectiveHostages>();
  enter("TestLevel", LT::LEVEL);
  stats().CratesDestroyed(1);
  EXPECT_TRUE(level->mainObjective->complete);
}

TEST_F(RecordFixture, KillingTheLastEnemyUnhurtAndInTimeGivesThreeStarsAndOneNotification) {
  makeRecord<ObjectiveKillAllEnemies, ObjectiveNoDamage, ObjectiveTime>();
  int notices = 0;
  auto c = handler()->onObjectiveCompleted.connect([&](Objective*) { ++notices; });
  enter("TestLevel", LT::LEVEL);
  place("Enemy", 2);
  level->OnLevelStart();
  stats().EnemiesKilled(2);
  // Two kills of two enemies complete the main objective, and that is the one notice. The other
  // two start complete and can only be lost, by a hit or by the clock, so they add their stars
  // without a notice: 1 + 2 = 3.
  EXPECT_EQ(notices, 1) << "the unspoiled kinds were complete from the start";
  EXPECT_EQ(level->currentStars(), 3);
  frames(2);
  EXPECT_EQ(savedStars(), 3);
}

TEST_F(RecordFixture, OneHitSpoilsTheNoDamageObjectiveEvenWhenHealed) {
  makeRecord<ObjectiveKillAllEnemies, ObjectiveNoDamage>();
  frames();  // the objective's first frame is in the menu
  enter("TestLevel", LT::LEVEL);
  Hitpoints* hp = handler()->playerHP.get();
  ASSERT_NE(hp, nullptr);
  EXPECT_TRUE(level->sideObjective1->complete);
  hp->ApplyDamage(1, nullptr);
  // Back at the maximum, the current hitpoints no longer show the hit, so the objective must have
  // kept note of the damage itself.
  hp->hitpoints = hp->maxHitpoints;
  // No enemy was counted, so a total of 0 completes the main objective and has the others judged
  // again. The one star left is the main one.
  stats().EnemiesKilled(0);
  EXPECT_FALSE(level->sideObjective1->complete);
  EXPECT_EQ(level->currentStars(), 1);
}

TEST_F(RecordFixture, TheTimeLimitRunsOutInTheShortName) {
  auto* time = static_cast<ObjectiveTime*>(makeRecord<ObjectiveKillAllEnemies, ObjectiveTime>()->sideObjective1.get());
  time->amountSeconds = 2;
  enter("TestLevel", LT::LEVEL);
  EXPECT_EQ(time->getShortenedName(), "Time: 2");
  // 150 frames of 1/60 s are 2.5 s, past the limit of 2 s. The short name stops at 0 and does not
  // turn negative.
  frames(150);
  EXPECT_EQ(time->getShortenedName(), "Time: 0");
  EXPECT_FALSE(time->complete);
  // Completes the main objective after the limit has passed; the lost time objective must not come
  // back with it.
  stats().EnemiesKilled(0);
  EXPECT_FALSE(time->complete) << "finished after the limit";
}

// A case earns one star for the main objective and one for each completed side: 2, 3 and 1.
// Against the stored values, 3 stays 3 although only 2 were earned, 2 rises to 3, and 0 becomes 1.
// The flags are set by hand, so OnLevelComplete is tried without playing the level.
TEST_F(RecordFixture, StoredStarsOnlyGrow) {
  makeRecord<ObjectiveKillAllEnemies, ObjectiveDestroyAllCrates, ObjectiveDestroyAllOilBarrels>();
  struct Case {
    int stored;
    bool side1, side2;
    int after;
  } cases[] = {{3, true, false, 3}, {2, true, true, 3}, {0, false, false, 1}};
  for (auto c : cases) {
    store()->saveValue(SaveKeys::levelStarsKey("TestLevel"), c.stored);
    level->mainObjective->complete = true;
    level->sideObjective1->complete = c.side1;
    level->sideObjective2->complete = c.side2;
    level->OnLevelComplete();
    frames(2);
    EXPECT_EQ(savedStars(), c.after) << c.stored;
  }
}

TEST_F(RecordFixture, StarsNeededOutweighTheRequiredLevel) {
  makeRecord<ObjectiveKillAllEnemies>();
  // The flag alone would open the level, but a star requirement goes first: 19 of 20 keeps it
  // closed and exactly 20 opens it.
  level->unlocked = true;
  level->starsNeeded = 20;
  handler()->currentStars = 19;
  EXPECT_FALSE(level->isUnlocked());
  handler()->currentStars = 20;
  EXPECT_TRUE(level->isUnlocked());
}

TEST_F(RecordFixture, ChestChanceFollowsTheKills) {
  makeRecord<ObjectiveKillAllEnemies>();
  engine::GameObject* screen = eng->createObject("Complete");
  screen->setActive(false);
  auto* complete = screen->addComponent<LevelCompleteHandler>();
  struct Case {
    int kills;
    double chance;
  } cases[] = {{0, 0}, {30, 0.4}, {75, 0.85}, {300, 0.85}};
  // The chance levels off at 0.85, the same for 75 kills as for 300. The measured share scatters
  // by about sqrt(0.4 * 0.6 / 4000) = 0.008 around 0.4, so a tolerance of 0.03 is nearly four
  // times the scatter. Fewer rolls would need a wider tolerance.
  for (auto c : cases) {
    int given = 0;
    const int rolls = 4000;
    for (int i = 0; i < rolls; ++i) given += complete->calculateChests(c.kills);
    EXPECT_NEAR(double(given) / rolls, c.chance, 0.03) << c.kills;
  }
}

TEST_F(RecordFixture, TheCompleteScreenPaysTheRewardsAndShowsTheSummary) {
  makeRecord<ObjectiveKillAllEnemies, ObjectiveDestroyAllCrates, ObjectiveDestroyAllOilBarrels>();
  level->mainObjective->reward = 100;
  level->sideObjective1->reward = 150;
  level->sideObjective2->reward = 400;
  enter("TestLevel", LT::LEVEL);
  place("OilBarrel", 1);
  level->OnLevelStart();
  stats().CashCollected(230);
  // Stored after the cash was collected, so the balance is exactly 1000 when the screen opens.
  store()->saveValue(SaveKeys::KEY_PLAYER_CASH, 1000);
  // No enemy and no crate was placed, so both counts are 0 and complete. The one oil barrel still
  // stands and keeps the second side open.
  ASSERT_TRUE(level->mainObjective->complete);
  ASSERT_TRUE(level->sideObjective1->complete);
  ASSERT_FALSE(level->sideObjective2->complete);
  engine::GameObject* screen = eng->createObject("Complete");
  // The screen pays and fills its texts when it becomes active, so it stays off until the text
  // fields are wired.
  screen->setActive(false);
  auto* complete = screen->addComponent<LevelCompleteHandler>();
  auto text = [&](const char* name) {
    engine::GameObject* o = eng->createObject(name, screen);
    return o->addComponent<engine::Text>();
  };
  complete->txtCashEarned = text("cash");
  complete->txtLevelName = text("name");
  complete->txtEnemiesKilled = text("kills");
  complete->txtTime = text("time");
  complete->txtSideObjective1 = text("side1");
  screen->setActive(true);
  // 1000 + 100 + 150 = 1250; the 400 for the oil barrels is not paid. The summary adds the cash
  // collected in the level, 230 + 250 = 480, but opening the screen does not add those 230 to the
  // balance.
  EXPECT_EQ(SaveKeys::getCash(), 1250);
  EXPECT_EQ(complete->txtCashEarned->text, "Cash Earned: 480$");
  EXPECT_EQ(complete->txtLevelName->text, "'Test'");
  EXPECT_EQ(complete->txtEnemiesKilled->text, "Enemies killed: 0");
  EXPECT_EQ(complete->txtSideObjective1->text, "Destroy all crates.");
  EXPECT_FLOAT_EQ(handler()->playerHP->hitpoints, 10000);
  screen->setActive(false);
  screen->setActive(true);
  EXPECT_EQ(SaveKeys::getCash(), 1250) << "paid once";
  // 70 frames of 1/60 s are about 1.17 s, just over the second after which the handler lets go of
  // the record.
  frames(70);
  EXPECT_FALSE(handler()->currentLevel) << "the record ends a second later";
}

TEST_F(RecordFixture, ALegacyLevelLightsOnlyTheMiddleStar) {
  makeRecord<ObjectiveKillAllEnemies>();
  engine::GameObject* screen = eng->createObject("Complete");
  auto* complete = screen->addComponent<LevelCompleteHandler>();
  complete->starOn = std::make_shared<engine::Sprite>();
  complete->starOff = std::make_shared<engine::Sprite>();
  engine::Image* stars[3];
  for (int i = 0; i < 3; ++i) stars[i] = eng->createObject("star", screen)->addComponent<engine::Image>();
  complete->star1 = stars[0];
  complete->star2 = stars[1];
  complete->star3 = stars[2];
  // With the legacy flag the outer two star objects are switched off, not merely shown unlit.
  complete->setStarImages(1, true);
  EXPECT_FALSE(stars[0]->gameObject()->activeSelf());
  EXPECT_EQ(stars[1]->sprite, complete->starOn);
  EXPECT_FALSE(stars[2]->gameObject()->activeSelf());
  // Each star's entrance starts the next one's; the chain stops after the last lit star.
  std::vector<UIEffectTitleComeIn*> entrances;
  for (engine::Image* s : stars) entrances.push_back(s->gameObject()->addComponent<UIEffectTitleComeIn>());
  entrances[0]->effectsToFollow = {entrances[1]};
  entrances[1]->effectsToFollow = {entrances[2]};
  // Two stars are lit, so the first entrance still starts the second, while the second loses its
  // follower and the unlit third star gets no entrance.
  complete->setStarImages(2, false);
  EXPECT_EQ(entrances[0]->effectsToFollow.size(), 1u);
  EXPECT_TRUE(entrances[1]->effectsToFollow.empty());
  EXPECT_EQ(stars[0]->sprite, complete->starOn);
  EXPECT_EQ(stars[1]->sprite, complete->starOn);
  EXPECT_EQ(stars[2]->sprite, complete->starOff);
}

// Seconds are rounded to the nearest: 187.4 becomes 187 = 3 * 60 + 7, and 3725.6 becomes 3726 =
// 3600 + 2 * 60 + 6. 90061 = 86400 + 3600 + 60 + 1 puts one day and a dot in front; below a day
// that part is left out.
TEST(LevelCompleteHandlerTest, TimeIsShownInWholeSecondsWithDaysInFront) {
  EXPECT_EQ(LevelCompleteHandler::formatTime(187.4f), "00:03:07");
  EXPECT_EQ(LevelCompleteHandler::formatTime(3725.6f), "01:02:06");
  EXPECT_EQ(LevelCompleteHandler::formatTime(90061), "1.01:01:01");
}

TEST_F(GameFixture, TheWorldMapOpensAtTheFirstTimePositionThenWhereItWasLeft) {
  startGame();
  auto* map = eng->createObject("Map")->addComponent<WorldmapScrollData>();
  map->xPosAtFirstTimeStartup = -120;
  frames();
  EXPECT_FLOAT_EQ(map->localX(), -120);
  store()->saveValue(WorldmapScrollData::saveIdentifier, 0.0f);
  auto* again = eng->createObject("Map2")->addComponent<WorldmapScrollData>();
  again->xPosAtFirstTimeStartup = -50;
  frames();
  EXPECT_FLOAT_EQ(again->localX(), -50) << "a saved 0 counts as none";
  again->transform().setLocalPosition({-333, 0, 0});
  // Disabling the component is what writes the position, so the map remembers -333 when it is
  // left.
  again->setEnabled(false);
  EXPECT_FLOAT_EQ(store()->getValue<float>(WorldmapScrollData::saveIdentifier), -333);
}

// The loadout of the menu's record, with the catalogue of the menu handler.
TEST_F(GameFixture, AFreshSaveUsesTheDefaultLoadoutAndOwnsIt) {
  startGame();
  LoadoutInfos* l = LoadoutInfos::instance;
  ASSERT_NE(l, nullptr);
  ASSERT_TRUE(l->primaryWeapon);
  ASSERT_TRUE(l->secondaryWeapon);
  // Owning an item shows as a saved level, so each default slot must have gained level 1 in a save
  // that began without any.
  for (engine::TemplateRef* slot : {&l->primaryWeapon, &l->secondaryWeapon, &l->item}) {
    Item* item = slot->get()->getComponent<Item>();
    EXPECT_EQ(ItemInfo::savedLevelOf(item), 1) << item->identifier;
  }
}

TEST_F(GameFixture, TheSavedLoadoutComesBackAndAnUnknownOneKeepsTheSlot) {
  // openMenu runs no frame, so both values are in the store before the loadout is read in the
  // frame below. With startGame they would come too late for that first read.
  openMenu();
  store()->saveValue(SaveKeys::itemLevelKey("fullAutoRifle"), 3);
  store()->saveValue(LoadoutInfos::idSecondaryWeapon, std::string("noSuchWeapon"));
  frames();
  LoadoutInfos* l = LoadoutInfos::instance;
  ASSERT_NE(l, nullptr);
  auto id = [](engine::TemplateRef& t) { return t.get()->getComponent<Item>()->identifier; };
  EXPECT_EQ(id(l->primaryWeapon), "fullAutoRifle");
  EXPECT_EQ(store()->getValue<int>(SaveKeys::itemLevelKey("fullAutoRifle")), 3) << "an upgraded default keeps its level";
  EXPECT_EQ(id(l->secondaryWeapon), "pistol") << "an identifier no template has falls back to the slot";
  store()->saveValue(LoadoutInfos::idPrimaryWeapon, std::string("shotgun"));
  l->LoadLoadout();
  EXPECT_EQ(id(l->primaryWeapon), "shotgun");
  // A choice made in the shop and not saved goes back to the saved one.
  l->primaryWeapon = eng->loadTemplate("Weapons/Minigun");
  l->LoadLoadout();
  EXPECT_EQ(id(l->primaryWeapon), "shotgun");
  l->primaryWeapon = eng->loadTemplate("Weapons/Minigun");
  l->SaveLoadout();
  EXPECT_EQ(store()->getValue<std::string>(LoadoutInfos::idPrimaryWeapon), "minigun");
}

TEST_F(GameFixture, HighlightingALevelOnTheMapBringsBackTheSavedLoadout) {
  startGame();
  store()->saveValue(LoadoutInfos::idPrimaryWeapon, std::string("shotgun"));
  LoadoutInfos::instance->primaryWeapon = eng->loadTemplate("Weapons/Minigun");  // chosen in the shop, not saved
  engine::GameObject* map = nullptr;
  for (engine::GameObject* o : eng->allObjects(true))
    if (o->path() == "/LevelSelect") map = o;
  ASSERT_NE(map, nullptr);
  map->setActive(true);
  frames();
  engine::GameObject* node = eng->find("/LevelSelect/Worldmap/Content/Levels/Level1");
  ASSERT_NE(node, nullptr);
  // One call has three effects checked below: the saved shotgun replaces the unsaved minigun, the
  // node's record becomes the current level, and the panel opens.
  node->getComponent<ButtonHandler>()->setLevelHighlighted();
  EXPECT_EQ(LoadoutInfos::instance->primaryWeapon.get()->getComponent<Item>()->identifier, "shotgun");
  EXPECT_EQ(handler()->currentLevel.get(), node->getComponent<LevelInfo>()) << "the highlighted level is the current one";
  engine::GameObject* panel = map->findChild("LevelInfoWindow");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->activeSelf()) << "its panel is shown";
}

TEST_F(GameFixture, APopupFadesInOverTheMapStaysItsTimeAndGoes) {
  startGame();
  engine::GameObject* map = nullptr;
  for (engine::GameObject* o : eng->allObjects(true))
    if (o->path() == "/LevelSelect") map = o;
  ASSERT_NE(map, nullptr);
  map->setActive(true);
  frames();
  MainUIHandler::instance->showPopup(0.5f, "Press again to confirm save!");
  engine::GameObject* popup = map->findChild("Popup(Clone)");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->findChild("Text")->getComponent<engine::Text>()->text, "Press again to confirm save!");
  auto* group = popup->getComponent<engine::CanvasGroup>();
  // 30 frames are 0.5 s, longer than the fade in. The 60 after them bring the total to 1.5 s,
  // enough for both fades and the 0.5 s asked for.
  frames(30);
  EXPECT_FLOAT_EQ(group->alpha, 1) << "faded in within a third of a second";
  frames(60);
  EXPECT_FALSE(map->findChild("Popup(Clone)")) << "gone after its time and the fade out";
}
