// The desert arena as it is played: waves that come in the designer's order, by parachute and by
// helicopter, the power-up choice after every third wave, the cash of each kill, the shop's arena
// upgrades and the end of the run at the player's death.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Scenario.h"
#include "arena/Arena.h"
#include "arena/ArenaInfo.h"
#include "combat/Death.h"
#include "combat/Weapon.h"
#include "engine/animation/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Graphic.h"
#include "game/LevelHud.h"
#include "game/ZRGameHandler.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"
#include "pickups/PickupBase.h"
#include "player/ZRCharacterController.h"
#include "player/ZRInput.h"

namespace {

constexpr const char* kArena = "Desert Arena";
constexpr const char* kDisplay = "/IngameAndPauseGUI(Clone)/ArenaCanvas";

// The enemies of each designer wave of the desert arena, by kind, in the order the designer lists them.
const std::vector<std::vector<std::string>> kDesignerWaves = {
    {"Rifleman", "Rifleman"},
    {"Knifeman", "Rifleman", "Knifeman"},
    {"Shieldman", "Rifleman", "Fatman"},
    {"Rifleman", "Knifeman", "Rifleman", "Knifeman"},
    {"Grenademan", "Shieldman", "Rifleman"},
};

std::string kindOf(const engine::GameObject* o) {
  std::string n = o->name();
  size_t clone = n.find("(Clone)");
  return clone == std::string::npos ? n : n.substr(0, clone);
}

}  // namespace

class ArenaScenario : public Scenario {
 protected:
  // How each enemy of the run came in, seen the first frame it was there.
  struct Arrival {
    engine::Ref<engine::GameObject> enemy;
    std::string kind;
    int shownWave = 0;  // the wave the display showed (from 1)
    bool parachute = false;
    bool fromHelicopter = false;
  };

  // Opens the arena; with upgrade tiers, as a player who bought them in the shop: the save holds them
  // before the arena opens.
  void openArena(const std::map<std::string, int>& tiers = {}, uint64_t seed = 1) {
    open(kArena, seed);
    frames();
    if (!tiers.empty()) {
      ASSERT_NE(ZRSaveData::instance, nullptr);
      for (auto& [key, tier] : tiers) ZRSaveData::instance->saveValue(key, tier);
      open(kArena, seed, "", /*keepData=*/true);
      frames();
    }
    seen_.clear();
    arrivals_.clear();
  }

  Arena* arena() { return Arena::current(); }
  std::string waveShown() { return textOf(std::string(kDisplay) + "/Wave"); }
  std::string killsShown() { return textOf(std::string(kDisplay) + "/Kills"); }
  int shownWaveNumber() {
    std::string w = waveShown();
    return w.rfind("Wave ", 0) == 0 ? std::stoi(w.substr(5)) : -1;
  }
  engine::GameObject* helicopter() { return find("/Helicopter"); }
  bool helicopterShown() {
    engine::GameObject* h = helicopter();
    return h && h->activeInHierarchy();
  }

  // Notes every enemy the first frame it is there.
  void watchArrivals() {
    for (engine::GameObject* e : eng().findGameObjectsWithTag("Enemy")) {
      engine::Ref<engine::GameObject> ref(e);
      if (std::find(seen_.begin(), seen_.end(), ref) != seen_.end()) continue;
      seen_.push_back(ref);
      Arrival a;
      a.enemy = e;
      a.kind = kindOf(e);
      a.shownWave = shownWaveNumber();
      for (int i = 0; i < e->childCount(); ++i)
        if (e->child(i)->name().find("Parachute") != std::string::npos) a.parachute = true;
      if (engine::GameObject* h = helicopter(); h && h->activeInHierarchy()) {
        glm::vec2 d = position(e) - position(h);
        a.fromHelicopter = std::fabs(d.x) < 1.5f && std::fabs(d.y) < 1.5f;
      }
      arrivals_.push_back(a);
    }
  }

  // Plays as a player does: turns to the nearest enemy on the ground and holds the trigger; walks back
  // to the middle while nothing is in reach. Returns when `done` holds (true) or after `seconds`.
  template <class F>
  bool fightUntil(double seconds, F done) {
    double until = now() + seconds;
    while (now() < until) {
      watchArrivals();
      if (done()) {
        release("Fire1");
        return true;
      }
      if (!player()) return false;
      if (engine::GameObject* target = nearestEnemy()) {
        float dx = position(target).x - px();
        if (std::fabs(dx) > 6) {
          // out of reach: close in, stopping short of it
          release("Fire1");
          walkTo(position(target).x - (dx > 0 ? 4.5f : -4.5f), 1.0, [&] { watchArrivals(); });
          continue;
        }
        auto* c = get<ZRCharacterController>(player());
        bool right = dx > 0;
        if (c && c->left == right) face(right);
        keepAGunLoaded(0.8);
        hold("Fire1");
        // one up on a scaffold is shot at from the top of a jump
        hold("Jump", position(target).y > 1.5f);
        frames(6);
        release("Jump");
      } else {
        release("Fire1");
        frames(6);
      }
    }
    release("Fire1");
    return done();
  }

  std::vector<Arrival> arrivalsInWave(int shown) {
    std::vector<Arrival> out;
    for (auto& a : arrivals_)
      if (a.shownWave == shown) out.push_back(a);
    return out;
  }

  std::vector<engine::Ref<engine::GameObject>> seen_;  // a handle, not an address: a new object may take a dead one's memory
  std::vector<Arrival> arrivals_;
};

// Waves 1 to 4 are the designer's first four, each of its own enemies and in its order; the first three
// come down by parachute at the drop places, the fourth jumps out of the helicopter over the pit.
// Clearing the fourth brings the power-up choice; taking one starts the fifth.
TEST_F(ArenaScenario, AScriptedRunPlaysTheDesignersWavesInOrderByParachuteAndHelicopterThenOffersThePowerUps) {
  openArena({{SaveKeys::KEY_ARENA_EXTRA_HP, 30}, {SaveKeys::KEY_ARENA_DAMAGE_MULT, 20}});
  ASSERT_NE(arena(), nullptr);
  run(0.5);
  EXPECT_EQ(waveShown(), "Wave 1");
  EXPECT_EQ(killsShown(), "Kills: 0");
  EXPECT_FALSE(helicopterShown()) << "the helicopter waits out of sight";

  bool sawHelicopter = false;
  ASSERT_TRUE(fightUntil(240, [&] {
    sawHelicopter = sawHelicopter || helicopterShown();
    return arena()->pickupPhase();
  })) << "the fourth wave was not cleared: " << waveShown() << ", " << arena()->enemiesLeft << " left";
  EXPECT_EQ(waveShown(), "Wave 4");
  EXPECT_TRUE(sawHelicopter);
  EXPECT_TRUE(runUntil(8, [&] { return !helicopterShown(); })) << "the helicopter flies off and is gone";

  for (int w = 0; w < 4; ++w) {
    std::vector<Arrival> got = arrivalsInWave(w + 1);
    std::vector<std::string> kinds;
    for (auto& a : got) kinds.push_back(a.kind);
    EXPECT_EQ(kinds, kDesignerWaves[size_t(w)]) << "wave " << w + 1;
    for (auto& a : got) {
      if (w < 3) {
        EXPECT_TRUE(a.parachute) << a.kind << " of wave " << w + 1 << " came without a parachute";
        EXPECT_FALSE(a.fromHelicopter);
      } else {
        EXPECT_TRUE(a.fromHelicopter) << a.kind << " of wave 4 did not come out of the helicopter";
        EXPECT_FALSE(a.parachute);
      }
    }
  }
  EXPECT_EQ(killsShown(), "Kills: 12");

  // the choice: three power-ups on offer between the scaffolds
  PickupHandler* registry = PickupHandler::current();
  ASSERT_NE(registry, nullptr);
  std::vector<engine::Ref<engine::GameObject>> offers;
  ASSERT_TRUE(fightUntil(4, [&] {
    offers.clear();
    for (const char* spot : {"/PickupOffers/OfferLeft", "/PickupOffers/OfferMiddle", "/PickupOffers/OfferRight"}) {
      auto* at = get<ArenaPickupSpawn>(find(spot));
      engine::GameObject* o = at ? at->spawnedPickup.get() : nullptr;
      auto* sprite = o ? o->getComponentInChildren<engine::SpriteRenderer>() : nullptr;
      if (o && sprite && sprite->enabled() && get<PickupBase>(o) &&
          glm::length(position(o) - position(find(spot))) < 0.6f)
        offers.push_back(o);
    }
    return offers.size() == 3;
  })) << "the power-ups were not offered";
  run(3);
  EXPECT_EQ(waveShown(), "Wave 4") << "no wave starts while the offers wait";
  EXPECT_EQ(arena()->enemiesAlive(), 0);

  // the player walks into the one on the left and takes it
  engine::Ref<engine::GameObject> chosen = offers[0];
  engine::Ref<engine::GameObject> other = offers[1];
  walkTo(position(chosen.get()).x, 6);
  ASSERT_TRUE(runUntil(2, [&] { return !chosen || get<PickupBase>(chosen.get())->isActivated(); }));
  EXPECT_TRUE(runUntil(0.5, [&] { return !other; })) << "the offers not taken go";
  ASSERT_TRUE(fightUntil(5, [&] { return waveShown() == "Wave 5"; }));
  EXPECT_TRUE(fightUntil(6, [&] { return arrivalsInWave(5).size() == kDesignerWaves[4].size(); }));
  std::vector<std::string> kinds;
  for (auto& a : arrivalsInWave(5)) kinds.push_back(a.kind);
  EXPECT_EQ(kinds, kDesignerWaves[4]);
}

// Every kill pays at once: in the frame an enemy dies the wallet holds its cash more, here 10 and 5 for
// each of the three tiers of "cashperkill" bought, and the display counts the kill.
TEST_F(ArenaScenario, EachKillPaysItsCashAtOnce) {
  openArena({{SaveKeys::KEY_CASH_PER_KILL, 3}, {SaveKeys::KEY_ARENA_EXTRA_HP, 20}});
  ASSERT_NE(arena(), nullptr);
  int expected = SaveKeys::getCash();
  int kills = 0;
  bool paidEveryKill = true;
  // each enemy's death is watched after the arena's own handler, which it follows in the same call
  std::vector<engine::ScopedConnection> watching;
  std::vector<engine::Ref<engine::GameObject>> watched;
  ASSERT_TRUE(fightUntil(90, [&] {
    for (engine::GameObject* e : eng().findGameObjectsWithTag("Enemy")) {
      engine::Ref<engine::GameObject> ref(e);
      if (std::find(watched.begin(), watched.end(), ref) != watched.end()) continue;
      watched.push_back(ref);
      if (auto* d = get<Death>(e))
        watching.emplace_back(d->DeathEvent.connect([&](Death*, const DeathEventArgs&) {
          expected += 25;
          ++kills;
          paidEveryKill = paidEveryKill && SaveKeys::getCash() == expected;
        }));
    }
    if (kills > 0) {
      EXPECT_EQ(killsShown(), "Kills: " + std::to_string(kills));
    }
    return kills >= 5;
  }));
  EXPECT_TRUE(paidEveryKill) << "a kill did not pay 25 cash when it happened";
  EXPECT_EQ(SaveKeys::getCash(), expected);
  ArenaInfo* record = ZRGameHandler::instance->currentArena.get();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->cashEarned, 25 * kills);
  EXPECT_EQ(record->currentKills, kills);
}

// The shop's arena upgrades, each bought alone, against a player who bought none: more hitpoints and
// hearts, a fuller rifle, harder hits, and enemies that may start with half their hitpoints.
TEST_F(ArenaScenario, WithTheUpgradesBoughtThePlayerStartsStronger) {
  struct Start {
    float maxHp = 0;
    size_t hearts = 0;
    int rifleMax = 0, rifleAmmo = 0;
    std::string ammoShown;
    float firstEnemyHp = 0, firstEnemyMax = 0;
    float firstHit = 0;
  };
  auto start = [&](const std::map<std::string, int>& tiers) {
    Start st;
    openArena(tiers);
    run(0.5);
    auto* c = get<ZRCharacterController>(player());
    auto* rifle = c ? dynamic_cast<WeaponBullet*>(c->getPrimaryWeapon()) : nullptr;
    EXPECT_NE(rifle, nullptr);
    st.maxHp = get<Hitpoints>(player())->maxHitpoints;
    st.hearts = HealthBarHandler::instance ? HealthBarHandler::instance->hearts.size() : 0;
    st.rifleMax = rifle ? rifle->maxAmmo : 0;
    st.rifleAmmo = rifle ? rifle->ammo : 0;
    st.ammoShown = textOf("/GUIIngame(Clone)/Info/Ammo/PrimaryText");
    // the first enemy as it lands, and the first hit the player lands on it
    engine::Ref<engine::GameObject> first;
    EXPECT_TRUE(runUntil(5, [&] {
      auto all = eng().findGameObjectsWithTag("Enemy");
      if (!all.empty()) first = all.front();
      return bool(first);
    }));
    if (!first) return st;
    st.firstEnemyHp = hitpoints(first.get());
    st.firstEnemyMax = get<Hitpoints>(first.get())->maxHitpoints;
    float before = st.firstEnemyHp;
    fightUntil(20, [&] {
      if (!first) return true;
      float now = hitpoints(first.get());
      if (now < before) st.firstHit = before - now;
      return st.firstHit > 0;
    });
    return st;
  };
  Start base = start({});
  ASSERT_GT(base.maxHp, 0);
  ASSERT_GT(base.firstHit, 0);
  EXPECT_EQ(base.hearts, size_t(base.maxHp));

  Start hp = start({{SaveKeys::KEY_ARENA_EXTRA_HP, 4}});
  EXPECT_FLOAT_EQ(hp.maxHp, base.maxHp + 4);
  EXPECT_EQ(hp.hearts, base.hearts + 4) << "the heart bar shows the extra hitpoints";

  Start ammo = start({{SaveKeys::KEY_ARENA_BULLET_HELP, 2}});
  int extra = int(float(base.rifleMax) * 0.15f * 2);
  EXPECT_GT(extra, 0);
  EXPECT_EQ(ammo.rifleMax, base.rifleMax + extra);
  EXPECT_EQ(ammo.rifleAmmo, base.rifleAmmo + extra);
  EXPECT_EQ(ammo.ammoShown, std::to_string(base.rifleAmmo + extra));

  Start damage = start({{SaveKeys::KEY_ARENA_DAMAGE_MULT, 4}});
  EXPECT_FLOAT_EQ(ZRGameHandler::instance->PLAYERDAMAGE_MULTIPLIER, 1.2f);
  EXPECT_NEAR(damage.firstHit, base.firstHit * 1.2f, 1e-4f) << "the same gun hits a fifth harder";

  // twenty tiers: every enemy (5 % a tier) starts with half its hitpoints
  Start weak = start({{SaveKeys::KEY_ARENA_ENEMIES, 20}});
  EXPECT_FLOAT_EQ(weak.firstEnemyMax, base.firstEnemyMax);
  EXPECT_FLOAT_EQ(weak.firstEnemyHp, base.firstEnemyHp / 2);
}

// The run ends with the player's death: the overlay fires the arena's death trigger, input goes off,
// the run's figures stay as they were and no further wave starts.
TEST_F(ArenaScenario, ThePlayersDeathEndsTheRun) {
  openArena();
  ASSERT_NE(arena(), nullptr);
  bool ended = false;
  engine::ScopedConnection c = arena()->onRunEnded.connect([&](Arena*) { ended = true; });
  engine::Ref<engine::GameObject> p = player();
  ASSERT_TRUE(p);
  // the player stands and lets the enemies come
  ASSERT_TRUE(runUntil(240, [&] { return !p || hitpoints(p.get()) <= 0; })) << "the enemies never killed the player";
  run(0.2);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(arena()->runEnded());
  auto* overlay = get<engine::Animator>(find("/IngameAndPauseGUI(Clone)"));
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->currentStateName(), "DeathArena");
  EXPECT_FALSE(ZRInput::enabled);
  std::string wave = waveShown();
  int reached = ZRGameHandler::instance->currentArena->currenWave;
  EXPECT_EQ(wave, "Wave " + std::to_string(reached + 1)) << "the record holds the last wave started";
  int killsNow = arena()->enemiesKilled;
  // the arena-complete screen reports the run
  run(3);
  EXPECT_EQ(textOf("/IngameAndPauseGUI(Clone)/ArenaCompleteCanvas/ArenaComplete/Box/WaveReached"),
            "Wave reached: " + std::to_string(reached));
  EXPECT_EQ(textOf("/IngameAndPauseGUI(Clone)/ArenaCompleteCanvas/ArenaComplete/Box/Kills"),
            "Kills: " + std::to_string(killsNow));
  run(7);
  EXPECT_EQ(waveShown(), wave) << "no wave starts after the death";
  EXPECT_EQ(arena()->enemiesKilled, killsNow);
}

// The arena plays at difficulty 1 whatever difficulty the player chose: its enemies keep the hitpoints
// they were made with.
TEST_F(ArenaScenario, TheArenaPlaysAtDifficultyOne) {
  open(kArena);
  frames();
  ASSERT_NE(ZRSaveData::instance, nullptr);
  ZRSaveData::instance->saveValue(SaveKeys::KEY_GLOBAL_DIFFICULTY, 3.0f);
  open(kArena, 1, "", /*keepData=*/true);
  frames();
  EXPECT_FLOAT_EQ(ZRGameHandler::instance->globalDifficulty, 1);
  engine::Ref<engine::GameObject> first;
  ASSERT_TRUE(runUntil(5, [&] {
    auto all = eng().findGameObjectsWithTag("Enemy");
    if (!all.empty()) first = all.front();
    return bool(first);
  }));
  EXPECT_FLOAT_EQ(hitpoints(first.get()), 3) << "a rifleman of the first wave, as its template makes it";
}

// In the arena the impact effects' particles die at their first collision, so a long fight does not pile
// them up; in a level they bounce on.
TEST_F(ArenaScenario, TheImpactParticlesOfTheArenaDieAtTheirFirstCollision) {
  auto firstHitLifetimeLoss = [&](const std::string& scene) -> float {
    if (scene == kArena) {
      openArena();
    } else {
      open(scene);
      frames();
    }
    engine::ParticleSystem* flesh = nullptr;
    fightUntil(30, [&] {
      engine::GameObject* fx = find("ImpactFlesh(Clone)");
      flesh = fx ? get<engine::ParticleSystem>(fx) : nullptr;
      return flesh && flesh->particleCount() > 0;
    });
    return flesh ? flesh->collision.lifetimeLoss : -1;
  };
  EXPECT_FLOAT_EQ(firstHitLifetimeLoss(kArena), 100);
  float level = firstHitLifetimeLoss("Desert4");
  EXPECT_GE(level, 0) << "a shot at Desert4's first rifleman shows flesh";
  EXPECT_LT(level, 100);
}

// Chosen on the world map, the desert arena plays as it does on its own: the waves drop in, the shop's
// upgrades are on the player, and each kill's figures go into the record the arena panel chose.
TEST_F(ArenaScenario, FromTheMapTheDesertArenaPlaysItsWavesIntoTheChosenRecord) {
  open("Menu");
  ASSERT_NE(ZRSaveData::instance, nullptr);
  ZRSaveData::instance->saveValue(SaveKeys::KEY_ARENA_EXTRA_HP, 20);
  run(0.2);
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.2);
  ASSERT_TRUE(click("/LevelSelect/Worldmap/Content/Arenas/DesertArena"));
  run(0.2);
  ASSERT_TRUE(click("/LevelSelect/ArenaInfoWindow/ButtonPlay"));
  ASSERT_TRUE(runUntil(3, [&] { return eng().activeScene() && eng().activeScene()->name == kArena && player(); }));
  ZRGameHandler* h = ZRGameHandler::instance;
  ASSERT_TRUE(h->isInArena());
  engine::Ref<ArenaInfo> record = h->currentArena;
  ASSERT_TRUE(record);
  EXPECT_EQ(record->arenaName, kArena);
  EXPECT_EQ(record->gameObject(), h->gameObject()) << "the panel's copy on the game handler's object";
  run(0.5);
  EXPECT_EQ(waveShown(), "Wave 1");
  auto* hp = get<Hitpoints>(player());
  ASSERT_NE(hp, nullptr);
  float maxHp = hp->maxHitpoints;
  ASSERT_TRUE(fightUntil(30, [&] { return arena()->enemiesKilled >= 1; }));
  EXPECT_EQ(record->currentKills, arena()->enemiesKilled);
  EXPECT_EQ(record->cashEarned, 10 * arena()->enemiesKilled);
  EXPECT_EQ(record->currenWave, 0);
  // the same character opened on its own has 20 hitpoints fewer
  openArena();
  EXPECT_FLOAT_EQ(get<Hitpoints>(player())->maxHitpoints + 20, maxHp);
}

// The offers of a choice come while the player stands where the middle one appears: it is not taken
// there and then, unseen; the player sees the three, and taking the middle one means stepping off it and
// back on.
TEST_F(ArenaScenario, AnOfferAppearingUnderThePlayerWaitsUntilThePlayerStepsOnIt) {
  openArena();
  ASSERT_NE(arena(), nullptr);
  run(0.3);
  auto* middle = get<ArenaPickupSpawn>(find("/PickupOffers/OfferMiddle"));
  ASSERT_NE(middle, nullptr);
  ASSERT_NEAR(px(), position(find("/PickupOffers/OfferMiddle")).x, 0.3f) << "the player starts at the middle offer";
  const int wave = arena()->currentWave;
  ASSERT_NE(arena()->itemSpawnHandler.get(), nullptr);
  arena()->itemSpawnHandler->rollPickups(arena());
  engine::Ref<engine::GameObject> offer = middle->spawnedPickup;
  ASSERT_TRUE(offer);
  run(1.5);
  ASSERT_TRUE(offer) << "the offer under the player is still there";
  EXPECT_FALSE(get<PickupBase>(offer.get())->isActivated());
  EXPECT_TRUE(middle->offerWaitsForThePlayer());
  EXPECT_EQ(arena()->currentWave, wave);
  // off it, and back on: taken
  const float x = px();
  ASSERT_TRUE(walkTo(x + 2.5f, 4));
  EXPECT_FALSE(middle->offerWaitsForThePlayer());
  ASSERT_TRUE(walkTo(x, 4));
  EXPECT_TRUE(runUntil(2, [&] { return !offer || get<PickupBase>(offer.get())->isActivated(); }));
}
