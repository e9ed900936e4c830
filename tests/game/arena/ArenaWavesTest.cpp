// The arena's wave rules on a small arena built in the menu scene: how many configured waves a wave
// spawns, which waves the helicopter brings, what clearing a wave leads to (the next wave, the tenth-wave
// toughening, the power-up choice and its interval past wave 100), the cash of a kill, and the offer
// positions of the power-up choice.
#include <string>
#include <tuple>
#include <vector>

#include "game/GameFixture.h"
#include "arena/Arena.h"
#include "engine/core/Transform.h"
#include "persistence/SaveKeys.h"
#include "pickups/PickupBase.h"

namespace {

// Builds a small arena in the menu scene and drives its waves by hand: playWave starts a chosen
// wave, clearWave ends one by a single death. The arena's own sequence is stopped first so that
// the two do not compete.
class ArenaWaves : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    startGame();
    // The set of taken offers is static and would carry over from one test to the next, so it is
    // emptied both before and after each test.
    ArenaPickupSpawn::spawnedPickups.clear();
  }
  void TearDown() override {
    ArenaPickupSpawn::spawnedPickups.clear();
    GameFixture::TearDown();
  }

  // An arena of `n` configured waves of one rifleman each, one drop place, and a helicopter when asked.
  Arena* makeArena(int n, bool withHelicopter = false) {
    engine::GameObject* place = eng->createObject("Drop");
    place->transform().setPosition({0, 3, 0});
    auto* drop = place->addComponent<ArenaMobSpawnPlace>();
    arena = eng->createObject("Arena")->addComponent<Arena>();
    engine::TemplateRef rifleman = eng->loadTemplate("Enemies/Rifleman");
    // One enemy per configured wave makes the number of enemies equal to the number of configured
    // waves spawned, which the first test relies on.
    for (int i = 0; i < n; ++i) arena->waves.push_back({{rifleman}});
    arena->mobSpawnPlaces.push_back(drop);
    arena->cashPerKill = 10;
    arena->killCashIncreasePerShopUpgrade = 5;
    if (withHelicopter) {
      engine::GameObject* heli = eng->createObject("Helicopter");
      heli->transform().setPosition({0, 8, 0});
      helicopter = heli->addComponent<ArenaHelicopter>();
      arena->helicopter = helicopter;
    }
    // Lets the new components start up. That also sets the arena's own run going, which is why its
    // sequences are stopped right after.
    frames();
    // the test sets the waves itself
    arena->stopAllSequences();
    return arena;
  }
  // Starts wave `w` as the run would and lets its 2 s pass.
  void playWave(int w) {
    // Leftovers on the field and in the helicopter's queue would be counted with the new wave, so
    // both are removed first.
    for (engine::GameObject* e : eng->findGameObjectsWithTag("Enemy")) eng->destroy(e);
    if (helicopter) helicopter->mobQueue.clear();
    // nextWave moves on by one before it spawns, so the counter is set one lower; for wave 0 it
    // starts at -1.
    arena->currentWave = w - 1;
    arena->nextWave();
    // 2 s are 120 frames; the 6 extra ones keep the check clear of the exact moment of the spawn.
    frames(2 * 60 + 6);
  }
  // The last enemy of wave `w` dies.
  void clearWave(int w) {
    arena->currentWave = w;
    // With one enemy left, a single reported death is enough to end the wave, and no enemy object
    // has to exist for it.
    arena->enemiesLeft = 1;
    arena->OnEnemyDeath(nullptr, DeathEventArgs(nullptr));
  }

  Arena* arena = nullptr;
  ArenaHelicopter* helicopter = nullptr;
};

}  // namespace

TEST_F(ArenaWaves, TheConfiguredWavesComeFirstThenTwoThreeAndMoreOfThemAtATime) {
  makeArena(12);
  // wave index, configured waves it spawns (one enemy each)
  const std::vector<std::pair<int, int>> cases = {{0, 1}, {11, 1}, {12, 2}, {24, 2}, {35, 2}, {36, 3}, {48, 4}};
  for (auto [wave, expected] : cases) {
    playWave(wave);
    EXPECT_EQ(arena->enemiesLeft, expected) << "wave index " << wave;
    // The counter and the objects in the scene are checked separately: a wave whose counter is
    // higher than its real enemies could not be cleared.
    EXPECT_EQ(int(eng->findGameObjectsWithTag("Enemy").size()), expected) << "wave index " << wave;
    EXPECT_EQ(arena->currenWave, wave);
  }
}

TEST_F(ArenaWaves, EveryFourthConfiguredWaveButTheLastComesByHelicopter) {
  makeArena(12, true);
  // wave index, by helicopter
  const std::vector<std::pair<int, bool>> cases = {{2, false}, {3, true}, {7, true}, {11, false}, {15, false}};
  for (auto [wave, byHelicopter] : cases) {
    playWave(wave);
    size_t dropped = eng->findGameObjectsWithTag("Enemy").size();
    if (byHelicopter) {
      EXPECT_EQ(helicopter->mobQueue.size(), 1u) << "wave index " << wave;
      EXPECT_EQ(dropped, 0u) << "wave index " << wave;
      EXPECT_TRUE(helicopter->gameObject()->activeSelf());
    } else {
      EXPECT_TRUE(helicopter->mobQueue.empty()) << "wave index " << wave;
      EXPECT_GE(dropped, 1u) << "wave index " << wave;
    }
    EXPECT_GE(arena->enemiesLeft, 1) << "queued enemies count as left";
  }
}

TEST_F(ArenaWaves, TheHelicopterReleasesItsQueueOverItsSpawnTimeWithTheRunsExtraHitpoints) {
  makeArena(12, true);
  arena->extraHP = 2;
  playWave(3);
  // The wave itself queued one rifleman; this adds a second, so that the spacing between two
  // releases can be measured.
  helicopter->addToQueue(arena->waves[0].mobs[0], arena);
  ASSERT_EQ(helicopter->mobQueue.size(), 2u);
  // Two enemies share the 2 s spawn time, which makes 1 s between them: after 30 frames only the
  // first is out, after 70 the second has followed.
  helicopter->releaseEnemies();
  EXPECT_EQ(helicopter->released(), 1) << "the first comes out at once";
  frames(30);
  EXPECT_EQ(helicopter->released(), 1) << "the second after half of the 2 s";
  frames(40);
  EXPECT_EQ(helicopter->released(), 2);
  frames(70);
  auto enemies = eng->findGameObjectsWithTag("Enemy");
  ASSERT_EQ(enemies.size(), 2u);
  for (engine::GameObject* e : enemies) {
    auto* hp = e->getComponent<Hitpoints>();
    // The rifleman brings 3 hitpoints of its own and the arena's extraHP adds 2, also for enemies
    // that come out of the queue.
    EXPECT_FLOAT_EQ(hp->maxHitpoints, 3 + 2);
  }
  helicopter->deactivateHeli();
  EXPECT_FALSE(helicopter->gameObject()->activeSelf());
}

TEST_F(ArenaWaves, ClearingAWaveLeadsToTheNextTheTougheningOrThePowerUpChoice) {
  makeArena(12);
  arena->itemSpawnIntervall = 5;
  // cleared wave, wave after it (the same one while the choice waits), choice, extra hitpoints added
  const std::vector<std::tuple<int, int, bool, float>> cases = {
      {0, 1, false, 0},   {4, 5, false, 0},  {5, 5, true, 0},   {9, 10, false, 2},
      {10, 10, true, 0},  {79, 80, false, 80.0f / 30 + 2},      {100, 100, true, 0},
      {105, 106, false, 0}, {109, 110, false, 110.0f / 30 + 2}, {110, 110, true, 0}, {115, 116, false, 0},
      {119, 120, false, 120.0f / 30 + 2}};
  // With the interval at 5, indexes 5, 10 and 100 open the choice and 0 does not. Past 100 the
  // interval doubles to 10, so 105 and 115 go straight on while 110 still offers. Toughening comes
  // when the next index is a multiple of ten: a flat 2 at 10, and in the later rows also the index
  // divided by 30, so 80 gives 2.67 + 2 = 4.67.
  for (auto [cleared, next, choice, added] : cases) {
    // Each cleared wave starts a sequence of its own. It is stopped and extraHP is reset, so that
    // every row measures one step alone.
    arena->stopAllSequences();
    arena->extraHP = 0;
    clearWave(cleared);
    EXPECT_EQ(arena->currentWave, next) << "after wave index " << cleared;
    EXPECT_EQ(arena->pickupPhase(), choice) << "after wave index " << cleared;
    EXPECT_NEAR(arena->extraHP, added, 1e-5f) << "after wave index " << cleared;
  }
}

TEST_F(ArenaWaves, WithoutAnIntervalThereIsNoPowerUpChoice) {
  makeArena(12);
  // An interval of 0 switches the choice off and must not be used as a divisor. Index 5 is tested
  // because it does open the choice when the interval is 5.
  arena->itemSpawnIntervall = 0;
  clearWave(5);
  EXPECT_FALSE(arena->pickupPhase());
  EXPECT_EQ(arena->currentWave, 6);
}

TEST_F(ArenaWaves, TheTakenPowerUpStartsTheNextWaveWithoutTheTenthWaveToughening) {
  makeArena(12);
  arena->itemSpawnIntervall = 5;
  // Index 10 opens the choice, so the counter waits there until pickupTaken moves it to 11. The
  // toughening belongs to clearing index 9, hence extraHP stays 0.
  clearWave(10);
  ASSERT_TRUE(arena->pickupPhase());
  arena->pickupTaken();
  EXPECT_EQ(arena->currentWave, 11);
  EXPECT_FLOAT_EQ(arena->extraHP, 0);
  EXPECT_FALSE(arena->pickupPhase());
}

TEST_F(ArenaWaves, AKillPaysTheBaseCashAndFiveMoreForEachTierOfTheUpgrade) {
  makeArena(12);
  store()->saveValue(SaveKeys::KEY_CASH_PER_KILL, 3);
  // 10 base cash plus 3 tiers of 5 each makes 25.
  EXPECT_EQ(arena->getCashPerKill(), 25);
  int cash = SaveKeys::getCash();
  // Three enemies are left, so the kill does not clear the wave and nothing but the payment and
  // the counters changes.
  arena->enemiesLeft = 3;
  arena->OnEnemyDeath(nullptr, DeathEventArgs(nullptr));
  EXPECT_EQ(SaveKeys::getCash(), cash + 25);
  EXPECT_EQ(arena->cashEarned, 25);
  EXPECT_EQ(arena->enemiesKilled, 1);
  EXPECT_EQ(arena->enemiesLeft, 2);
}

TEST_F(ArenaWaves, AnOfferPositionWithNothingLeftToOfferStaysEmpty) {
  makeArena(12);
  auto* registry = eng->createObject("Registry")->addComponent<PickupHandler>();
  handler()->pickupHandler = registry;
  registry->pickups = {eng->loadTemplate("Pickups/Haste")};
  // The registry's only pickup is also on the blacklist, so there is no candidate left. The roll
  // has to return null instead of trying again for ever.
  arena->pickupBlacklist = {eng->loadTemplate("Pickups/Haste")};
  auto* spot = eng->createObject("Offer")->addComponent<ArenaPickupSpawn>();
  spot->arenaReference = arena;
  EXPECT_EQ(spot->tryRoll(), nullptr);
  EXPECT_FALSE(spot->spawnedPickup);
}

TEST_F(ArenaWaves, ATakenOfferThatIsNotRepeatableIsNeverOfferedAgainTheOthersAre) {
  makeArena(12);
  auto* registry = eng->createObject("Registry")->addComponent<PickupHandler>();
  handler()->pickupHandler = registry;
  registry->pickups = {eng->loadTemplate("Pickups/Haste"), eng->loadTemplate("Pickups/Rage")};
  auto* offers = eng->createObject("Offers")->addComponent<ArenaPickupHandler>();
  for (const char* name : {"A", "B"}) {
    auto* spot = eng->createObject(name)->addComponent<ArenaPickupSpawn>();
    spot->arenaReference = arena;
    offers->pickupSpawns.push_back(spot);
  }
  frames();
  offers->rollPickups(arena);
  ArenaPickupSpawn* a = offers->pickupSpawns[0].get();
  ArenaPickupSpawn* b = offers->pickupSpawns[1].get();
  ASSERT_TRUE(a->spawnedPickup);
  ASSERT_TRUE(b->spawnedPickup);
  EXPECT_NE(a->lastTmpId, b->lastTmpId) << "two non-repeatable kinds, one at each position";
  // The ids are copied now because the second roll writes lastTmpId anew.
  int taken = a->lastTmpId, other = b->lastTmpId;
  // A reference held by the test shows whether the object itself was destroyed, even if the spawn
  // position drops its own.
  engine::Ref<engine::GameObject> otherOffer = b->spawnedPickup;
  int wave = arena->currentWave;
  a->spawnedPickup->getComponent<PickupBase>()->activatePickup(true);  // as the touch takes it
  EXPECT_EQ(arena->currentWave, wave + 1) << "taking the offer starts the next wave";
  frames();
  EXPECT_FALSE(otherOffer) << "the offer not taken goes";
  // Only the taken kind is remembered. If the rejected one were stored as well, the next choice
  // would have nothing to offer.
  EXPECT_EQ(ArenaPickupSpawn::spawnedPickups.count(taken), 1u);
  EXPECT_EQ(ArenaPickupSpawn::spawnedPickups.count(other), 0u);
  // the next choice can only offer the one not taken
  arena->stopAllSequences();
  offers->rollPickups(arena);
  // The first position takes the one remaining kind. The second finds it already on offer beside
  // it and stays empty, so a choice may show fewer offers than positions.
  EXPECT_EQ(a->lastTmpId, other);
  EXPECT_EQ(b->spawnedPickup.get(), nullptr);
}

TEST_F(ArenaWaves, TheTenthWaveShowsTheBannerFadingInHoldingAndFadingOut) {
  makeArena(12);
  engine::GameObject* display = eng->createObject("ArenaCanvas");
  auto* canvas = display->addComponent<ArenaCanvas>();
  for (const char* name : {"Wave", "Kills", "MoreHP"}) {
    engine::GameObject* o = eng->createObject(name);
    o->setParent(display);
    auto* t = o->addComponent<engine::Text>();
    if (std::string(name) == "Wave") canvas->waveText = t;
    if (std::string(name) == "Kills") canvas->killsText = t;
    if (std::string(name) == "MoreHP") canvas->moreHPText = t;
  }
  frames();
  EXPECT_EQ(canvas->waveText->text, "Wave 1");
  EXPECT_EQ(canvas->killsText->text, "Kills: 0");
  // The banner was created active; the canvas has to hide it during these first frames.
  EXPECT_FALSE(canvas->moreHPText->gameObject()->activeSelf());
  arena->arenaCanvasScript = canvas;
  // Index 9 leads to index 10, one of the steps that toughen the enemies, and that is what raises
  // the banner.
  clearWave(9);
  EXPECT_EQ(canvas->killsText->text, "Kills: 1");
  engine::Text* banner = canvas->moreHPText.get();
  EXPECT_TRUE(banner->gameObject()->activeSelf());
  frames(15);  // a quarter of a second: opacity 2 a second
  EXPECT_NEAR(banner->color.a, 0.5f, 0.05f);
  // 75 frames or 1.25 s have passed; full opacity was reached at 0.5 s and is held until 2.5 s.
  frames(60);
  EXPECT_FLOAT_EQ(banner->color.a, 1) << "held";
  // This makes 165 frames or 2.75 s, a quarter of a second into the fade. The next 60 frames pass
  // its end at 3 s, after which the banner is switched off and not just left transparent.
  frames(90);
  EXPECT_LT(banner->color.a, 1) << "fading out after 2 s at full";
  frames(60);
  EXPECT_FALSE(banner->gameObject()->activeSelf());
  // the wave counter shows the new wave when its 2 s are over
  EXPECT_EQ(canvas->waveText->text, "Wave 11");
}
