// Scenario runs of what the player's lifetime statistics unlock, the character's levels bought with
// quorkCoins, and the difficulty chosen in the hard-mode window: all through the menu by input.
#include <algorithm>
#include <cmath>
#include <string>

#include "Scenario.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiDrawList.h"
#include "game/LevelInfo.h"
#include "game/ZRGameHandler.h"
#include "items/ItemContainer.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"
#include "player/ZRPlayerController.h"
#include "stats/Statistik.h"

namespace {

const std::string kShop = "/ShopWindow";
const std::string kShopPanel = kShop + "/Panel";
const std::string kDetail = kShopPanel + "/Detail";
const std::string kBuyCash = kDetail + "/ButtonBuyCash";
const std::string kKnife = kShopPanel + "/ListView/List/Entry_knife";
constexpr const char* kLevels = "/LevelSelect/Worldmap/Content/Levels";
constexpr const char* kLevelPanel = "/LevelSelect/LevelInfoWindow";
constexpr const char* kHud = "/GUIIngame(Clone)";
constexpr const char* kOverlay = "/IngameAndPauseGUI(Clone)";
constexpr int kKnifePrice = 800;
const char* const kKnifeLocked = "<color=red>To unlock this Item you have to:\nDestroy at least 3 oil barrels!</color>";

}  // namespace

class UnlockScenario : public Scenario {
 protected:
  int savedInt(const std::string& key) { return ZRSaveData::instance->getValue<int32_t>(key); }
  int cash() { return savedInt(SaveKeys::KEY_PLAYER_CASH); }
  Statistik& stats() { return *ZRGameHandler::instance->statistikObject; }

  void toMap() {
    ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
    run(0.2);
  }
  void openShopFromMap() {
    ASSERT_TRUE(click("/LevelSelect/ButtonShop"));
    run(0.2);
    ASSERT_TRUE(shown(kShop));
  }
  void closeShop() {
    ASSERT_TRUE(click(kShopPanel + "/ButtonClose"));
    run(0.2);
    ASSERT_FALSE(shown(kShop));
  }
  // The secondary weapons of the shop with the knife on show.
  void showKnife() {
    ASSERT_TRUE(click(kShopPanel + "/TabSecondary"));
    run(0.2);
    ASSERT_TRUE(click(kKnife));
    run(0.1);
  }
  // What the shop shows of a knife still locked: the word on its entry, the requirement, no price.
  void expectKnifeLocked() {
    EXPECT_EQ(textOf(kKnife + "/Ammo"), "<color=red>Locked</color>");
    EXPECT_EQ(textOf(kDetail + "/Name"), "<color=red>Locked</color>");
    EXPECT_EQ(textOf(kDetail + "/Description"), kKnifeLocked);
    EXPECT_FALSE(shown(kBuyCash)) << "a locked entry has no price";
    EXPECT_FALSE(shown(kDetail + "/ButtonBuyQuorkCoins"));
  }
  void buyKnife(bool settle = true) {
    EXPECT_EQ(textOf(kDetail + "/Name"), "Knife");
    ASSERT_TRUE(shown(kBuyCash));
    EXPECT_EQ(textOf(kBuyCash + "/Label"), "Buy:<color=#00ff00ff> 800$</color>");
    ASSERT_TRUE(click(kBuyCash));
    if (settle) run(0.1);
  }
};

// The knife is locked until three oil barrels have been destroyed; a save that holds that total (as the
// statistics leave it after a level with three barrels) opens it to be bought.
TEST_F(UnlockScenario, ALockedKnifeShowsItsRequirementUntilTheTotalIsReached) {
  open("Menu");
  run(0.2);
  SaveKeys::addCash(kKnifePrice + 100);
  ZRSaveData::instance->saveValue(Statistik::statOilBarrels, int32_t(2));
  toMap();
  openShopFromMap();
  showKnife();
  expectKnifeLocked();
  click(kBuyCash);
  run(0.1);
  EXPECT_EQ(cash(), kKnifePrice + 100) << "nothing is bought";
  EXPECT_EQ(savedInt(SaveKeys::itemLevelKey("knife")), 0);
  closeShop();

  ZRSaveData::instance->saveValue(Statistik::statOilBarrels, int32_t(3));
  openShopFromMap();
  showKnife();
  EXPECT_NE(textOf(kKnife + "/Ammo"), "<color=red>Locked</color>");
  // the purchase's level-up: the picture pops in, then the new star shakes
  engine::GameObject* picture = find(kDetail + "/Picture");
  ASSERT_NE(picture, nullptr);
  buyKnife(false);
  frames(2);
  EXPECT_LT(picture->transform().localScale().x, 0.3f);
  auto* stars = get<engine::RectTransform>(find(kDetail + "/Stars"));
  ASSERT_NE(stars, nullptr);
  const glm::vec2 starsAt = stars->anchoredPosition;
  bool shook = false;
  runUntil(1.0, [&] {
    shook |= glm::length(stars->anchoredPosition - starsAt) > 0.5f;
    return false;
  });
  EXPECT_TRUE(shook) << "the stars shake after the picture";
  EXPECT_FLOAT_EQ(picture->transform().localScale().x, 1);
  EXPECT_NEAR(stars->anchoredPosition.x, starsAt.x, 1e-3f);
  EXPECT_NEAR(stars->anchoredPosition.y, starsAt.y, 1e-3f);
  EXPECT_EQ(cash(), 100);
  EXPECT_EQ(savedInt(SaveKeys::itemLevelKey("knife")), 1);
  closeShop();
  EXPECT_EQ(ZRSaveData::instance->getValue<std::string>(SaveKeys::KEY_LOADOUT_SECONDARY), "knife")
      << "the unlocked and bought knife goes into the loadout";
}

// Played: three oil barrels shot in Desert1, the level left through the pause menu, and the knife is
// for sale in the shop.
TEST_F(UnlockScenario, ThreeBarrelsShotInDesert1UnlockTheKnife) {
  open("Menu");
  run(0.2);
  SaveKeys::addCash(kKnifePrice);
  toMap();
  openShopFromMap();
  showKnife();
  expectKnifeLocked();
  closeShop();

  ASSERT_TRUE(click(std::string(kLevels) + "/Level1"));
  run(0.2);
  ASSERT_TRUE(click(std::string(kLevelPanel) + "/ButtonPlay"));
  run(1.0);
  ASSERT_EQ(sceneName(), "Desert1");
  // to each of the first three barrels, shooting on the way, and at it until it has gone up
  hold("buttonShoot");
  int destroyed = 0;
  for (float barrelX : {33.0f, 57.0f, 98.0f}) {
    walkTo(barrelX - 4, 20);
    face(true);
    hold("buttonShoot");
    ++destroyed;
    runUntil(4, [&] { return stats().oilBarrelsDestroyed >= destroyed; });
    SCOPED_TRACE("barrel at " + std::to_string(barrelX));
    ASSERT_GE(stats().oilBarrelsDestroyed, destroyed) << "at x " << px() << " hp " << hitpoints(player());
  }
  release("buttonShoot");
  ASSERT_TRUE(click(std::string(kHud) + "/buttonPause"));
  run(0.5);
  ASSERT_TRUE(click(std::string(kOverlay) + "/PauseCanvas/PauseMenu/PauseBox/Panel/ButtonQuit"));
  run(0.5);
  ASSERT_EQ(sceneName(), "Menu");
  EXPECT_GE(savedInt(Statistik::statOilBarrels), 3);

  openShopFromMap();
  showKnife();
  buyKnife();
  EXPECT_EQ(savedInt(SaveKeys::itemLevelKey("knife")), 1);
}

// The Prototype is announced once, when the menu comes back after the level in which the first boss fell;
// it was locked when the game started. The next visit of the menu says nothing more.
TEST_F(UnlockScenario, TheFirstUnlockIsAnnouncedOnceOnTheNextVisitOfTheMenu) {
  open("Menu");
  run(0.2);
  toMap();
  auto popupText = [&]() -> std::string {
    engine::GameObject* p = find("/LevelSelect/Popup(Clone)/Text");
    auto* t = get<engine::Text>(p);
    return t && p->activeInHierarchy() ? t->text : std::string();
  };
  EXPECT_EQ(popupText(), "") << "nothing unlocked at the start";
  ASSERT_TRUE(click(std::string(kLevels) + "/Level1"));
  run(0.2);
  ASSERT_TRUE(click(std::string(kLevelPanel) + "/ButtonPlay"));
  run(1.0);
  ASSERT_EQ(sceneName(), "Desert1");
  // a boss falls in this level, as the statistics count it (the boss fight itself is Desert4's scenario)
  stats().BossesKilled(1);
  ASSERT_TRUE(click(std::string(kHud) + "/buttonPause"));
  run(0.5);
  ASSERT_TRUE(click(std::string(kOverlay) + "/PauseCanvas/PauseMenu/PauseBox/Panel/ButtonQuit"));
  run(0.5);
  ASSERT_EQ(sceneName(), "Menu");
  EXPECT_EQ(popupText(), "You just unlocked: Prototype");
  run(5);
  EXPECT_EQ(popupText(), "") << "the popup goes after its three seconds";

  ASSERT_TRUE(click(std::string(kLevels) + "/Level1"));
  run(0.2);
  ASSERT_TRUE(click(std::string(kLevelPanel) + "/ButtonPlay"));
  run(1.0);
  ASSERT_TRUE(click(std::string(kHud) + "/buttonPause"));
  run(0.5);
  ASSERT_TRUE(click(std::string(kOverlay) + "/PauseCanvas/PauseMenu/PauseBox/Panel/ButtonQuit"));
  run(0.5);
  ASSERT_EQ(sceneName(), "Menu");
  EXPECT_EQ(popupText(), "") << "announced only once";
}

// --- the hard mode ---

namespace {
const std::string kHard = "/HardmodeWindow";
const std::string kHardPanel = kHard + "/Panel";
}  // namespace

class HardmodeScenario : public UnlockScenario {
 protected:
  void openHardmode() {
    ASSERT_TRUE(click("/LevelSelect/ButtonHardmode"));
    run(0.2);
    ASSERT_TRUE(shown(kHard));
  }
  void closeHardmode() {
    ASSERT_TRUE(click(kHardPanel + "/ButtonClose"));
    run(0.2);
    ASSERT_FALSE(shown(kHard));
  }
  bool live(const std::string& path) {
    auto* b = get<engine::Button>(find(path));
    return b && b->interactable && b->gameObject()->activeInHierarchy();
  }
  // Desert1 from the map; the maximum hitpoints of its first rifleman when the level has started.
  float riflemanHitpointsInDesert1() {
    if (!click(std::string(kLevels) + "/Level1")) return -1;
    run(0.2);
    if (!click(std::string(kLevelPanel) + "/ButtonPlay")) return -1;
    run(1.0);
    if (sceneName() != "Desert1") return -1;
    auto* hp = get<Hitpoints>(find("/Rifleman1"));
    float max = hp ? hp->maxHitpoints : -1;
    click(std::string(kHud) + "/buttonPause");
    run(0.5);
    click(std::string(kOverlay) + "/PauseCanvas/PauseMenu/PauseBox/Panel/ButtonQuit");
    run(0.5);
    return max;
  }
};

// Locked, the window says how to open it and keeps the standard difficulty.
TEST_F(HardmodeScenario, LockedTheWindowShowsItsUnlockMessageAndStaysAtTheStandardDifficulty) {
  open("Menu");
  run(0.2);
  toMap();
  openHardmode();
  EXPECT_TRUE(shown(kHardPanel + "/UnlockMessage"));
  EXPECT_EQ(textOf(kHardPanel + "/UnlockMessage/Text"), "Complete the Megagun Fort to unlock the hard mode!");
  EXPECT_EQ(textOf(kHardPanel + "/Difficulty"), "Standard Difficulty");
  EXPECT_EQ(textOf(kHardPanel + "/CashPercent"), "Cash: 100%");
  EXPECT_FALSE(live(kHardPanel + "/ButtonIncrease"));
  EXPECT_FALSE(live(kHardPanel + "/ButtonDecrease"));
  click(kHardPanel + "/ButtonIncrease");
  run(0.1);
  EXPECT_EQ(ZRGameHandler::instance->globalDifficulty, 1);
  EXPECT_EQ(textOf(kHardPanel + "/Difficulty"), "Standard Difficulty");
  // the desert's last level is the one that opens it
  auto* fort = get<LevelInfo>(find(std::string(kLevels) + "/Level4"));
  ASSERT_NE(fort, nullptr);
  EXPECT_EQ(fort->saveStringUnlock, SaveKeys::KEY_HARDMODE_UNLOCKED);
}

// Difficulty 3 chosen in the window: Desert1's riflemen start with 12 more hitpoints than at the standard
// difficulty, the map's button says 3, and a restart of the game keeps it.
TEST_F(HardmodeScenario, DifficultyThreeMakesDesert1sEnemiesTougherAndOutlastsARestart) {
  open("Menu");
  run(0.2);
  toMap();
  const float standard = riflemanHitpointsInDesert1();
  ASSERT_GT(standard, 0);
  ASSERT_EQ(sceneName(), "Menu");

  // the Megagun Fort completed, as its level record leaves the save
  ZRSaveData::instance->saveValue(SaveKeys::KEY_HARDMODE_UNLOCKED, true);
  openHardmode();
  EXPECT_FALSE(shown(kHardPanel + "/UnlockMessage"));
  EXPECT_FALSE(live(kHardPanel + "/ButtonDecrease")) << "nothing below the standard difficulty";
  ASSERT_TRUE(click(kHardPanel + "/ButtonIncrease"));
  run(0.1);
  EXPECT_EQ(textOf(kHardPanel + "/Difficulty"), "Difficulty: 2");
  EXPECT_EQ(textOf(kHardPanel + "/CashPercent"), "Cash: 135%");
  ASSERT_TRUE(click(kHardPanel + "/ButtonIncrease"));
  run(0.1);
  EXPECT_EQ(textOf(kHardPanel + "/Difficulty"), "Difficulty: 3");
  EXPECT_EQ(textOf(kHardPanel + "/CashPercent"), "Cash: 170%");
  EXPECT_EQ(textOf(kHardPanel + "/Step"), "3");
  EXPECT_TRUE(live(kHardPanel + "/ButtonDecrease"));
  closeHardmode();
  EXPECT_EQ(textOf("/LevelSelect/ButtonHardmode/Step"), "3");

  EXPECT_FLOAT_EQ(riflemanHitpointsInDesert1(), standard + 12) << "6 more a step above the standard";

  open("Menu", 1, "", true);
  run(0.2);
  EXPECT_EQ(ZRGameHandler::instance->globalDifficulty, 3);
  toMap();
  EXPECT_EQ(textOf("/LevelSelect/ButtonHardmode/Step"), "3");
  openHardmode();
  EXPECT_EQ(textOf(kHardPanel + "/Difficulty"), "Difficulty: 3");
  // and back down by the pad's or keyboard's confirm on the minus button
  engine::EventSystem::current()->setSelectedGameObject(find(kHardPanel + "/ButtonDecrease"));
  key("Return", true);
  frames(2);
  key("Return", false);
  frames(2);
  EXPECT_EQ(textOf(kHardPanel + "/Difficulty"), "Difficulty: 2");
  EXPECT_EQ(ZRGameHandler::instance->globalDifficulty, 2);
}

// --- the character's levels ---

namespace {
const std::string kChar = "/CharacterWindow";
const std::string kCharPanel = kChar + "/Panel";
const std::string kHealth = kCharPanel + "/Levels/Health";
const std::string kResistance = kCharPanel + "/Levels/Resistance";
const std::string kPhysique = kCharPanel + "/Levels/Physique";
}  // namespace

class CharacterLevelsScenario : public HardmodeScenario {
 protected:
  // The character window from the character button of Desert1's panel on the map.
  void openCharacter() {
    ASSERT_TRUE(click(std::string(kLevels) + "/Level1"));
    run(0.2);
    ASSERT_TRUE(click(std::string(kLevelPanel) + "/ButtonCharacter"));
    run(0.2);
    ASSERT_TRUE(shown(kChar));
  }
  void closeCharacter() {
    ASSERT_TRUE(click(kCharPanel + "/ButtonBack"));
    run(0.2);
    ASSERT_FALSE(shown(kChar));
  }
  int coins() { return savedInt(SaveKeys::KEY_QUORK_COINS); }
  float scaleOf(const std::string& path) {
    engine::GameObject* o = find(path);
    return o ? o->transform().localScale().x : -1;
  }
};

// A health level bought with enough quorkCoins raises the level and takes the price; the next one, dearer
// than what is left, is refused and changes nothing; the next level starts with the extra hitpoint.
TEST_F(CharacterLevelsScenario, AHealthLevelIsBoughtWithEnoughQuorkCoinsAndRefusedWithout) {
  open("Menu");
  run(0.2);
  SaveKeys::addQuorkCoins(25);
  toMap();
  openCharacter();
  EXPECT_EQ(textOf(kCharPanel + "/QuorkCoins"), "25#");
  EXPECT_EQ(textOf(kHealth + "/Value"), "6");
  EXPECT_EQ(textOf(kHealth + "/ButtonLevelUp/Label"), "Level up: 20#");
  ASSERT_TRUE(live(kHealth + "/ButtonLevelUp"));
  ASSERT_TRUE(click(kHealth + "/ButtonLevelUp"));
  frames(2);
  EXPECT_LT(scaleOf(kHealth + "/Value"), 0.5f) << "the new level pops in";
  run(0.5);
  EXPECT_FLOAT_EQ(scaleOf(kHealth + "/Value"), 1);
  EXPECT_EQ(textOf(kHealth + "/Value"), "7");
  EXPECT_EQ(coins(), 5);
  EXPECT_EQ(textOf(kCharPanel + "/QuorkCoins"), "5#");
  EXPECT_EQ(savedInt(SaveKeys::characterHealthKey(0)), 7);
  EXPECT_EQ(textOf(kHealth + "/ButtonLevelUp/Label"), "Level up: 40#");
  EXPECT_FALSE(live(kHealth + "/ButtonLevelUp")) << "5# does not pay 40#";
  EXPECT_FALSE(live(kPhysique + "/ButtonLevelUp")) << "nor the 20# of a first physique level";
  click(kHealth + "/ButtonLevelUp");
  click(kPhysique + "/ButtonLevelUp");
  run(0.1);
  EXPECT_EQ(textOf(kHealth + "/Value"), "7");
  EXPECT_EQ(textOf(kPhysique + "/Value"), "0");
  EXPECT_EQ(coins(), 5);
  closeCharacter();
  ASSERT_TRUE(click(std::string(kLevelPanel) + "/ButtonPlay"));
  run(1.0);
  ASSERT_EQ(sceneName(), "Desert1");
  auto* hp = get<Hitpoints>(player());
  ASSERT_NE(hp, nullptr);
  EXPECT_FLOAT_EQ(hp->maxHitpoints, 7);
  EXPECT_FLOAT_EQ(hp->hitpoints, 7);

  // the level is the game's after a restart too
  open("Menu", 1, "", true);
  run(0.2);
  toMap();
  openCharacter();
  EXPECT_EQ(textOf(kHealth + "/Value"), "7");
}

// Resistance shows as the share of every hit it takes off; its last level reads "Max Level".
TEST_F(CharacterLevelsScenario, ResistanceShowsItsShareAndStopsAtItsLastLevel) {
  open("Menu");
  run(0.2);
  SaveKeys::addQuorkCoins(20 + 40 + 60 + 80 + 100);
  toMap();
  openCharacter();
  EXPECT_EQ(textOf(kResistance + "/Value"), "0%");
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(live(kResistance + "/ButtonLevelUp")) << "level " << i;
    ASSERT_TRUE(click(kResistance + "/ButtonLevelUp"));
    run(0.1);
  }
  EXPECT_EQ(textOf(kResistance + "/Value"), "10%");
  EXPECT_EQ(textOf(kResistance + "/ButtonLevelUp/Label"), "Max Level");
  EXPECT_FALSE(live(kResistance + "/ButtonLevelUp"));
  EXPECT_EQ(coins(), 0);

  // in Desert1 a rifleman's shot of half a heart takes 10 % less off the player
  closeCharacter();
  ASSERT_TRUE(click(std::string(kLevelPanel) + "/ButtonPlay"));
  run(1.0);
  ASSERT_EQ(sceneName(), "Desert1");
  engine::Ref<engine::GameObject> p = player();
  ASSERT_TRUE(p);
  EXPECT_FLOAT_EQ(get<Hitpoints>(p.get())->armor, 5);
  const float before = hitpoints(p.get());
  spawn("Enemies/Rifleman", position(p.get()) + glm::vec2(6, 0), true);
  ASSERT_TRUE(runUntil(10, [&] { return hitpoints(p.get()) < before; })) << "the rifleman hits the player";
  EXPECT_NEAR(before - hitpoints(p.get()), 0.5f * 0.9f, 1e-4f);
}

// Each window of this file drawn at 16:9, 16:10 and 21:9: every text lies in the view and a one-line text
// fits its box.
TEST_F(CharacterLevelsScenario, TheWindowsFitTheirTextsAtEveryWindowSize) {
  open("Menu");
  run(0.2);
  SaveKeys::addQuorkCoins(500);
  toMap();
  struct Size {
    int w, h;
  };
  auto checkTexts = [&](const std::string& what) {
    for (Size size : {Size{1280, 720}, Size{1440, 900}, Size{2560, 1080}}) {
      SCOPED_TRACE(what + " at " + std::to_string(size.w) + "x" + std::to_string(size.h));
      expectTextsFit(size.w, size.h, true);
    }
    engine::UiInput::setScreenSize(1280, 720);
  };
  checkTexts("the map with its buttons");
  openCharacter();
  ASSERT_TRUE(click(kResistance + "/ButtonLevelUp"));
  run(0.5);
  checkTexts("the character window");
  closeCharacter();
  ASSERT_TRUE(click(std::string(kLevelPanel) + "/ButtonClose"));
  run(0.2);
  openHardmode();
  checkTexts("the locked hard-mode window");
  closeHardmode();
  ZRSaveData::instance->saveValue(SaveKeys::KEY_HARDMODE_UNLOCKED, true);
  openHardmode();
  ASSERT_TRUE(click(kHardPanel + "/ButtonIncrease"));
  run(0.1);
  checkTexts("the hard-mode window");
}

// A locked character's levels are looked at, not bought: "?" for each and "???" on its buttons; the
// character chosen before gets its own figures back.
TEST_F(CharacterLevelsScenario, ALockedCharactersLevelsCannotBeBought) {
  open("Menu");
  run(0.2);
  SaveKeys::addQuorkCoins(100);
  toMap();
  openCharacter();
  ASSERT_TRUE(click(kCharPanel + "/List/Entry_2"));
  run(0.1);
  ASSERT_EQ(textOf(kCharPanel + "/Detail/Name"), "Locked") << "the Major waits for four completed levels";
  for (const std::string& row : {kHealth, kResistance, kPhysique}) {
    EXPECT_EQ(textOf(row + "/Value"), "?");
    EXPECT_EQ(textOf(row + "/ButtonLevelUp/Label"), "???");
    EXPECT_FALSE(live(row + "/ButtonLevelUp"));
  }
  click(kHealth + "/ButtonLevelUp");
  run(0.1);
  EXPECT_EQ(coins(), 100);
  ASSERT_TRUE(click(kCharPanel + "/List/Entry_0"));
  run(0.1);
  EXPECT_EQ(textOf(kHealth + "/Value"), "6");
  EXPECT_TRUE(live(kHealth + "/ButtonLevelUp"));
}

// Played at difficulty 2: Desert1's hostage freed by a player running right and shooting; the complete
// screen shows the difficulty's skull and pays the main objective 35 % more (135 for 100) and every cash
// pickup twice.
TEST_F(HardmodeScenario, AtDifficultyTwoDesert1PaysMoreAndItsCompleteScreenShowsTheStep) {
  open("Menu");
  run(0.2);
  ZRSaveData::instance->saveValue(SaveKeys::KEY_HARDMODE_UNLOCKED, true);
  toMap();
  openHardmode();
  ASSERT_TRUE(click(kHardPanel + "/ButtonIncrease"));
  run(0.1);
  closeHardmode();
  ASSERT_TRUE(click(std::string(kLevels) + "/Level1"));
  run(0.2);
  ASSERT_TRUE(click(std::string(kLevelPanel) + "/ButtonPlay"));
  run(1.0);
  ASSERT_EQ(sceneName(), "Desert1");
  EXPECT_EQ(ZRGameHandler::instance->globalDifficulty, 2);

  int pickupCash = 0, pickups = 0;
  int lastCash = SaveKeys::getCash();
  // The run is about the pay, not the fight: a script that only runs right, hops and shoots survives
  // difficulty 2's tougher enemies all the way to the hostage only by luck.
  get<Hitpoints>(player())->invincible = true;
  hold("buttonRight");
  hold("buttonShoot");
  double nextHop = now() + 1.0;
  engine::GameObject* cage = find("HostageCage");
  ASSERT_NE(cage, nullptr);
  const float cageX = position(cage).x;
  bool atCage = false;
  bool freed = runUntil(150, [&] {
    if (!atCage && player() && px() > cageX - 4) {
      // in front of the cage it stops hopping and shoots it open standing: shots fired in mid-hop
      // pass over the cage
      atCage = true;
      release("buttonRight");
      release("buttonJump");
    }
    if (atCage) {
      // stays in front of the cage, however the fight pushes it about
      hold("buttonRight", player() && px() < cageX - 3.5f);
    } else if (now() >= nextHop) {
      hold("buttonJump", true);
      nextHop += 1.2;
    } else if (now() >= nextHop - 0.8) {
      hold("buttonJump", false);
    }
    // every cash pickup taken on the way, as the wallet shows it: 2 x 25 each (several in one frame add up)
    if (int c = SaveKeys::getCash(); c != lastCash) {
      EXPECT_EQ((c - lastCash) % 50, 0) << "a pickup of 25 pays " << c - lastCash;
      pickupCash += c - lastCash;
      pickups += (c - lastCash) / 50;
      lastCash = c;
    }
    return stats().hostagesFreed >= 1 || hitpoints(player()) <= 0;
  });
  release("buttonRight");
  release("buttonShoot");
  release("buttonJump");
  ASSERT_TRUE(freed && stats().hostagesFreed >= 1) << "the scripted player frees the hostage";
  EXPECT_EQ(stats().cashCollected, pickupCash);
  const std::string screen = std::string(kOverlay) + "/CompleteCanvas/LevelComplete/Box";
  ASSERT_TRUE(runUntil(5, [&] { return shown(screen + "/ButtonContinue"); }));
  run(0.5);
  EXPECT_GT(pickups, 0);
  LevelInfo* record = ZRGameHandler::instance->currentLevel.get();
  ASSERT_NE(record, nullptr);
  int reward = 135 + (record->isSideObjective1Complete() ? 202 : 0) + (record->isSideObjective2Complete() ? 270 : 0);
  EXPECT_EQ(textOf(screen + "/CashEarned"), "Cash Earned: " + std::to_string(reward + pickupCash) + "$");
  ASSERT_TRUE(shown(screen + "/ImgDifficulty"));
  auto* skull = get<engine::Image>(find(screen + "/ImgDifficulty"));
  ASSERT_TRUE(skull && skull->sprite);
  EXPECT_EQ(skull->sprite->path, "Sprites/UI/difficulty_2");
}

// Keys alone: from where the character window puts the focus, the arrow keys walk to the health level's
// button and Return buys it; on the map they walk to the hard-mode button and into its window, where
// Return on "+" raises the difficulty.
TEST_F(CharacterLevelsScenario, KeysAloneBuyALevelAndRaiseTheDifficulty) {
  open("Menu");
  run(0.2);
  SaveKeys::addQuorkCoins(20);
  ZRSaveData::instance->saveValue(SaveKeys::KEY_HARDMODE_UNLOCKED, true);
  toMap();
  openCharacter();
  engine::EventSystem* es = engine::EventSystem::current();
  ASSERT_NE(es, nullptr);
  ASSERT_NE(focused(), nullptr) << "the window gives the focus to one of its buttons";
  ASSERT_TRUE(keysTo(kHealth + "/ButtonLevelUp"));
  press("Return");
  run(0.1);
  EXPECT_EQ(textOf(kHealth + "/Value"), "7");
  EXPECT_EQ(coins(), 0);
  press("Escape");
  run(0.2);
  EXPECT_FALSE(shown(kChar));
  press("Escape");
  run(0.2);
  ASSERT_FALSE(shown(kLevelPanel)) << "the back key closes the level panel too";

  ASSERT_TRUE(keysTo("/LevelSelect/ButtonHardmode"));
  press("Return");
  run(0.2);
  ASSERT_TRUE(shown(kHard));
  ASSERT_TRUE(keysTo(kHardPanel + "/ButtonIncrease"));
  press("Return");
  run(0.1);
  EXPECT_EQ(textOf(kHardPanel + "/Difficulty"), "Difficulty: 2");
  press("Escape");
  run(0.2);
  EXPECT_FALSE(shown(kHard));
  EXPECT_EQ(textOf("/LevelSelect/ButtonHardmode/Step"), "2");
}
