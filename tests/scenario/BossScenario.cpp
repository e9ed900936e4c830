// The two boss fights in the Playground's arenas, played with the rack's weapons: each boss wakes when
// the player comes within reach and not before, runs its phases, hurts a player who stands in its line
// of fire, falls idle when the player leaves and goes on when the player comes back; the boss bar shows
// the boss's name, shrinks with every hit and goes at the boss's death; the music changes for the fight.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Scenario.h"
#include "combat/Death.h"
#include "combat/Weapon.h"
#include "enemies/BossHPBar.h"
#include "enemies/BossMegagunMan.h"
#include "enemies/BossMegarocketman.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ZRGameHandler.h"
#include "player/ZRCharacterMovement.h"
#include "stats/Statistik.h"

namespace {

constexpr float kRackX = 61;        // the weapon rack, where its button puts the player
constexpr float kPastStands = 66.5f;  // just past the shooting range
constexpr float kOutOfReach = 68.5f;  // 11.5 units in front of the Megagun Man, who wakes within 11
constexpr float kInFront = 71;        // 9 units in front of him, in the line of his gun
constexpr float kBossRackX = 93;      // the second rack, 12 units in front of the Megarocket Man
constexpr int kSpecialWeapon = 12;  // presses of the rack to the strongest of its list

class BossScenario : public Scenario {
 protected:
  // The Playground with the player at the weapon rack holding the rack's `presses`-th weapon.
  void openAtRack(uint64_t seed, int presses = 1, const std::string& button = "WeaponRack") {
    open("Playground", seed);
    run(0.5);
    for (int i = 0; i < presses; ++i) {
      hold(button);
      frames(1);
      release(button);
      frames(1);
    }
    run(1.0);  // the weapon's equip time
  }

  engine::GameObject* megagun() { return find("MegagunMan"); }
  engine::GameObject* megarocket() { return find("MegarocketRig/Megarocketman"); }

  int count(const std::string& name) {
    int n = 0;
    for (engine::GameObject* o : eng().allObjects())
      if (o->name().rfind(name, 0) == 0) ++n;
    return n;
  }
};

// ---- Megagun Man ----

TEST_F(BossScenario, MegagunManSleepsWhileThePlayerIsAtTheRackAndWakesWhenItComesNear) {
  openAtRack(1);
  engine::Ref<engine::GameObject> boss = megagun();
  ASSERT_TRUE(boss);
  auto* b = get<BossMegagunMan>(boss.get());
  ASSERT_NE(b, nullptr);
  const std::string levelMusic = music();
  const float full = hitpoints(player());
  // at the rack and just out of reach: asleep for a long time
  auto asleep = [&] {
    EXPECT_FALSE(b->currentlyOn) << "player at " << position(player()).x << ", " << position(player()).y;
    EXPECT_FALSE(barShown());
  };
  runUntil(5, [&] { return asleep(), false; });
  ASSERT_TRUE(walkTo(kPastStands, 6, asleep));
  ASSERT_TRUE(walkTo(kOutOfReach, 6, asleep));
  runUntil(10, [&] { return asleep(), false; });
  EXPECT_EQ(count("MegagunBullet"), 0);
  EXPECT_EQ(hitpoints(player()), full);
  EXPECT_EQ(music(), levelMusic);
  // a step closer: within 11 units it wakes, shows its bar and its name, and the music changes
  ASSERT_TRUE(walkTo(kOutOfReach + 1));
  EXPECT_TRUE(b->currentlyOn);
  EXPECT_TRUE(barShown());
  EXPECT_EQ(barName(), "Megagun Man");
  EXPECT_TRUE(fightMusic()) << music();
  EXPECT_NEAR(barWidth(), bar()->width, 1e-3f) << "a full bar";
}

TEST_F(BossScenario, MegagunManWarnsThenSpraysThenThrowsAndHurtsAPlayerStandingInFront) {
  openAtRack(2);
  engine::Ref<engine::GameObject> boss = megagun();
  auto* b = get<BossMegagunMan>(boss.get());
  auto* sprite = get<engine::SpriteRenderer>(boss.get());
  ASSERT_TRUE(b && sprite);
  double woke = -1;
  ASSERT_TRUE(walkTo(kInFront, 6, [&] {
    if (woke < 0 && b->currentlyOn) woke = now();
  }));
  ASSERT_TRUE(b->currentlyOn);
  const float full = hitpoints(player());
  double firstRed = -1, firstBullet = -1, firstBomb = -1, firstHurt = -1;
  bool shookCamera = false;
  engine::Camera* cam = eng().mainCamera();
  glm::vec3 camBefore = cam->transform().position();
  runUntil(60, [&] {
    double t = now() - woke;
    if (firstRed < 0 && sprite->color.g < 0.5f) firstRed = t;
    if (firstBullet < 0 && count("MegagunBullet") > 0) firstBullet = t;
    if (firstBomb < 0 && count("MegagunBomb") > 0) firstBomb = t;
    if (firstHurt < 0 && hitpoints(player()) < full) firstHurt = t;
    glm::vec3 c = cam->transform().position();
    if (count("MegagunBullet") > 0 && glm::length(c - camBefore) > 1e-3f) shookCamera = true;
    camBefore = c;
    return firstRed >= 0 && firstBullet >= 0 && firstBomb >= 0 && firstHurt >= 0 && shookCamera;
  });
  EXPECT_NEAR(firstRed, 2.0, 0.1) << "the warning flash comes 2 s after the wake-up";
  EXPECT_GE(firstBullet - firstRed, 1.4) << "the spray comes at least 1.4 s after the warning starts";
  EXPECT_LT(firstBullet - firstRed, 1.7);
  EXPECT_GT(firstBomb, 0) << "the throwing phase comes within a minute";
  EXPECT_GT(firstHurt, 0) << "a player standing in front is hurt";
  EXPECT_TRUE(shookCamera) << "the camera shakes with the spray";
  EXPECT_TRUE(player() && hitpoints(player()) < full);
}

TEST_F(BossScenario, MegagunManFallsIdleWhenThePlayerLeavesAndStartsAfreshOnItsReturn) {
  openAtRack(3);
  engine::Ref<engine::GameObject> boss = megagun();
  auto* b = get<BossMegagunMan>(boss.get());
  auto* sprite = get<engine::SpriteRenderer>(boss.get());
  ASSERT_TRUE(b && sprite);
  const std::string levelMusic = music();
  ASSERT_TRUE(walkTo(kInFront));
  ASSERT_TRUE(b->currentlyOn);
  run(0.5);
  // back out of reach before the first warning: the fight stops, the bar and the fight music go
  ASSERT_TRUE(walkTo(kOutOfReach));
  EXPECT_FALSE(b->currentlyOn);
  EXPECT_FALSE(barShown());
  EXPECT_EQ(music(), levelMusic);
  runUntil(12, [&] {
    EXPECT_GT(sprite->color.g, 0.5f) << "no warning while the player is away";
    EXPECT_EQ(b->phase(), 0);
    return false;
  });
  EXPECT_EQ(count("MegagunBullet"), 0);
  EXPECT_EQ(count("MegagunBomb"), 0);
  // back in: the fight resumes with fresh timers, the first warning 2 s after this wake-up
  double woke = -1;
  ASSERT_TRUE(walkTo(kInFront, 6, [&] {
    if (woke < 0 && b->currentlyOn) woke = now();
  }));
  ASSERT_TRUE(b->currentlyOn);
  EXPECT_TRUE(barShown());
  EXPECT_TRUE(fightMusic());
  ASSERT_TRUE(runUntil(5, [&] { return sprite->color.g < 0.5f; }));
  EXPECT_NEAR(now() - woke, 2.0, 0.1) << "the first warning comes 2 s after this wake-up";
  ASSERT_TRUE(runUntil(3, [&] { return count("MegagunBullet") > 0; }));
}

// A scripted player kills the Megagun Man with the rack's strongest weapon: it fires from 9 units off
// and steps back out of reach whenever the warning flashes, so the spray finds nobody; every hit shrinks
// the bar and flashes it, and the bar goes with the boss.
TEST_F(BossScenario, APlayerWhoStepsBackAtEveryWarningKillsMegagunManAndTheBarGoesWithIt) {
  openAtRack(4, kSpecialWeapon);
  engine::Ref<engine::GameObject> boss = megagun();
  auto* sprite = get<engine::SpriteRenderer>(boss.get());
  auto* hp = get<Hitpoints>(boss.get());
  ASSERT_TRUE(sprite && hp);
  ZRGameHandler* h = ZRGameHandler::instance;
  ASSERT_NE(h, nullptr);
  const int killedBefore = h->statistikObject->bossesKilled;
  int hits = 0, seen = 0, flashed = 0, dropped = 0;
  float lastWidth = 0;
  engine::ScopedConnection watch = hp->HitEvent.connect([&](Hitpoints*, const HitpointsEventArgs&) { ++hits; });
  bool dead = false, warned = false;
  auto watchFight = [&] {
    if (!boss) {
      dead = true;
      return;
    }
    if (sprite->color.g < 0.5f) warned = true;
    if (hits > seen) {
      // every hit shows: the bar is shorter and, unless it was the last, white for a moment
      seen = hits;
      if (barWidth() < lastWidth) ++dropped;
      engine::Image* fill = bar() ? bar()->img.get() : nullptr;
      if (fill && fill->color.g > 0.9f) ++flashed;
    }
    lastWidth = barWidth();
  };
  ASSERT_TRUE(walkTo(kOutOfReach, 6, watchFight));
  for (int round = 0; round < 12 && !dead; ++round) {
    warned = false;
    // an empty gun goes back to the rack for the next weapon of its list
    auto* controller = get<ZRCharacterController>(player());
    if (Weapon* w = controller ? controller->CurrentWeapon() : nullptr; w && !w->hasAmmo()) {
      tap("WeaponRack", 0.05);
      run(1.0);
    }
    ASSERT_TRUE(walkTo(kInFront, 6, watchFight));
    face(true);
    ASSERT_TRUE(barShown());
    EXPECT_EQ(barName(), "Megagun Man");
    hold("Fire1");
    runUntil(8, [&] { return watchFight(), dead || warned; });
    release("Fire1");
    if (dead) break;
    ASSERT_TRUE(walkTo(kOutOfReach, 2, watchFight)) << "out of reach before the spray";
    EXPECT_FALSE(barShown());
  }
  ASSERT_TRUE(dead) << "the boss has " << (boss ? hitpoints(boss.get()) : 0) << " left";
  frames(1);
  EXPECT_GT(hits, 10);
  EXPECT_GE(dropped, hits - 1) << "the bar drops with every hit before the killing one, which takes the boss away";
  EXPECT_GE(flashed, hits - 1) << "and flashes on all but the killing one";
  EXPECT_FALSE(barShown()) << "the bar goes with the boss";
  EXPECT_EQ(h->statistikObject->bossesKilled, killedBefore + 1);
  EXPECT_FALSE(fightMusic());
  EXPECT_GT(hitpoints(player()), 3) << "the spray found nobody";
}

// ---- Megarocket Man ----

constexpr int kInfiniteBlaster = 11;  // presses of a rack to its blaster of endless ammunition

TEST_F(BossScenario, MegarocketManShowsItsBarAndFiresOnlyAtAPlayerWithinReach) {
  openAtRack(5);
  engine::Ref<engine::GameObject> boss = megarocket();
  ASSERT_TRUE(boss);
  const std::string levelMusic = music();
  // at the rack, far off: no bar, no rockets
  runUntil(10, [&] {
    EXPECT_FALSE(barShown());
    EXPECT_EQ(count("MegarocketRocket"), 0);
    return false;
  });
  EXPECT_EQ(music(), levelMusic);
  // the second rack puts the player 12 units in front of it: the bar comes up with its name, the
  // music changes, and rockets rain on a player who stands still
  tap("BossRack", 0.05);
  frames(2);
  EXPECT_TRUE(barShown());
  EXPECT_EQ(barName(), "Megarocketman");
  EXPECT_TRUE(fightMusic());
  const float full = hitpoints(player());
  EXPECT_TRUE(runUntil(2, [&] { return count("MegarocketRocket") > 0; }));
  EXPECT_TRUE(runUntil(15, [&] { return !player() || hitpoints(player()) < full; })) << "a standing player is hurt";
}

TEST_F(BossScenario, MegarocketManHoldsItsFireWhileThePlayerIsAwayAndResumesOnItsReturn) {
  openAtRack(6, 1, "BossRack");
  ASSERT_TRUE(barShown());
  ASSERT_TRUE(runUntil(2, [&] { return count("MegarocketRocket") > 0; }));
  // four steps back, out of its 15 units: the rockets in the air burst and no more come
  ASSERT_TRUE(walkTo(kBossRackX - 4));
  run(3);
  runUntil(6, [&] {
    EXPECT_EQ(count("MegarocketRocket"), 0);
    return false;
  });
  EXPECT_TRUE(barShown()) << "the bar stays while the player is within 25 units";
  // at the first rack, far off, the bar and the fight music go
  tap("WeaponRack", 0.05);
  frames(2);
  EXPECT_FALSE(barShown());
  EXPECT_FALSE(fightMusic());
  // back in front of it: bar, music and rockets again
  tap("BossRack", 0.05);
  frames(2);
  EXPECT_TRUE(barShown());
  EXPECT_EQ(barName(), "Megarocketman");
  EXPECT_TRUE(fightMusic());
  EXPECT_TRUE(runUntil(2, [&] { return count("MegarocketRocket") > 0; }));
}

TEST_F(BossScenario, ThePlayerWhoWalksIntoMegarocketManIsThrownBackAndStunned) {
  openAtRack(7, 1, "BossRack");
  engine::Ref<engine::GameObject> boss = megarocket();
  ASSERT_TRUE(boss);
  auto* rb = get<engine::Rigidbody2D>(player());
  auto* mv = get<ZRCharacterMovement>(player());
  ASSERT_TRUE(rb && mv);
  axis("Horizontal", 1);
  bool thrown = runUntil(4, [&] { return rb->velocity().x < -10; });
  axis("Horizontal", 0);
  ASSERT_TRUE(thrown) << "running right into it, the player is thrown back left";
  EXPECT_GT(rb->velocity().y, 5);
  EXPECT_GT(mv->stunTimer, 0.5f);
  const float at = px();
  run(0.5);
  EXPECT_LT(px(), at - 2) << "thrown well clear";
  EXPECT_LT(px(), position(boss.get()).x);
}

// A scripted player fights the Megarocket Man through all its stages with the rack's blaster of endless
// ammunition: it shoots the boss on the ground until it takes off, walks on under the first chase until
// the boss lands again in front of its wall, shoots it until it breaks the wall, runs the length of the
// arena under the second chase and shoots it from the far end whenever it comes down in its final stage.
TEST_F(BossScenario, APlayerFightsMegarocketManThroughEveryStageAndKillsIt) {
  openAtRack(8, kInfiniteBlaster, "BossRack");
  engine::Ref<engine::GameObject> boss = megarocket();
  engine::Ref<engine::GameObject> rig = find("MegarocketRig");
  auto* b = get<BossMegarocketman>(boss.get());
  auto* hp = get<Hitpoints>(boss.get());
  ASSERT_TRUE(b && hp && rig);
  ZRGameHandler* h = ZRGameHandler::instance;
  const int killedBefore = h->statistikObject->bossesKilled;
  int hits = 0, seen = 0, dropped = 0;
  float lastWidth = barWidth();
  engine::ScopedConnection watch = hp->HitEvent.connect([&](Hitpoints*, const HitpointsEventArgs&) { ++hits; });
  auto watchBar = [&] {
    if (!boss) return;
    if (hits > seen) {
      seen = hits;
      if (barWidth() < lastWidth) ++dropped;
    }
    lastWidth = barWidth();
  };
  auto fireUntil = [&](double seconds, const std::function<bool()>& done) {
    hold("Fire1");
    bool ok = runUntil(seconds, [&] { return watchBar(), done(); });
    release("Fire1");
    return ok;
  };
  // the ground stage: shot down to its take-off from 7 units off, in reach of the blaster
  ASSERT_TRUE(walkTo(98));
  face(true);
  ASSERT_TRUE(fireUntil(30, [&] { return b->phase >= 2; })) << "it takes off at " << b->groundStageEnd << "; it has " << hp->hitpoints << ", the player " << (player() ? hitpoints(player()) : -1) << " at " << (player() ? px() : 0) << " hits " << hits;
  EXPECT_LE(hp->hitpoints, b->groundStageEnd);
  EXPECT_TRUE(hp->invincible) << "invincible in the air";
  // the first chase: it rises, follows the player and drops bombs; the player walks on under it
  const float airborneHp = hp->hitpoints;
  ASSERT_TRUE(runUntil(5, [&] { return rig->transform().position().y > 11; }));
  bool bombs = false;
  ASSERT_TRUE(walkTo(113, 10, [&] { bombs = bombs || count("MegarocketBomb") > 0; }));
  ASSERT_TRUE(runUntil(10, [&] {
    bombs = bombs || count("MegarocketBomb") > 0;
    return b->phase >= 3;
  })) << "the chase ends past x 107";
  EXPECT_TRUE(bombs) << "it bombs the player on the way";
  EXPECT_EQ(hp->hitpoints, airborneHp);
  // it lands in front of its wall, vulnerable again, and waits
  ASSERT_TRUE(runUntil(8, [&] { return !hp->invincible && std::fabs(position(boss.get()).y - 3) < 0.1f; }));
  EXPECT_NEAR(position(boss.get()).x, 116, 0.5f);
  ASSERT_TRUE(find("ReinforcedWall"));
  face(true);
  ASSERT_TRUE(fireUntil(30, [&] { return !find("ReinforcedWall"); })) << "it breaks its wall at " << b->waitingStageEnd;
  EXPECT_LE(hp->hitpoints, b->waitingStageEnd);
  EXPECT_TRUE(hp->invincible);
  // the second chase: the player runs the length of the arena to its far end
  ASSERT_TRUE(walkTo(247, 40));
  ASSERT_TRUE(runUntil(15, [&] { return b->phase >= 4; })) << "the chase ends past x 230";
  // the final stage: it comes down with 60 hitpoints and bombs the arena from above between landings
  ASSERT_TRUE(runUntil(8, [&] { return std::fabs(position(boss.get()).y - 3) < 0.1f; }));
  EXPECT_FLOAT_EQ(hp->hitpoints, b->finalStageHitpoints);
  face(false);
  std::set<uint64_t> bombsSeen;  // by serial: a copy handed out again is a bomb of its own
  bool dead = fireUntil(120, [&] {
    for (engine::GameObject* o : eng().allObjects())
      if (o->name().rfind("MegarocketBomb", 0) == 0) bombsSeen.insert(o->serial());
    return !boss;
  });
  ASSERT_TRUE(dead) << "the boss has " << (boss ? hp->hitpoints : 0) << " left, the player "
                    << (player() ? hitpoints(player()) : 0);
  frames(1);
  EXPECT_GE(bombsSeen.size(), 6u) << "the final stage drops bomb carpets";
  EXPECT_GT(hits, 20);
  EXPECT_GE(dropped, hits - 1) << "the bar drops with every hit";
  EXPECT_FALSE(barShown()) << "the bar goes with the boss";
  EXPECT_EQ(h->statistikObject->bossesKilled, killedBefore + 1);
  EXPECT_FALSE(fightMusic());
  EXPECT_TRUE(player() && hitpoints(player()) > 0);
}

}  // namespace
