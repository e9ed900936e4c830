// Scenario runs of the weapon shop in the menu: an entry bought with enough cash and refused without,
// upgraded with its stars and statistics, and the bought weapon in the player's hands in Desert1.
#include <algorithm>
#include <cmath>
#include <string>

#include "Scenario.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "combat/Weapon.h"
#include "items/Item.h"
#include "items/ItemContainer.h"
#include "items/ItemInfo.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"
#include "player/ZRPlayerController.h"
#include "shop/Shop.h"

namespace {

constexpr const char* kWindow = "/ShopWindow";
const std::string kPanel = "/ShopWindow/Panel";
const std::string kDetail = kPanel + "/Detail";
const std::string kBuyCash = kDetail + "/ButtonBuyCash";
const std::string kMinigun = kPanel + "/ListView/List/Entry_minigun";
constexpr int kMinigunPrice = 4000, kMinigunUpgrade = 6400;

}  // namespace

class ShopScenario : public Scenario {
 protected:
  // The map of the menu with `cash` in the wallet, then the shop from the map's top bar.
  void openShop(int cash) {
    open("Menu");
    run(0.2);
    SaveKeys::addCash(cash);
    ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
    run(0.2);
    ASSERT_TRUE(click("/LevelSelect/ButtonShop"));
    run(0.2);
    ASSERT_TRUE(shown(kWindow));
  }
  int savedInt(const std::string& key) { return ZRSaveData::instance->getValue<int32_t>(key); }
  int minigunLevel() { return savedInt(SaveKeys::itemLevelKey("minigun")); }
  int cash() { return savedInt(SaveKeys::KEY_PLAYER_CASH); }
  bool buyCashLive() {
    auto* b = get<engine::Button>(find(kBuyCash));
    return b && b->interactable && b->gameObject()->activeInHierarchy();
  }
  // Stars of the entry on show that are lit.
  int litStars() {
    engine::GameObject* holder = find(kDetail + "/Stars");
    if (!holder) return 0;
    int lit = 0;
    for (auto& s : holder->children())
      if (auto* img = s->getComponent<engine::Image>(); img && img->sprite && img->sprite->path.find("empty") == std::string::npos)
        ++lit;
    return lit;
  }
  // The damage rate line of the statistics panel, as a number.
  float damageRate() {
    std::string s = textOf(kDetail + "/Stats");
    auto at = s.find("Damage: ");
    return at == std::string::npos ? -1 : std::stof(s.substr(at + 8));
  }
};

TEST_F(ShopScenario, EnoughCashBuysTheMinigunAndTheSaveKeepsIt) {
  openShop(kMinigunPrice + 500);
  EXPECT_EQ(textOf(kPanel + "/Heading"), "Choose primary weapon!");
  EXPECT_EQ(textOf(kPanel + "/Cash"), "4500$");
  ASSERT_TRUE(click(kMinigun));
  run(0.1);
  EXPECT_EQ(textOf(kDetail + "/Name"), "Minigun");
  EXPECT_EQ(textOf(kDetail + "/Stats").find("Damage: ?"), 0u) << "an entry not owned shows no statistics";
  ASSERT_TRUE(buyCashLive());
  EXPECT_EQ(textOf(kBuyCash + "/Label"), "Buy:<color=#00ff00ff> 4000$</color>");
  ASSERT_TRUE(click(kBuyCash));
  run(0.1);
  EXPECT_EQ(cash(), 500);
  EXPECT_EQ(minigunLevel(), 1);
  EXPECT_EQ(textOf(kPanel + "/Cash"), "500$");
  EXPECT_EQ(litStars(), 1);
  EXPECT_GT(damageRate(), 0) << "an owned weapon shows its figures";
  EXPECT_EQ(textOf(kBuyCash + "/Label"), "Upgrade: 6400") << "the next step is too dear";
  EXPECT_FALSE(buyCashLive());

  // the purchase is on disk: a fresh start of the game reads it back
  open("Menu", 1, "", true);
  run(0.2);
  EXPECT_EQ(cash(), 500);
  EXPECT_EQ(minigunLevel(), 1);
}

TEST_F(ShopScenario, TooLittleCashIsRefusedAndChangesNothing) {
  openShop(kMinigunPrice - 1);
  ASSERT_TRUE(click(kMinigun));
  run(0.1);
  EXPECT_FALSE(buyCashLive()) << "the buy button is shown but refuses";
  EXPECT_TRUE(shown(kBuyCash));
  EXPECT_EQ(textOf(kBuyCash + "/Label"), "Buy: 4000") << "the price without the currency colour";
  click(kBuyCash);
  run(0.1);
  EXPECT_EQ(cash(), kMinigunPrice - 1);
  EXPECT_EQ(minigunLevel(), 0);
  EXPECT_EQ(litStars(), 0);
  auto* bg = get<engine::Image>(find(kMinigun));
  ASSERT_NE(bg, nullptr);
  EXPECT_LT(bg->color.b, 0.5f) << "the entry stays in the colour of what is not owned";
}

TEST_F(ShopScenario, AnUpgradeRaisesTheLevelStarsAndStatistics) {
  openShop(kMinigunPrice + kMinigunUpgrade);
  ASSERT_TRUE(click(kMinigun));
  run(0.1);
  ASSERT_TRUE(click(kBuyCash));
  run(0.1);
  const float level1 = damageRate();
  ASSERT_TRUE(buyCashLive());
  EXPECT_EQ(textOf(kBuyCash + "/Label"), "Upgrade:<color=#00ff00ff> 6400$</color>");
  ASSERT_TRUE(click(kBuyCash));
  run(0.1);
  EXPECT_EQ(minigunLevel(), 2);
  EXPECT_EQ(cash(), 0);
  EXPECT_EQ(litStars(), 2);
  EXPECT_NEAR(damageRate() / level1, 1.10f / 0.95f, 0.02f) << "damage rate grows with the level";
}

TEST_F(ShopScenario, TheBoughtAndUpgradedMinigunIsInThePlayersHandsInDesert1) {
  openShop(kMinigunPrice + kMinigunUpgrade);
  ASSERT_TRUE(click(kMinigun));
  run(0.1);
  ASSERT_TRUE(click(kBuyCash));
  run(0.1);
  ASSERT_TRUE(click(kBuyCash));
  run(0.1);
  ASSERT_EQ(minigunLevel(), 2);
  auto* shopPicture = get<engine::Image>(find(kDetail + "/Picture"));
  ASSERT_TRUE(shopPicture && shopPicture->sprite);
  // Done saves the loadout and closes the shop
  ASSERT_TRUE(click(kPanel + "/ButtonClose"));
  run(0.1);
  EXPECT_FALSE(shown(kWindow));
  EXPECT_EQ(ZRSaveData::instance->getValue<std::string>("loadoutPrimary"), "minigun");
  ASSERT_TRUE(click("/LevelSelect/Worldmap/Content/Levels/Level1"));
  run(0.5);
  auto* slot = get<engine::Image>(find("/LevelSelect/LevelInfoWindow/Loadout/SlotPrimary/Primary"));
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->sprite, shopPicture->sprite) << "the level panel shows the minigun in the primary slot";
  ASSERT_TRUE(click("/LevelSelect/LevelInfoWindow/ButtonPlay"));
  run(0.6);
  auto* controller = get<ZRPlayerController>(player());
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(controller->getPrimaryWeapon(), nullptr);
  EXPECT_EQ(controller->getPrimaryWeapon()->identifier, "minigun");
  EXPECT_EQ(controller->getPrimaryWeapon()->level, 2);
}

TEST_F(ShopScenario, TheShopOpensWithTheFocusOnDoneAndReturnClosesIt) {
  openShop(0);
  engine::EventSystem* es = engine::EventSystem::current();
  ASSERT_NE(es, nullptr);
  EXPECT_EQ(es->currentSelectedGameObject(), find(kPanel + "/ButtonClose"));
  press("Return");
  run(0.1);
  EXPECT_FALSE(shown(kWindow));
  EXPECT_TRUE(shown("/LevelSelect"));
}

// The quorkCoins button buys what cash cannot: the Quorkblaster has no cash price at all.
TEST_F(ShopScenario, QuorkCoinsBuyTheQuorkblaster) {
  openShop(0);
  SaveKeys::addQuorkCoins(60);
  const std::string coins = kDetail + "/ButtonBuyQuorkCoins";
  ASSERT_TRUE(click(kPanel + "/ListView/List/Entry_quorkblaster"));
  run(0.1);
  EXPECT_FALSE(shown(kBuyCash)) << "no cash price";
  ASSERT_TRUE(shown(coins));
  EXPECT_EQ(textOf(coins + "/Label"), "Buy:<color=#ffff00ff> 50#</color>");
  engine::AudioSystem::instance().clearRecord();
  ASSERT_TRUE(click(coins));
  run(0.1);
  bool coinHeard = false;
  for (auto& e : engine::AudioSystem::instance().record())
    coinHeard |= e.kind == engine::AudioEvent::Kind::Start && e.clip.find("Sounds/Pickups/coin") == 0;
  EXPECT_TRUE(coinHeard) << "a quorkCoins purchase rings";
  EXPECT_EQ(savedInt(SaveKeys::KEY_QUORK_COINS), 10);
  EXPECT_EQ(savedInt(SaveKeys::itemLevelKey("quorkblaster")), 1);
  EXPECT_EQ(cash(), 0);
  EXPECT_EQ(textOf(kPanel + "/QuorkCoins"), "10#");
  EXPECT_EQ(textOf(coins + "/Label"), "Upgrade: 80");
}

// A refill of the assault rifle adds a batch but never more than the magazine holds, and a full one
// takes no more money.
TEST_F(ShopScenario, ARefillStopsAtTheFullStock) {
  openShop(300);
  // thirty rounds fired in an earlier level
  const std::string ammoKey = SaveKeys::itemAmmoKey("fullAutoRifle");
  ZRSaveData::instance->saveValue(ammoKey, int32_t(170));
  const int before = 170;
  ASSERT_TRUE(click(kPanel + "/ListView/List/Entry_fullAutoRifle"));
  run(0.1);
  EXPECT_EQ(textOf(kDetail + "/Ammo"), "Ammo " + std::to_string(before) + "/200");
  EXPECT_EQ(textOf(kBuyCash + "/Label"), "Refill 50:<color=#00ff00ff> 100$</color>");
  ASSERT_TRUE(click(kBuyCash));
  run(0.1);
  EXPECT_EQ(savedInt(ammoKey), 200);
  EXPECT_EQ(cash(), 200);
  EXPECT_EQ(textOf(kDetail + "/Ammo"), "Ammo 200/200");
  EXPECT_FALSE(buyCashLive()) << "a full stock is not sold again";
  click(kBuyCash);
  run(0.1);
  EXPECT_EQ(cash(), 200);
}

// A bought perk goes into the perk slot.
TEST_F(ShopScenario, ABoughtPerkIsEquipped) {
  openShop(800);
  ASSERT_TRUE(click(kPanel + "/TabPerk"));
  run(0.1);
  EXPECT_EQ(textOf(kPanel + "/Heading"), "Choose perk!");
  ASSERT_TRUE(click(kPanel + "/ListView/List/Entry_perkDamage"));
  run(0.1);
  ASSERT_TRUE(click(kBuyCash));
  run(0.1);
  EXPECT_EQ(savedInt(SaveKeys::itemLevelKey("perkDamage")), 1);
  ASSERT_TRUE(click(kPanel + "/ButtonClose"));
  run(0.1);
  EXPECT_EQ(ZRSaveData::instance->getValue<std::string>("loadoutPerk"), "perkDamage");
}

// Keys alone: the arrow keys walk the focus from Done to the minigun's entry, Return shows it, then up to
// its buy button, and Return buys it.
TEST_F(ShopScenario, KeysAloneBuyTheMinigun) {
  openShop(kMinigunPrice);
  engine::EventSystem* es = engine::EventSystem::current();
  ASSERT_NE(es, nullptr);
  ASSERT_TRUE(keysTo(kMinigun));
  press("Return");
  run(0.1);
  EXPECT_EQ(textOf(kDetail + "/Name"), "Minigun");
  ASSERT_TRUE(keysTo(kBuyCash));
  press("Return");
  run(0.1);
  EXPECT_EQ(cash(), 0);
  EXPECT_EQ(minigunLevel(), 1);
}

// At the top level the price reads 0; that is no free step: the buttons go and nothing more is bought.
TEST_F(ShopScenario, TheTopLevelSellsNothingMore) {
  openShop(800 + 1600 + 3200 + 5000);
  ASSERT_TRUE(click(kPanel + "/TabPerk"));
  run(0.1);
  ASSERT_TRUE(click(kPanel + "/ListView/List/Entry_perkDamage"));
  run(0.1);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(click(kBuyCash)) << "step " << i;
    run(0.1);
  }
  EXPECT_EQ(savedInt(SaveKeys::itemLevelKey("perkDamage")), 3);
  EXPECT_EQ(litStars(), 3);
  EXPECT_FALSE(shown(kBuyCash));
  EXPECT_FALSE(shown(kDetail + "/ButtonBuyQuorkCoins"));
  auto* info = get<ItemInfo>(ItemContainer::current()->findTemplate("perkDamage"));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->getItemPrice(false), 0);
  EXPECT_FALSE(BuyItem::BuyItem_(*info, info->getItemPrice(false), false));
  EXPECT_EQ(savedInt(SaveKeys::itemLevelKey("perkDamage")), 3);
  EXPECT_EQ(cash(), 5000);
}

// The back key closes the shop and leaves the map open.
TEST_F(ShopScenario, TheBackKeyClosesTheShopOnly) {
  openShop(0);
  press("Escape");
  run(0.1);
  EXPECT_FALSE(shown(kWindow));
  EXPECT_TRUE(shown("/LevelSelect"));
  EXPECT_FALSE(shown("/TitleScreen"));
}

// Each tab of the shop, drawn at 16:9, 16:10 and 21:9: every text lies in the view and a one-line text
// fits its box.
TEST_F(ShopScenario, EveryTabFitsItsTextsAtEveryWindowSize) {
  openShop(kMinigunPrice);
  struct Size {
    int w, h;
  };
  for (int tab = 0; tab < 4; ++tab) {
    static const char* const kTabs[] = {"TabPrimary", "TabSecondary", "TabItem", "TabPerk"};
    ASSERT_TRUE(click(kPanel + "/" + kTabs[tab]));
    run(0.2);
    for (Size size : {Size{1280, 720}, Size{1440, 900}, Size{2560, 1080}}) {
      SCOPED_TRACE(std::string(kTabs[tab]) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h));
      expectTextsFit(size.w, size.h, true);
    }
    engine::UiInput::setScreenSize(1280, 720);
  }
}

// A batch whose quorkCoins price truncates to nothing (one medipack at a fraction of a coin) is not offered
// for quorkCoins; cash still refills it.
TEST_F(ShopScenario, NoRefillIsOfferedForNothing) {
  openShop(0);
  SaveKeys::addQuorkCoins(5);
  ASSERT_TRUE(click(kPanel + "/TabItem"));
  run(0.1);
  ASSERT_TRUE(click(kPanel + "/ListView/List/Entry_medipack"));
  run(0.1);
  EXPECT_EQ(textOf(kDetail + "/Name"), "Medipack");
  EXPECT_TRUE(shown(kBuyCash));
  EXPECT_FALSE(shown(kDetail + "/ButtonBuyQuorkCoins"));
}
