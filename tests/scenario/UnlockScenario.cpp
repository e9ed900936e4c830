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
const std::string kKnife = kShopPanel + "/List/Entry_knife";
constexpr const char* kLevels = "/LevelSelect/Worldmap/Content/Levels";
constexpr const char* kLevelPanel = "/LevelSelect/LevelInfoWindow";
constexpr const char* kHud = "/GUIIngame(Clone)";
constexpr const char* kOverlay = "/IngameAndPauseGUI(Clone)";
constexpr int kKnifePrice = 800;
const char* const kKnifeLocked = "<color=red>To unlock this Item you have to:\nDestroy at least 3 oil barrels!</color>";

}  // namespace

class UnlockScenario : public Scenario {
 protected:
  bool shown(const std::string& path) {
    engine::GameObject* o = find(path);
    return o && o->activeInHierarchy();
  }
  std::string textOf(const std::string& path) {
    auto* t = get<engine::Text>(find(path));
    return t ? t->text : std::string("<no text>");
  }
  int savedInt(const std::string& key) { return ZRSaveData::instance->getValue<int32_t>(key); }
  int cash() { return savedInt(SaveKeys::KEY_PLAYER_CASH); }
  std::string sceneName() { return eng().activeScene() ? eng().activeScene()->name : std::string(); }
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
  void buyKnife() {
    EXPECT_EQ(textOf(kDetail + "/Name"), "Knife");
    ASSERT_TRUE(shown(kBuyCash));
    EXPECT_EQ(textOf(kBuyCash + "/Label"), "Buy:<color=#00ff00ff> 800$</color>");
    ASSERT_TRUE(click(kBuyCash));
    run(0.1);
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
  buyKnife();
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
