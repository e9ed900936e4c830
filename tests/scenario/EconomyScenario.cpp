// Scenario runs of the chests: the day's free key from the project's own date server on a free
// loopback port, a key's modification revealed, compared and stored, and a stored modification in
// the hands of the player in Desert1.
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "DateServer.h"
#include "Scenario.h"
#include "combat/Weapon.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "items/ItemContainer.h"
#include "items/Loot.h"
#include "items/ModificationWindows.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"
#include "services/DateTimeService.h"

namespace {

constexpr const char* kWindow = "/ChestWindow";
constexpr const char* kPanel = "/ChestWindow/Panel";
const std::string kFree = std::string(kPanel) + "/ButtonOpenFree";
const std::string kFreeText = kFree + "/Label";
const std::string kKeys = std::string(kPanel) + "/KeyCount";
const std::string kCompare = std::string(kPanel) + "/Compare";

}  // namespace

class EconomyScenario : public Scenario {
 protected:
  void TearDown() override {
    Scenario::TearDown();
    server.stop();
  }
  // The menu, with the date server of this test as the configured one and `chests` chests owned.
  void openMenu(int chests) {
    open("Menu");
    std::ofstream(dataDir + "/" + DateTimeService::SETTINGS_FILE) << "{\"dateServer\": \"" << server.url() << "\"}";
    run(0.2);
    SaveKeys::addChest(chests);
    ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
    run(0.2);
  }
  // The date server answers in real time while a headless frame takes far less: frames run on, a
  // millisecond apart, until `done` holds or `realSeconds` have passed. The bounds are generous: some
  // waits also need game time to pass (a countdown), which a loaded machine or a sanitizer build makes
  // slow in real time, and a wait that holds ends at once.
  template <class F>
  bool runRealUntil(double realSeconds, F done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  bool freeButtonLive() {
    auto* b = get<engine::Button>(find(kFree));
    return b && b->interactable;
  }
  // Opens the chest window from the map and waits until the free-key button has the server's answer.
  void openChestWindow() {
    if (shown(kWindow)) {
      ASSERT_TRUE(click(std::string(kPanel) + "/ButtonClose"));
      run(0.1);
    }
    int before = server.requestsServed();
    int answered = repliesTaken();
    ASSERT_TRUE(click("/LevelSelect/ButtonChests"));
    ASSERT_TRUE(shown(kWindow));
    ASSERT_TRUE(runRealUntil(15, [&] { return server.requestsServed() > before; }));
    // the reply reaches the game in a later frame; the button's text is no sign of it, as the
    // countdown of an earlier reply may still be ticking
    EXPECT_TRUE(runRealUntil(10, [&] { return repliesTaken() > answered; }));
    run(0.1);
  }
  std::string freeButtonText() { return textOf(kFreeText); }
  // Replies of the date server the free-key button has dealt with: a day it takes, or one it refuses.
  int repliesTaken() {
    int n = 0;
    for (auto& l : engine::Log::lines())
      n += l.text.rfind("Days Past: ", 0) == 0 || l.text.rfind("the date server's ", 0) == 0;
    return n;
  }
  int savedKeys() { return int(ZRSaveData::instance->getValue<std::vector<int32_t>>(SaveKeys::KEY_CHEST_KEY_SEEDS).size()); }

  DateServer server;
};

TEST_F(EconomyScenario, TheFreeKeyComesOncePerServerDay) {
  ASSERT_TRUE(server.start("127.0.0.1", 0));
  server.setDay(100, 3600);
  openMenu(1);
  openChestWindow();
  EXPECT_EQ(textOf(kFreeText), "Open free");
  EXPECT_EQ(textOf(kKeys), "0");
  ASSERT_TRUE(click(kFree));
  run(0.2);
  EXPECT_EQ(textOf(kKeys), "1") << "the day's key";
  EXPECT_EQ(savedKeys(), 1);
  EXPECT_EQ(ZRSaveData::instance->getValue<int32_t>(SaveKeys::KEY_OPEN_FREE_DAYS_PAST), 100);
  ASSERT_TRUE(runRealUntil(30, [&] { return textOf(kFreeText).rfind("Open free in:\n00:59:", 0) == 0; }))
      << textOf(kFreeText);
  EXPECT_FALSE(freeButtonLive()) << "the button waits for the next day";

  // the same day again, after the window was closed and opened
  openChestWindow();
  EXPECT_EQ(textOf(kFreeText).rfind("Open free in:\n", 0), 0u) << textOf(kFreeText);
  EXPECT_FALSE(freeButtonLive());
  click(kFree);
  run(0.2);
  EXPECT_EQ(textOf(kKeys), "1");

  // the next day: one more key, and the countdown of that day runs out within two seconds
  server.setDay(101, 2);
  openChestWindow();
  EXPECT_EQ(textOf(kFreeText), "Open free");
  ASSERT_TRUE(click(kFree));
  run(0.2);
  EXPECT_EQ(textOf(kKeys), "2");
  EXPECT_FALSE(freeButtonLive());

  // when the countdown ends the button asks again; a day that went back gives nothing
  server.setDay(99, 3600);
  ASSERT_TRUE(runRealUntil(30, [&] { return logged("the date server's day went back from 101 to 99"); }));
  run(0.2);
  EXPECT_FALSE(freeButtonLive());
  click(kFree);
  run(0.2);
  EXPECT_EQ(textOf(kKeys), "2");
  EXPECT_EQ(savedKeys(), 2);
}

TEST_F(EconomyScenario, NoKeyWithoutAServerOrWithAReplyThatIsNotADate) {
  ASSERT_TRUE(server.start("127.0.0.1", 0));
  server.setRawReply(std::string("<html>maintenance</html>"));
  openMenu(3);
  openChestWindow();
  EXPECT_TRUE(logged("the date server's reply is not a day and a time"));
  EXPECT_NE(textOf(kFreeText), "Open free");
  EXPECT_FALSE(freeButtonLive());
  click(kFree);
  run(0.2);
  EXPECT_EQ(textOf(kKeys), "0");

  // the server goes down: the window says so, within the request's timeout, and gives nothing
  server.stop();
  ASSERT_TRUE(click(std::string(kPanel) + "/ButtonClose"));
  run(0.1);
  ASSERT_TRUE(click("/LevelSelect/ButtonChests"));
  ASSERT_TRUE(runRealUntil(DateTimeService::TIMEOUT_SECONDS + 10,
                           [&] { return textOf(kFreeText) == "No internet connection..."; }));
  EXPECT_FALSE(freeButtonLive());
  click(kFree);
  run(0.2);
  EXPECT_EQ(textOf(kKeys), "0");
  EXPECT_EQ(savedKeys(), 0);
  EXPECT_EQ(ZRSaveData::instance->getValue<int32_t>(SaveKeys::KEY_OPEN_FREE_DAYS_PAST), 0);
}

TEST_F(EconomyScenario, AKeyRevealsTheModificationOfItsSeedAndReplacingStoresIt) {
  ASSERT_TRUE(server.start("127.0.0.1", 0));
  openMenu(2);
  // two keys of the same seed, as two installations with the same stored chain would get
  const int seed = 987654321;
  ZRSaveData::instance->saveValue(SaveKeys::KEY_CHEST_KEY_SEEDS, std::vector<int32_t>{seed, seed});
  auto expected = ItemContainer::current()->getRandomModification(true, seed);
  ASSERT_TRUE(expected);
  openChestWindow();
  EXPECT_EQ(textOf(kKeys), "2");
  EXPECT_EQ(textOf(std::string(kPanel) + "/ChestCount"), "2x");

  auto reveal = [&]() -> std::string {
    EXPECT_TRUE(click(std::string(kPanel) + "/ButtonOpenKey"));
    EXPECT_TRUE(runUntil(15, [&] { return shown(kCompare); })) << "the roll bar stops and the comparison opens";
    auto* bar = get<Rollbar>(find(std::string(kPanel) + "/Rollbar"));
    RollbarContainer* under = bar ? bar->tileUnderMarker() : nullptr;
    EXPECT_TRUE(under && under->content());
    if (under && under->content()) {
      EXPECT_EQ(under->content()->parentModification, expected->parentModification) << "the result stops under the marker";
    }
    return textOf(kCompare + "/New");
  };
  std::string first = reveal();
  std::string colour = ItemContainer::rarityColor(expected->rarity);
  EXPECT_EQ(first, "New Weapon:\n<color=" + colour + ">" + expected->Name() + "</color>");
  EXPECT_EQ(textOf(kCompare + "/Old"), "Current Weapon:\n<color=white>Assault Rifle</color>");
  EXPECT_EQ(textOf(kKeys), "1");
  EXPECT_EQ(textOf(std::string(kPanel) + "/ChestCount"), "1x");
  ASSERT_TRUE(click(kCompare + "/ButtonKeep"));
  run(0.1);
  EXPECT_FALSE(shown(kCompare));
  EXPECT_EQ(ZRSaveData::instance->getValue<int32_t>(SaveKeys::parentModificationKey("fullAutoRifle")), 0)
      << "keeping the old modification stores nothing";

  EXPECT_EQ(reveal(), first) << "the same seed reveals the same modification";
  ASSERT_TRUE(click(kCompare + "/ButtonReplace"));
  run(0.1);
  EXPECT_FALSE(shown(kCompare));
  EXPECT_EQ(ZRSaveData::instance->getValue<int32_t>(SaveKeys::parentModificationKey("fullAutoRifle")),
            expected->parentModification);
  auto stats = ZRSaveData::instance->getValue<std::vector<float>>(SaveKeys::rolledStatsKey("fullAutoRifle"));
  EXPECT_EQ(stats, std::vector<float>(expected->rolledStats.begin(), expected->rolledStats.end()));
  EXPECT_EQ(textOf(kKeys), "0");
  auto* openKey = get<engine::Button>(find(std::string(kPanel) + "/ButtonOpenKey"));
  ASSERT_NE(openKey, nullptr);
  EXPECT_FALSE(openKey->interactable) << "no chest left";
}

namespace {
struct Fired {
  int maxAmmo = 0;
  float damage = 0;
  int shots = 0;
};
}  // namespace

class EconomyDesertScenario : public EconomyScenario {
 protected:
  // Desert1 from the map; the player holds the trigger for two seconds.
  Fired playAndFire() {
    Fired f;
    EXPECT_TRUE(click("/LevelSelect/Worldmap/Content/Levels/Level1"));
    run(0.2);
    EXPECT_TRUE(click("/LevelSelect/LevelInfoWindow/ButtonPlay"));
    run(0.6);
    auto* c = get<ZRCharacterController>(player());
    auto* w = c ? dynamic_cast<WeaponBullet*>(c->getPrimaryWeapon()) : nullptr;
    EXPECT_NE(w, nullptr);
    if (!w) return f;
    f.maxAmmo = w->maxAmmo;
    f.damage = w->GetDamage();
    int before = w->Ammo();
    hold("buttonShoot");
    run(2.0);
    release("buttonShoot");
    f.shots = before - w->Ammo();
    return f;
  }
};

TEST_F(EconomyDesertScenario, AStoredModificationChangesThePrimaryWeaponInDesert1) {
  ASSERT_TRUE(server.start("127.0.0.1", 0));
  openMenu(0);
  Fired plain = playAndFire();
  ASSERT_GT(plain.shots, 5);

  openMenu(0);
  // "Golden" at the top of its magazine and damage ranges and the bottom of its cooldown range
  ItemContainer* c = ItemContainer::current();
  ASSERT_NE(c, nullptr);
  const int golden = 7;
  ASSERT_EQ(c->baseModifications[golden].name, "Golden");
  ItemContainer::Modification m;
  m.identifier = "fullAutoRifle";
  m.parentModification = golden;
  m.rolledStats = {1, 1, 0, 0, 0};
  m.saveModification();
  Fired modified = playAndFire();

  EXPECT_EQ(modified.maxAmmo, plain.maxAmmo * 2) << "magazine x2";
  EXPECT_NEAR(modified.damage / plain.damage, 1.6f, 0.01f) << "damage x1.6";
  EXPECT_GT(modified.shots, plain.shots) << "cooldown x0.7: more shots in the same two seconds";
  EXPECT_NEAR(float(modified.shots) / float(plain.shots), 1.0f / 0.7f, 0.25f);
}

// A crate shot to pieces in Desert1, started from the map, drops a power-up or a health pack where it
// stood (here a crate whose drop is certain); one that never drops leaves nothing, and neither does a
// certain one in Desert1 opened on its own, outside the game's levels.
TEST_F(EconomyScenario, ADestroyedCrateDropsAPickupWhereItStoodInALevelOfTheMap) {
  struct Case {
    float probability;
    bool fromMap;
    bool drops;
  };
  for (Case c : {Case{1, true, true}, Case{0, true, false}, Case{1, false, false}}) {
    const float probability = c.probability;
    if (c.fromMap) {
      openMenu(0);
      ASSERT_TRUE(click("/LevelSelect/Worldmap/Content/Levels/Level1"));
      run(0.2);
      ASSERT_TRUE(click("/LevelSelect/LevelInfoWindow/ButtonPlay"));
    } else {
      open("Desert1");
    }
    run(0.6);
    engine::GameObject* p = player();
    ASSERT_NE(p, nullptr);
    // the rifle fires at shoulder height: the crate stands on another one that drops nothing
    glm::vec2 base = position(p) + glm::vec2(2.5f, 0.5f);
    engine::GameObject* below = spawn("Crate", base);
    ASSERT_NE(below, nullptr);
    get<LootCrate>(below)->spawnProbability = 0;
    engine::Ref<engine::GameObject> crate(spawn("Crate", base + glm::vec2(0, 1.05f)));
    run(0.5);
    glm::vec2 at = position(crate.get());
    ASSERT_TRUE(crate);
    auto* loot = get<LootCrate>(crate.get());
    ASSERT_NE(loot, nullptr);
    loot->spawnProbability = probability;
    hold("Fire1");
    bool broke = runUntil(6, [&] { return !crate; });
    release("Fire1");
    ASSERT_TRUE(broke) << "the crate breaks under fire; it has " << hitpoints(crate.get()) << " hitpoints at "
                       << (crate ? position(crate.get()).x : 0) << "," << (crate ? position(crate.get()).y : 0)
                       << ", the player at " << position(player()).x << "," << position(player()).y;
    run(0.2);
    engine::GameObject* drop = find("RandomPowerup(Clone)");
    if (!drop) drop = find("Health(Clone)");
    if (c.drops) {
      ASSERT_NE(drop, nullptr);
      EXPECT_LT(glm::distance(position(drop), at), 1.5f);
    } else {
      EXPECT_EQ(drop, nullptr);
    }
  }
}

// Keys alone: the chest window opens with the focus on its open button, Return opens the chest, and the
// comparison window takes the focus on its replace button.
TEST_F(EconomyScenario, KeysAloneOpenAChestAndReplaceTheModification) {
  ASSERT_TRUE(server.start("127.0.0.1", 0));
  openMenu(1);
  ItemContainer::addRandomKeys(1);
  openChestWindow();
  EXPECT_EQ(focused(), find(std::string(kPanel) + "/ButtonOpenKey"));
  press("Return");
  ASSERT_TRUE(runUntil(15, [&] { return shown(kCompare); }));
  run(0.2);
  EXPECT_EQ(focused(), find(kCompare + "/ButtonReplace"));
  press("Return");
  run(0.1);
  EXPECT_FALSE(shown(kCompare));
  EXPECT_NE(ZRSaveData::instance->getValue<int32_t>(SaveKeys::parentModificationKey("fullAutoRifle")), 0);
}
