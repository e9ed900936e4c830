// The first two jungle levels, played as a player meets them: a scripted player starts each from the
// world map and plays it through to its main objective, which completes the level (Jungle1: all four
// hostages freed; Jungle2: all seven crates destroyed), never shot by an enemy it could not see; the river
// of Jungle1 is swum across, under its rock and out onto the far bank before the breath runs out, and can
// be left the way the player came; each enemy kind the jungle brings in (the fire man and the grenade
// man of Jungle1, the sniper, the fat man and the shield man of Jungle2) hurts a player standing where
// the level puts the player in its reach, in view; and the hut of Jungle2 sends out its knife men one by
// one, in view of a player in the camp, and they stab.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Scenario.h"
#include "combat/Bullet.h"
#include "combat/Weapon.h"
#include "enemies/HostageCage.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "game/LevelHandler.h"
#include "game/LevelInfo.h"
#include "game/ZRGameHandler.h"
#include "persistence/ZRSaveData.h"
#include "player/ZRCharacterMovement.h"
#include "stats/Statistik.h"

namespace {

constexpr const char* kLevels = "/LevelSelect/Worldmap/Content/Levels";
constexpr const char* kPanel = "/LevelSelect/LevelInfoWindow";
constexpr const char* kOverlay = "/IngameAndPauseGUI(Clone)";

bool isColour(const engine::Color& c, float r, float g, float b) {
  return std::abs(c.r - r) < 0.01f && std::abs(c.g - g) < 0.01f && std::abs(c.b - b) < 0.01f;
}

// The power-ups on a level's spots are rolled from the run's seed. With this one they are haste, an ammo
// refill and a lucky dodge, which leave the player's shots and jumps as they are: the scripted player aims
// along a straight line and climbs and swims with jump, and does not play around the power-ups that bend
// every shot (the spiral, the stair) or make jump fly (the jetpack).
constexpr uint64_t kFairSeed = 4;

class JungleLevelsScenario : public Scenario {
 protected:
  // Opens `scene` and stands the player at rest at (x, y), a spot of the level where its section begins.
  void openAt(const std::string& scene, float x, float y, uint64_t seed = 1) {
    open(scene, seed);
    run(0.5);  // spawned at the start and landed
    ASSERT_NE(player(), nullptr);
    body()->setPosition({x, y + 0.02f});
    body()->setVelocity({0, 0});
    run(0.3);
  }

  // The objects that hurt the player from now on, by name, and for weapon bullets by who fired them.
  struct Hits {
    std::vector<std::string> sources;
    std::vector<std::string> shooters;
    bool by(const std::string& name) const {
      for (const std::string& s : sources)
        if (s.find(name) != std::string::npos) return true;
      for (const std::string& s : shooters)
        if (s.find(name) != std::string::npos) return true;
      return false;
    }
    std::string list() const {
      std::string out;
      for (size_t i = 0; i < sources.size(); ++i) out += sources[i] + "(" + shooters[i] + ") ";
      return out;
    }
  };
  // Every hit on the player by a bullet whose shooter was off screen at that moment.
  engine::ScopedConnection recordUnseenShooters(std::vector<std::string>& unseen) {
    return get<Hitpoints>(player())->HitEvent.connect([this, &unseen](Hitpoints*, const HitpointsEventArgs& a) {
      engine::GameObject* s = a.source.get();
      auto* b = s ? s->getComponent<Bullet>() : nullptr;
      engine::GameObject* shooter = b ? b->shooter.get() : nullptr;
      if (shooter && shooter->compareTag("Enemy") && !inView(shooter))
        unseen.push_back(shooter->name() + " at " + std::to_string(position(shooter).x));
    });
  }
  engine::ScopedConnection recordHits(Hits& hits) {
    return get<Hitpoints>(player())->HitEvent.connect([&hits](Hitpoints*, const HitpointsEventArgs& a) {
      engine::GameObject* s = a.source.get();
      hits.sources.push_back(s ? s->name() : "<gone>");
      auto* b = s ? s->getComponent<Bullet>() : nullptr;
      hits.shooters.push_back(b && b->shooter ? b->shooter->name() : "");
    });
  }

  Statistik& stats() { return *ZRGameHandler::instance->statistikObject; }
  std::string node(const std::string& level) {
    if (LevelHandler* map = LevelHandler::instance)
      for (LevelInfo* info : map->getLevelList())
        if (info->levelName == level) return std::string(kLevels) + "/" + info->gameObject()->name();
    return "<no node for " + level + ">";
  }
  engine::Color nodeColour(const std::string& level) {
    auto* i = get<engine::Image>(find(node(level) + "/Image"));
    return i ? i->color : engine::Color::rgba(-1, -1, -1, -1);
  }
  // From the title screen of a save in which the levels `done` have a star, through the map's node of
  // `level` and its panel's play button into the level.
  void playFromTheMap(const std::string& level, const std::vector<std::string>& done, uint64_t seed) {
    open("Menu", seed);
    for (const std::string& d : done) ZRSaveData::instance->saveValue("lvl" + d + "_stars", 1);
    run(0.2);
    ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
    run(0.3);
    EXPECT_TRUE(isColour(nodeColour(level), 1, 0.922f, 0.016f)) << level << " is open and not yet played";
    ASSERT_TRUE(click(node(level)));
    run(0.3);
    ASSERT_TRUE(shown(std::string(kPanel) + "/ButtonPlay"));
    ASSERT_TRUE(click(std::string(kPanel) + "/ButtonPlay"));
    run(1.0);
    ASSERT_EQ(sceneName(), level);
    ASSERT_TRUE(player());
    ASSERT_TRUE(ZRGameHandler::instance->currentLevel);
    EXPECT_EQ(ZRGameHandler::instance->currentLevel->levelName, level);
    EXPECT_EQ(ZRGameHandler::instance->currentWorld, 1) << "the jungle's colours";
  }
  // After the main objective: the level completes once, the complete screen names it, its stars are saved
  // and Continue leads back to the map, where the level is green and `next` is open.
  void completesAndOpens(const int& completed, const int& stars, const std::string& title, const std::string& next) {
    ASSERT_TRUE(runUntil(3, [&] { return completed > 0; })) << "the main objective completes the level";
    const std::string screen = std::string(kOverlay) + "/CompleteCanvas/LevelComplete/Box";
    ASSERT_TRUE(runUntil(6, [&] { return shown(screen + "/ButtonContinue"); }));
    run(0.5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(textOf(screen + "/LevelName"), "'" + title + "'");
    EXPECT_GE(stars, 1);
    const std::string level = sceneName();
    EXPECT_EQ(ZRSaveData::instance->getValue<int>("lvl" + level + "_stars", -1), stars);
    ASSERT_TRUE(click(screen + "/ButtonContinue"));
    run(0.5);
    ASSERT_EQ(sceneName(), "Menu");
    EXPECT_TRUE(isColour(nodeColour(level), 0, 1, 0)) << "a level with stars is green";
    EXPECT_TRUE(isColour(nodeColour(next), 1, 0.922f, 0.016f)) << next << " opens";
  }

  // An emptied gun is swapped for the other one of the loadout; low on hitpoints, the medipack is used.
  void keepGoing() {
    auto* c = get<ZRCharacterController>(player());
    if (Weapon* w = c ? c->CurrentWeapon() : nullptr; w && !w->hasAmmo()) {
      tap("SwitchWeapon", 0.05);
      run(1.0);
    }
    if (player() && hitpoints(player()) <= 2) tap("Fire2", 0.05);
  }
  // What the player shoots at: enemies, oil barrels, crates and hostage cages, standing at its own
  // height within 7 units ahead.
  engine::GameObject* targetAhead() {
    engine::GameObject* best = nullptr;
    float bestD = 7;
    auto consider = [&](engine::GameObject* o) {
      glm::vec2 d = position(o) - position(player());
      if (d.x > -0.5f && d.x < bestD && std::fabs(d.y) < 1.0f && hitpoints(o) > 0) {
        best = o;
        bestD = d.x;
      }
    };
    for (const char* tag : {"Enemy", "OilBarrel", "Crate"})
      for (engine::GameObject* o : eng().findGameObjectsWithTag(tag))
        if (o->activeInHierarchy() && o->getComponent<Hitpoints>()) consider(o);
    for (engine::GameObject* o : eng().allObjects(false))
      if (o->getComponent<HostageCage>()) consider(o);
    return best;
  }
  // Walks right to `x` along the level's floor, stopping to shoot whatever stands in the way, until it
  // is there or `done` holds.
  bool fightThroughTo(float x, double seconds, const std::function<bool()>& done = {}) {
    double until = now() + seconds;
    while (now() < until) {
      if (!player()) return false;
      if (px() >= x - 0.3f || (done && done())) return true;
      if (engine::GameObject* target = targetAhead()) {
        axis("Horizontal", 0);
        face(true);
        hold("Fire1");
        engine::Ref<engine::GameObject> t = target;
        // a target that takes no hurt from here (a power-up may bend the shots) is closed in on
        float last = hitpoints(t.get());
        double since = now();
        runUntil(30, [&] {
          if (!t || hitpoints(t.get()) <= 0 || !player() || (done && done())) return true;
          if (hitpoints(t.get()) < last) {
            last = hitpoints(t.get());
            since = now();
          } else if (now() - since > 2) {
            // too far for bent shots: closer; so close that the muzzle is past it: a step back
            release("Fire1");
            float dx = position(t.get()).x - px();
            walkTo(dx > 1.3f ? std::min(position(t.get()).x - 1.1f, px() + 1.5f) : px() - 1.5f, 2);
            face(true);
            hold("Fire1");
            since = now();
          }
          keepGoing();
          return false;
        });
        release("Fire1");
        run(0.3);
      } else {
        walkTo(std::min(x, px() + 2.0f), 2, [&] {
          if (done && done()) axis("Horizontal", 0);
        });
      }
    }
    return player() && (px() >= x - 0.3f || (done && done()));
  }
  // Climbs the ladder standing at `x` to the walkway at `top` to its right: up with jump held, and
  // across onto the walkway while still on the ladder, as a player steps off at the top.
  bool climb(float x, float top) {
    if (!walkTo(x)) return false;
    hold("Jump");
    bool across = runUntil(5, [&] {
      if (!player()) return true;
      float y = position(player()).y;
      axis("Horizontal", y > top - 0.1f ? 1.0f : 0.0f);
      if (px() > x + 0.9f) release("Jump");
      return px() > x + 1.2f;
    });
    axis("Horizontal", 0);
    release("Jump");
    run(0.5);
    return across && player() && standing() && std::fabs(position(player()).y - top) < 0.1f;
  }
  // Swims the river from its near bank: out along the surface, sinking at the rock to pass under it, up
  // again and out onto the far bank.
  bool swimAcross(float rockLeft, float rockRight, float farBank) {
    axis("Horizontal", 1);
    bool out = runUntil(25, [&] {
      if (!player()) return true;
      float x = px();
      hold("Jump", !(x > rockLeft - 1.5f && x < rockRight));
      return x > farBank + 1.5f && standing();
    });
    axis("Horizontal", 0);
    release("Jump");
    return out && player();
  }

  bool inView(engine::GameObject* o) {
    engine::Camera* cam = eng().mainCamera();
    glm::vec3 c = cam->transform().position();
    float halfW = cam->orthographicSize * cam->aspect, halfH = cam->orthographicSize;
    glm::vec2 p = position(o);
    return std::fabs(p.x - c.x) < halfW && p.y > c.y - halfH && p.y + 1.9f < c.y + halfH;
  }
};

// Jungle1's river: from the near bank the player swims out holding jump, lets go at the rock so that it
// sinks and passes under it, swims up on the far side and climbs out onto the far bank, its breath never
// running out on the way.
TEST_F(JungleLevelsScenario, Jungle1TheRiverIsSwumUnderItsRockAndLeftOnTheFarBank) {
  openAt("Jungle1", 61, 0);
  engine::GameObject* p = player();
  const float breath = get<Hitpoints>(p)->breathInSeconds;
  constexpr float kRockLeft = 73, kRockRight = 78, kFarBank = 86;
  bool swam = false, wentUnder = false;
  float mostUnder = 0, deepest = 0;
  axis("Horizontal", 1);
  bool out = runUntil(25, [&] {
    if (!player()) return true;
    float x = px();
    swam = swam || movement()->physicsState == ZRCharacterMovement::PHYS_STATE::PHYS_Water;
    mostUnder = std::max(mostUnder, movement()->timeUnderWater);
    deepest = std::min(deepest, position(p).y);
    if (x > kRockLeft && x < kRockRight) wentUnder = true;
    // swim up everywhere but at and under the rock, where the player lets itself sink
    hold("Jump", !(x > kRockLeft - 1.5f && x < kRockRight));
    return x > kFarBank + 1.5f && standing();
  });
  axis("Horizontal", 0);
  release("Jump");
  ASSERT_TRUE(player()) << "the player drowned";
  EXPECT_TRUE(swam) << "the river is swum";
  EXPECT_TRUE(wentUnder) << "the way across passes under the rock";
  EXPECT_LT(deepest, -2.3f - 1.9f + 0.2f) << "under the rock the whole body was below it";
  ASSERT_TRUE(out) << "the player climbs out on the far bank; it is at " << px() << ", " << position(p).y;
  EXPECT_NEAR(position(p).y, 0, 0.1f) << "standing on the far bank";
  EXPECT_GT(mostUnder, 1.0f) << "the head went under";
  EXPECT_LT(mostUnder, breath) << "and came up before the breath ran out";
}

// The river is not a trap on the near side either: a player who jumps in and turns back climbs out.
TEST_F(JungleLevelsScenario, Jungle1TheRiverCanBeLeftTheWayThePlayerCame) {
  openAt("Jungle1", 62, 0);
  axis("Horizontal", 1);
  ASSERT_TRUE(runUntil(5, [&] {
    return movement()->physicsState == ZRCharacterMovement::PHYS_STATE::PHYS_Water && px() > 68;
  }));
  axis("Horizontal", -1);
  hold("Jump");
  bool back = runUntil(10, [&] { return px() < 65 && standing(); });
  axis("Horizontal", 0);
  release("Jump");
  ASSERT_TRUE(back) << "at " << px() << ", " << position(player()).y;
  EXPECT_NEAR(position(player()).y, 0, 0.1f);
}

// The standing kinds the jungle brings in each hurt a player who stands still where the level puts it
// in their reach, with their own attack, and each is in view when it does.
struct Meeting {
  const char* scene;
  const char* enemy;  // the enemy's object in the scene
  float x, y;         // where the player stands
  const char* hurtBy; // the name of what hurts (a projectile, or the shooter of a bullet)
};

class JungleEnemyScenario : public JungleLevelsScenario, public ::testing::WithParamInterface<Meeting> {};

TEST_P(JungleEnemyScenario, HurtsAPlayerStandingInItsReach) {
  const Meeting& m = GetParam();
  openAt(m.scene, m.x, m.y);
  engine::Ref<engine::GameObject> enemy = find(m.enemy);
  ASSERT_TRUE(enemy);
  Hits hits;
  auto c = recordHits(hits);
  const float full = hitpoints(player());
  bool seenWhenHurt = false;
  bool hurt = runUntil(10, [&] {
    if (!hits.by(m.hurtBy)) return false;
    seenWhenHurt = enemy && inView(enemy.get());
    return true;
  });
  EXPECT_TRUE(hurt) << "hits taken: " << hits.list();
  EXPECT_LT(hitpoints(player()), full);
  EXPECT_TRUE(seenWhenHurt) << "the " << m.enemy << " is on screen when it hurts";
}

INSTANTIATE_TEST_SUITE_P(
    Jungle, JungleEnemyScenario,
    ::testing::Values(Meeting{"Jungle1", "Fireman2", 124, 1.5f, "EnemyFireball"},
                      Meeting{"Jungle1", "Grenademan1", 57.5f, 5, "EnemyGrenade"},
                      Meeting{"Jungle2", "Sniperman1", 52, 2, "SniperBullet"},
                      Meeting{"Jungle2", "Fatman1", 70, 2, "Fatman1"},
                      Meeting{"Jungle2", "Shieldman1", 24, 0, "Shieldman1"}),
    [](const ::testing::TestParamInfo<Meeting>& i) { return std::string(i.param.scene) + "_" + i.param.enemy; });

// The hut of Jungle2's camp sends out a knife man every twenty seconds, five in all, each coming out at
// the hut.
TEST_F(JungleLevelsScenario, Jungle2TheHutSendsOutItsKnifeMenOneByOne) {
  open("Jungle2");
  engine::GameObject* hut = find("Hut");
  ASSERT_NE(hut, nullptr);
  const glm::vec2 door = position(hut);
  // the knife men that came out of the hut, as they were when first there
  std::vector<engine::Ref<engine::GameObject>> known;
  std::vector<double> cameAt;
  runUntil(110, [&] {
    for (engine::GameObject* o : eng().findGameObjectsWithTag("Enemy")) {
      if (o->name() != "Knifeman(Clone)") continue;
      if (std::any_of(known.begin(), known.end(), [&](auto& k) { return k.get() == o; })) continue;
      known.emplace_back(o);
      cameAt.push_back(now());
      EXPECT_NEAR(position(o).x, door.x, 0.2f) << "it comes out at the hut";
      EXPECT_NEAR(position(o).y, door.y, 0.2f);
    }
    return false;
  });
  ASSERT_EQ(cameAt.size(), 5u) << "five knife men in all";
  EXPECT_NEAR(cameAt[0], 20.0, 0.2) << "the first twenty seconds in";
  for (size_t i = 1; i < cameAt.size(); ++i) EXPECT_NEAR(cameAt[i] - cameAt[i - 1], 20.0, 0.1) << i;
}

// A player waiting in the camp sees the hut's first knife man come out; it comes out facing the player,
// goes for it and stabs.
TEST_F(JungleLevelsScenario, Jungle2AKnifeManFromTheHutComesOutInViewAndStabsAPlayerInTheCamp) {
  openAt("Jungle2", 117, 0);
  Hits hits;
  auto c = recordHits(hits);
  engine::Ref<engine::GameObject> knifeMan;
  ASSERT_TRUE(runUntil(21, [&] {
    for (engine::GameObject* o : eng().findGameObjectsWithTag("Enemy"))
      if (o->name() == "Knifeman(Clone)") knifeMan = o;
    return bool(knifeMan);
  })) << "a knife man comes out of the hut";
  EXPECT_TRUE(inView(knifeMan.get())) << "where the player sees it";
  const size_t before = hits.sources.size();
  bool stabbed = runUntil(30, [&] {
    for (size_t i = before; i < hits.sources.size(); ++i)
      if (hits.shooters[i] == "Knifeman(Clone)" || hits.sources[i].find("Knife") != std::string::npos) return true;
    return false;
  });
  EXPECT_TRUE(stabbed) << "hits taken: " << hits.list();
}

// Jungle1 from the world map: a scripted player plays it through, along the trail, up to the tree
// house, across the river and up to the canopy walk, shooting what stands in its way; freeing the fourth
// hostage completes the level, whose stars are saved, and Jungle2 opens.
TEST_F(JungleLevelsScenario, Jungle1FromTheMapAScriptedPlayerFreesAllFourHostagesWhichCompletesTheLevel) {
  playFromTheMap("Jungle1", {"Desert1", "Desert2", "Desert3", "Desert4"}, kFairSeed);
  engine::Ref<LevelInfo> record = ZRGameHandler::instance->currentLevel;
  EXPECT_EQ(record->hostages, 4) << "the record counted the level's hostages";
  int completed = 0, stars = -1;
  auto c = ZRGameHandler::instance->onLevelCompleted.connect([&] {
    ++completed;
    if (record) stars = record->currentStars();
  });
  std::vector<std::string> unseen;
  auto u = recordUnseenShooters(unseen);
  ASSERT_TRUE(fightThroughTo(49, 180)) << "the trail, to the ladder; at " << (player() ? px() : 0);
  ASSERT_TRUE(climb(50, 5)) << "up to the tree house";
  ASSERT_TRUE(fightThroughTo(63.5f, 90)) << "over the tree house; at " << px();
  ASSERT_TRUE(walkTo(65.5f, 4)) << "down to the river bank";
  ASSERT_TRUE(swimAcross(73, 78, 86)) << "across the river; at " << (player() ? px() : 0);
  ASSERT_TRUE(fightThroughTo(135, 180)) << "along the far bank and up the rise; at " << (player() ? px() : 0);
  ASSERT_TRUE(climb(136, 6.5f)) << "up to the canopy";
  EXPECT_EQ(stats().hostagesFreed, 3);
  EXPECT_EQ(completed, 0);
  ASSERT_TRUE(fightThroughTo(158, 90, [&] { return stats().hostagesFreed >= 4; })) << "along the canopy; at " << (player() ? px() : 0);
  ASSERT_TRUE(runUntil(5, [&] { return stats().hostagesFreed >= 4; })) << "freed " << stats().hostagesFreed;
  EXPECT_TRUE(unseen.empty()) << "shot by enemies off screen: " << ::testing::PrintToString(unseen);
  completesAndOpens(completed, stars, "River Camp", "Jungle2");
}

// Jungle2 from the world map: a scripted player plays it through, the trail, the ridge, the camp with its
// hut, the lookout and the last stretch; destroying the seventh crate completes the level.
TEST_F(JungleLevelsScenario, Jungle2FromTheMapAScriptedPlayerDestroysAllSevenCratesWhichCompletesTheLevel) {
  playFromTheMap("Jungle2", {"Desert1", "Desert2", "Desert3", "Desert4", "Jungle1"}, kFairSeed);
  engine::Ref<LevelInfo> record = ZRGameHandler::instance->currentLevel;
  EXPECT_EQ(record->crates, 7) << "the record counted the level's crates";
  int completed = 0, stars = -1;
  auto c = ZRGameHandler::instance->onLevelCompleted.connect([&] {
    ++completed;
    if (record) stars = record->currentStars();
  });
  std::vector<std::string> unseen;
  auto u = recordUnseenShooters(unseen);
  ASSERT_TRUE(fightThroughTo(99, 240)) << "the trail and the ridge; at " << (player() ? px() : 0);
  ASSERT_TRUE(fightThroughTo(159, 240)) << "the camp; at " << (player() ? px() : 0);
  ASSERT_TRUE(climb(160, 4)) << "up to the lookout";
  ASSERT_TRUE(fightThroughTo(177.5f, 90)) << "along the lookout; at " << (player() ? px() : 0);
  EXPECT_EQ(completed, 0);
  ASSERT_TRUE(fightThroughTo(198, 120, [&] { return stats().cratesDestroyed >= 7; })) << "the last stretch; at " << (player() ? px() : 0);
  ASSERT_TRUE(runUntil(3, [&] { return stats().cratesDestroyed >= 7; })) << "destroyed " << stats().cratesDestroyed;
  EXPECT_TRUE(unseen.empty()) << "shot by enemies off screen: " << ::testing::PrintToString(unseen);
  completesAndOpens(completed, stars, "Supply Camp", "Jungle3");
}

}  // namespace
