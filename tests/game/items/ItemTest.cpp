/*
 * Tests how items get their level, cooldown, damage, price and charges from the save store, their
 * info record and their holder. The fixture sets up a save store in memory and a game handler, and
 * the makeItem helpers build an object carrying both a record and an item. An item takes its level
 * when it comes alive, so a level has to be saved before the item is made. Prices and charges, by
 * contrast, are looked up in the store when asked for.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "combat/Weapon.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/ZRGameHandler.h"
#include "items/Item.h"
#include "items/ItemInfo.h"
#include "persistence/MemorySaveFileSystem.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

namespace {

// Counts how often Interact gets through to Use, which makes a call blocked by the cooldown
// visible.
class CountingItem : public Item {
  QUORK_COMPONENT(CountingItem)
 public:
  int uses = 0;
  void Use(ZRCharacterMovement*) override { ++uses; }
};

// Use does nothing, which leaves just the damage and amount rules of ItemDamage to test.
class TestDevice : public ItemDamage {
  QUORK_COMPONENT(TestDevice)
 public:
  void Use(ZRCharacterMovement*) override {}
};

class ItemTest : public ::testing::Test {
 protected:
  engine::Engine eng;
  // Both pointers refer to components on objects inside eng and hold only as long as it does.
  ZRSaveData* save = nullptr;
  ZRGameHandler* handler = nullptr;

  void SetUp() override {
    // Saves go to memory, so no test touches the disk or sees what another one saved.
    auto fs = std::make_shared<persistence::MemorySaveFileSystem>();
    save = eng.createObject("SaveData")->addComponent<ZRSaveData>("/data", "", fs);
    ASSERT_EQ(ZRSaveData::instance, save);
    handler = eng.createObject("GameHandler")->addComponent<ZRGameHandler>();
  }

  // A template-like object: the record and the behaviour share it; the record links the behaviour.
  template <class ItemT, class InfoT = ItemInfoSingle>
  ItemT* makeItem(const std::string& identifier, bool link = true) {
    // Forwards to the overload below with a configure step that does nothing.
    return makeItem<ItemT, InfoT>(identifier, link, [](ItemT&, InfoT&) {});
  }
  // The object stays inactive until identifier, link and the caller's fields are set, because the
  // item works out its level on coming alive. configure runs last before that and may override
  // anything set here. Activating earlier would look up the level with default values.
  template <class ItemT, class InfoT = ItemInfoSingle, class F>
  ItemT* makeItem(const std::string& identifier, bool link, F configure) {
    engine::GameObject* o = eng.createObject(identifier);
    o->setActive(false);
    auto* info = o->addComponent<InfoT>();
    auto* item = o->addComponent<ItemT>();
    item->identifier = identifier;
    if (link) info->linkedItem = item;
    configure(*item, *info);
    o->setActive(true);
    return item;
  }
  // The tag decides how items treat the holder: "Player" gets the level-based figures, "Enemy" the
  // fixed ones.
  ZRPlayerController* makeHolder(const std::string& tag) {
    engine::GameObject* o = eng.createObject(tag);
    o->setTag(tag);
    return o->addComponent<ZRPlayerController>();
  }
  void saveLevel(const std::string& identifier, int level) {
    save->saveValue(SaveKeys::itemLevelKey(identifier), int32_t(level));
  }
};

TEST_F(ItemTest, LevelWhenCreatedFromTheSaveStore) {
  struct Case {
    const char* name;
    int saved;  // < 0: nothing saved
    bool link, force, defaultStart;
    int expected;
  };
  // A linked item with nothing saved starts at level 1. Without a link the saved 3 is ignored and
  // the level is -1, unless the item is a default start weapon, which gets 1. forceLevel1 beats a
  // saved 4.
  const Case cases[] = {
      {"neverBought", -1, true, false, false, 1},   {"boughtAtThree", 3, true, false, false, 3},
      {"unlinked", 3, false, false, false, -1},     {"unlinkedStartWeapon", -1, false, false, true, 1},
      {"forcedToOne", 4, true, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case uses its own name as identifier, so a level saved for one case cannot leak into
    // the next.
    if (c.saved >= 0) saveLevel(c.name, c.saved);
    auto* item = makeItem<CountingItem>(c.name, c.link, [&](CountingItem& i, ItemInfoSingle& info) {
      info.forceLevel1 = c.force;
      i.isDefaultStartWeapon = c.defaultStart;
    });
    EXPECT_EQ(item->level, c.expected);
  }
  saveLevel("boughtAtThree", 5);  // an upgrade during play waits for the next copy
  EXPECT_EQ(makeItem<CountingItem>("boughtAtThree")->level, 5);
}

TEST_F(ItemTest, PlayerCooldownGetsTheLevelFactorAndOthersGetTheFixedCadence) {
  saveLevel("rifle", 3);
  auto* player = makeItem<CountingItem>("rifle", true, [](CountingItem& i, ItemInfoSingle&) { i.cooldown = 1; });
  player->holder = makeHolder("Player");
  auto* enemy = makeItem<CountingItem>("rifle", true, [](CountingItem& i, ItemInfoSingle&) { i.cooldown = 1; });
  enemy->holder = makeHolder("Enemy");
  // The holders must be in place before this first frame. After it, level 3 has brought the
  // player's cooldown from 1 s to 0.8 s, while the enemy's is 0.01 s although the same level is
  // saved.
  eng.frame(0.25f);
  EXPECT_FLOAT_EQ(player->cooldown, 0.8f);
  EXPECT_FLOAT_EQ(enemy->cooldown, 0.01f);

  player->Interact(nullptr);
  EXPECT_EQ(player->uses, 1);
  EXPECT_FLOAT_EQ(player->cooldownCounter, 0.8f);
  EXPECT_TRUE(player->isOnCooldown());
  // Pressed again at once and again after 0.5 s, the item refuses both times, as 0.3 s of its 0.8
  // s are still left.
  player->Interact(nullptr);
  eng.frame(0.25f);
  eng.frame(0.25f);
  player->Interact(nullptr);
  EXPECT_EQ(player->uses, 1);
  eng.frame(0.25f);
  eng.frame(0.25f);  // 1.0 s > 0.8 s
  player->Interact(nullptr);
  EXPECT_EQ(player->uses, 2);
}

TEST_F(ItemTest, DeviceDamageUsesLevelAndTheHandlersModifiers) {
  saveLevel("grenade", 3);
  auto* device = makeItem<TestDevice>("grenade", true, [](TestDevice& d, ItemInfoSingle&) {
    d.baseDamage = 10;
    d.amount = 1;
  });
  device->holder = makeHolder("Player");
  // Level 3 raises the base damage of 10 to 15. With both handler values at 2 the result is (15 +
  // 2) x 2 = 34, so the modifier is added before the multiplier applies; the other order would
  // give 32.
  EXPECT_FLOAT_EQ(device->getDamage(), 15);
  handler->PLAYERDAMAGE_MODIFIER = 2;
  handler->PLAYERDAMAGE_MULTIPLIER = 2;
  EXPECT_FLOAT_EQ(device->getDamage(), 34);
  EXPECT_TRUE(device->CanUse());
  device->amount = 0;
  EXPECT_FALSE(device->CanUse());
  // In an enemy's hands the same device, still at level 3, deals 0.5.
  device->holder = makeHolder("Enemy");
  EXPECT_FLOAT_EQ(device->getDamage(), 0.5f);
}

TEST_F(ItemTest, PricesPerLevelStepAndAtTheEnds) {
  auto* empty = makeItem<CountingItem>("freebie")->iteminfo.get();
  EXPECT_EQ(empty->getMaxLevel(), 0);
  EXPECT_TRUE(empty->isMaxLevel());
  EXPECT_FALSE(empty->canBuyWithCash());
  EXPECT_EQ(empty->getItemPrice(false), 0);

  auto* item = makeItem<CountingItem>("pistol", true, [](CountingItem&, ItemInfoSingle& info) {
    // Each entry holds the cash price first and the coin price second. getItemPrice(true) asks for
    // coins.
    info.prices = {{100, 5}, {200, 0}};
  });
  auto* info = static_cast<ItemInfoSingle*>(item->iteminfo.get());
  EXPECT_EQ(info->getItemPrice(false), 100);
  EXPECT_EQ(info->getItemPrice(true), 5);
  EXPECT_TRUE(info->canBuyWithCash());
  // The saved level picks the entry: none saved gives the first, 1 the second, and 2 equals the
  // number of entries, so the item is at its maximum and costs 0. The price follows the store at
  // once, without a new item being made.
  saveLevel("pistol", 1);
  EXPECT_EQ(info->getItemPrice(false), 200);
  EXPECT_EQ(info->getItemPrice(true), 0);
  EXPECT_EQ(info->currentLevel, 1);
  saveLevel("pistol", 2);
  EXPECT_EQ(info->getItemPrice(false), 0);
  EXPECT_TRUE(info->isMaxLevel());
  EXPECT_FALSE(info->canBuyWithCash());

  // Without a linked item the level reads -1: nothing to sell rather than a step before the first.
  auto* unlinked = makeItem<CountingItem>("orphan", false, [](CountingItem&, ItemInfoSingle& i) {
    i.prices = {{100, 5}};
  })->iteminfo.get();
  EXPECT_EQ(unlinked->getLevel(), -1);
  EXPECT_EQ(unlinked->getItemPrice(false), 0);
  EXPECT_FALSE(unlinked->canBuyWithCash());
}

TEST_F(ItemTest, AmmunitionBatchPriceTruncatesAndTheRecordIsAlwaysOwned) {
  auto* item = makeItem<ItemMedipack, ItemInfoAmmo>("medipack", true, [](ItemMedipack&, ItemInfoAmmo& a) {
    a.priceQuorkCoinsPerBullet = 0.25f;
    a.priceCashPerBullet = 3;
  });
  auto* ammo = item->getComponent<ItemInfoAmmo>();
  // A purchase is a batch of 10 bullets: 10 x 0.25 = 2.5 coins, cut to 2, and 10 x 3 = 30 cash.
  // With nothing saved the record still reports level 1.
  EXPECT_EQ(ammo->amountOfBulletsPerBuy, 10);
  EXPECT_EQ(ammo->getItemPrice(true), 2);
  EXPECT_EQ(ammo->getItemPrice(false), 30);
  EXPECT_EQ(ammo->getLevel(), 1);
}

TEST_F(ItemTest, ChargesAreClampedAndTheMedipackNeedsAHurtHolder) {
  auto* pack = makeItem<ItemMedipack, ItemInfoAmmo>("medipack", true, [](ItemMedipack& m, ItemInfoAmmo& a) {
    a.maxAmmo = 3;
    m.hpToHeal = 3;
  });
  auto* ammo = pack->getComponent<ItemInfoAmmo>();
  const std::string key = SaveKeys::itemAmmoKey("medipack");
  // A stored 5 is above the maximum of 3. Charges() caps what it returns, while getCurrentAmmo()
  // gives the stored number as it is. Writing clamps at both ends: -2 is stored as 0 and 7 as 3.
  save->saveValue(key, int32_t(5));
  EXPECT_EQ(pack->Charges(), 3);
  EXPECT_EQ(ammo->getCurrentAmmo(), 5);
  pack->Charges(-2);
  EXPECT_EQ(save->getValue<int32_t>(key), 0);
  ammo->setCurrentAmmo(7);
  EXPECT_EQ(save->getValue<int32_t>(key), 3);

  EXPECT_FALSE(pack->CanUse());  // no holder, no hitpoints to heal
  ZRPlayerController* holder = makeHolder("Player");
  engine::GameObject* body = holder->gameObject();
  // The body is inactive while Hitpoints is added, so that the value is in place when the
  // component comes alive.
  body->setActive(false);
  auto* hp = body->addComponent<Hitpoints>();
  hp->hitpoints = 10;
  body->setActive(true);
  pack->holder = holder;
  EXPECT_FALSE(pack->CanUse());  // full health, whatever the charges
  hp->hitpoints = 6;
  // Starting with 3 charges, the first use heals 6 to 9 and leaves 2. The second heals only up to
  // 10 and leaves 1. The third is refused and keeps its charge.
  pack->Interact(nullptr);
  EXPECT_FLOAT_EQ(hp->hitpoints, 9);
  EXPECT_EQ(save->getValue<int32_t>(key), 2);
  // Clearing the cooldown by hand makes sure that a refused use is due to the holder's health and
  // not to the wait.
  pack->cooldownCounter = 0;
  pack->Interact(nullptr);
  pack->cooldownCounter = 0;
  pack->Interact(nullptr);
  EXPECT_FLOAT_EQ(hp->hitpoints, 10);
  EXPECT_EQ(save->getValue<int32_t>(key), 1);  // the last use found the holder healed
}

TEST_F(ItemTest, PerksOnTheHandlerAndCappedMovement) {
  saveLevel("damagePerk", 2);
  auto* damage = makeItem<ItemPerk>("damagePerk", true, [](ItemPerk& p, ItemInfoSingle&) {
    p.perktype = ItemPerk::PERKTYPE::DAMAGE;
  });
  damage->applyPerk();
  // Level 2 is one step of 0.1 above the neutral factor of 1.
  EXPECT_FLOAT_EQ(handler->PLAYERDAMAGE_MULTIPLIER, 1.1f);

  saveLevel("farsight", 3);
  auto* far = makeItem<ItemPerk>("farsight", true, [](ItemPerk& p, ItemInfoSingle&) {
    p.perktype = ItemPerk::PERKTYPE::FARSIGHT;
  });
  handler->zoomAmount = 1.5f;
  far->applyPerk();
  EXPECT_FLOAT_EQ(handler->ZoomAmount(), 2.0f);  // 2.1 clamps to the maximum zoom

  // The values come in pairs, the current one followed by its cap: speed 4 up to 4.3, break force
  // 10 up to 100, acceleration 10 up to 13, jump 100 up to 130.
  ItemPerk::MovementValues v{4, 4.3f, 10, 100, 10, 13, 100, 130};
  // At level 5 speed and acceleration hit their caps, while break force doubles to 20, far below
  // its own.
  ItemPerk::raiseMovement(v, 5);
  EXPECT_FLOAT_EQ(v.maxSpeed, 4.3f);
  EXPECT_FLOAT_EQ(v.breakForce, 20);
  EXPECT_FLOAT_EQ(v.acceleration, 13);
  // Jump gains something at level 1 already, 100 to 115. The second raise starts from that 115 and
  // stops at the cap of 130.
  ItemPerk::raiseJump(v, 1);
  EXPECT_FLOAT_EQ(v.jumpStrength, 115);
  ItemPerk::raiseJump(v, 5);
  EXPECT_FLOAT_EQ(v.jumpStrength, 130);
}

// The shoot-speed perk divides the cooldowns of both of its holder's weapons by (L - 1) x 0.1 + 1.
TEST_F(ItemTest, TheShootSpeedPerkDividesBothWeaponsCooldowns) {
  struct Case {
    int level;
    float divisor;
  } cases[] = {{1, 1.0f}, {3, 1.2f}, {5, 1.4f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    ZRPlayerController* holder = makeHolder("Player");
    auto* rifle = makeItem<WeaponBullet, ItemInfoAmmo>("rifle", true, [](WeaponBullet& w, ItemInfoAmmo&) { w.cooldown = 0.1f; });
    auto* pistol = makeItem<WeaponBullet>("pistol", true, [](WeaponBullet& w, ItemInfoSingle&) { w.cooldown = 0.3f; });
    holder->primaryWeapon = rifle;
    holder->secondaryWeapon = pistol;
    // The level has to be saved before the perk is made, since a perk already alive would keep its
    // old one.
    saveLevel("quickTrigger", c.level);
    auto* perk = makeItem<ItemPerk>("quickTrigger", true, [](ItemPerk& p, ItemInfoSingle&) {
      p.perktype = ItemPerk::PERKTYPE::SHOOTSPEED;
    });
    perk->holder = holder;
    perk->applyPerk();
    // At level 3 the divisor is 2 x 0.1 + 1 = 1.2, so 0.1 s becomes about 0.083 s and 0.3 s
    // becomes 0.25 s. No frame runs in between, which keeps the frame's own cooldown change out of
    // the result.
    EXPECT_FLOAT_EQ(rifle->cooldown, 0.1f / c.divisor);
    EXPECT_FLOAT_EQ(pistol->cooldown, 0.3f / c.divisor);
  }
  // A holder with one weapon, and a perk with no holder, change what there is and nothing else.
  ZRPlayerController* holder = makeHolder("Player");
  auto* rifle = makeItem<WeaponBullet, ItemInfoAmmo>("rifle", true, [](WeaponBullet& w, ItemInfoAmmo&) { w.cooldown = 0.1f; });
  holder->primaryWeapon = rifle;
  saveLevel("quickTrigger", 3);
  auto* perk = makeItem<ItemPerk>("quickTrigger", true, [](ItemPerk& p, ItemInfoSingle&) {
    p.perktype = ItemPerk::PERKTYPE::SHOOTSPEED;
  });
  // Without a holder there are no weapons to reach, so nothing changes. The same perk works once a
  // holder is set.
  perk->applyPerk();
  EXPECT_FLOAT_EQ(rifle->cooldown, 0.1f);
  perk->holder = holder;
  perk->applyPerk();
  EXPECT_FLOAT_EQ(rifle->cooldown, 0.1f / 1.2f);
}

}  // namespace
