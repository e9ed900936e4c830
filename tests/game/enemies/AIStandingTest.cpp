/*
 * Sets up enemies that hold their place near a player and checks when they notice it, how they
 * turn and what they launch. A test fills the enemy through standing(), adds the fields of its own
 * type, activates the object and runs a frame before it calls checkSeesPlayer(); the fat man's
 * tests let the frames do the work instead. Results are read from the world: a launched template
 * is found as a clone named "X(Clone)", and its velocity shows the aim.
 */
#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "enemies/AIStandingFatman.h"
#include "enemies/AIStandingRocketman.h"
#include "enemies/AIStandingSniperman.h"
#include "enemies/AiCrateman.h"

namespace {

class AIStandingTest : public EnemyTest {
 protected:
  // Gravity is off, so a velocity read some time after the launch is still the one the enemy gave.
  // The crate test relies on this to tell a downward throw from a fall.
  engine::TemplateRef projectile(const std::string& name) {
    return templateOf(name, [](engine::GameObject* o) {
      auto* rb = o->addComponent<engine::Rigidbody2D>();
      rb->gravityScale = 0;
      o->addComponent<engine::CircleCollider2D>();
    });
  }
  template <class T>
  T* standing(glm::vec2 pos, bool turnToPlayer) {
    auto* o = enemyShell(pos);
    auto* s = o->addComponent<T>();
    s->maxDistanceToPlayer = 10;
    s->minDistanceToPlayer = 1;
    s->relativeEyePosition = {0.3f, 1, 0};
    // The player is left out of the mask, so a hit on the sight line means an obstacle and blocks
    // the view.
    s->rayCastLayers = mask({"StaticCollision"});
    s->rayCastCheckIntervall = 0;  // the tests call the checks themselves
    s->turnToPlayer = turnToPlayer;
    s->exclamationMark = templateOf("Mark");
    return s;
  }
  glm::vec2 velocityOf(engine::GameObject* o) { return o->getComponent<engine::Rigidbody2D>()->velocity(); }
};

TEST_F(AIStandingTest, ARocketManSeesAPlayerBehindItAndTurnsOnlyWhenToldTo) {
  struct Case {
    bool turnToPlayer;
    float scaleAfter;
    float spawnX;  // eye 0.3 ahead, spawn offset 0.5 further ahead, on the side it faces
  };
  for (const Case& c : {Case{true, -1, -0.8f}, Case{false, 1, 0.8f}}) {
    SCOPED_TRACE(c.turnToPlayer);
    reset();
    player({-5, 0});
    auto* r = standing<AIStandingRocketman>({0, 0}, c.turnToPlayer);
    r->rocketToShoot = projectile("Rocket");
    r->rocketSpawnOffset = {0.5f, 0, 0};
    r->gameObject()->setActive(true);
    frames(1);
    r->checkSeesPlayer();
    EXPECT_FLOAT_EQ(r->transform().localScale().x, c.scaleAfter);
    auto rockets = named("Rocket(Clone)");
    ASSERT_EQ(rockets.size(), 1u);
    EXPECT_NEAR(rockets[0]->transform().position().x, c.spawnX, 1e-4);
    glm::vec2 v = velocityOf(rockets[0]);
    // Both cases expect the same leftward velocity: the aim follows the player at -5, even when
    // the rocket leaves from the right side at 0.8.
    EXPECT_NEAR(v.x, -5.5f, 1e-3);
    EXPECT_NEAR(v.y, 6.5f, 1e-3);
    EXPECT_EQ(named("Mark(Clone)").size(), 1u);
  }
}

TEST_F(AIStandingTest, TheDistanceBandAndAnyHitOnTheSightLineDecide) {
  struct Case {
    const char* what;
    glm::vec2 playerAt;
    bool wall;
    bool seen;
  };
  const Case cases[] = {
      {"exactly at the farthest distance", {-10, 0}, false, true},
      {"just beyond it", {-10.01f, 0}, false, false},
      {"nearer than the nearest distance", {-0.9f, 0}, false, false},
      {"behind a wall across the sight line", {-5, 0}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    player(c.playerAt);
    if (c.wall) wall({-2.5f, 0.2f}, {0.2f, 2});  // crosses the line at eye height (1)
    auto* r = standing<AIStandingRocketman>({0, 0}, false);
    r->rocketToShoot = projectile("Rocket");
    r->gameObject()->setActive(true);
    frames(1);
    r->checkSeesPlayer();
    EXPECT_EQ(named("Rocket(Clone)").size(), c.seen ? 1u : 0u);
  }
}

TEST_F(AIStandingTest, ASniperTurnsToAPlayerBehindItButFiresOnlyInsideItsCone) {
  // Behind and steeply above: even turned, the aim is outside the cone.
  engine::GameObject* p = player({-3, 6});
  auto* s = standing<AIStandingSniperman>({0, 0}, true);
  s->bulletToShoot = projectile("SniperBullet");
  s->richtigesExclamationMark = templateOf("SniperMark");
  engine::GameObject* anchor = eng->createObject("Anchor", s->gameObject());
  // Once the sniper has turned left, the anchor sits at (-0.2, 1). The first player is then 2.8
  // across and 5 up from it, about 61 degrees, while the later position (-6, 0) is 5.8 across and
  // 1 down, about 10 degrees.
  anchor->transform().setLocalPosition({0.2f, 1, 0});
  engine::GameObject* front = eng->createObject("Front", anchor);
  front->transform().setLocalPosition({0.6f, 0, 0});
  s->weaponAnchor = anchor;
  s->weaponFront = front;
  s->gameObject()->setActive(true);
  frames(1);
  s->checkSeesPlayer();
  EXPECT_NEAR(s->transform().eulerAngles().y, 180, 1e-3);
  EXPECT_TRUE(named("SniperMark(Clone)").empty());
  // Longer than the 0.42 s within which the later shot arrives, so a bullet that was merely
  // delayed would show up here.
  seconds(0.5f);
  EXPECT_TRUE(named("SniperBullet(Clone)").empty());

  p->transform().setPosition({-6, 0, 0});
  frames(1);
  s->checkSeesPlayer();
  EXPECT_EQ(named("SniperMark(Clone)").size(), 1u);
  EXPECT_TRUE(named("SniperBullet(Clone)").empty());  // fired a moment after the warning
  seconds(0.42f);
  auto bullets = named("SniperBullet(Clone)");
  ASSERT_EQ(bullets.size(), 1u);
  EXPECT_EQ(bullets[0]->layer(), layer("BulletEnemy"));
  glm::vec2 v = velocityOf(bullets[0]);
  EXPECT_NEAR(glm::length(v), AIStandingSniperman::BULLET_SPEED, 1e-2);
  EXPECT_LT(v.x, 0);
}

TEST_F(AIStandingTest, ACrateManThrowsDownwardAtAPlayerOnItsLeft) {
  player({-5, 0});
  auto* c = standing<AiCrateman>({0, 0}, true);
  c->crateToThrow = projectile("ThrownCrate");
  c->gameObject()->setActive(true);
  frames(1);
  c->checkSeesPlayer();
  EXPECT_TRUE(named("ThrownCrate(Clone)").empty());  // the wind-up comes first
  seconds(0.42f);
  auto crates = named("ThrownCrate(Clone)");
  ASSERT_EQ(crates.size(), 1u);
  glm::vec2 v = velocityOf(crates[0]);
  EXPECT_LT(v.x, 0);
  EXPECT_LT(v.y, 0);
}

TEST_F(AIStandingTest, AFatManOutOfReachTurnsEveryOnePointSevenSeconds) {
  player({-30, 0});
  auto* f = standing<AIStandingFatman>({0, 0}, false);
  f->shootInterval = 0.2f;
  f->shootTime = 1;
  f->gameObject()->setActive(true);
  frames(1);
  std::vector<float> flips;
  float facing = f->transform().right().x;
  for (int i = 0; i < 260; ++i) {
    frames(1);
    if (f->transform().right().x != facing) {
      facing = f->transform().right().x;
      flips.push_back(engine::Time::time());
    }
  }
  ASSERT_GE(flips.size(), 2u);
  // The gap between two turns is compared, not their times from the start, so a delay before the
  // first turn does not matter.
  EXPECT_NEAR(flips[1] - flips[0], 1.7f, 0.05f);
  EXPECT_FLOAT_EQ(f->transform().localScale().x, 1) << "it turns about its vertical axis, it is not mirrored";
}

TEST_F(AIStandingTest, AFatManWithoutAnIntervalStopsInsteadOfHanging) {
  player({-30, 0});
  auto* f = standing<AIStandingFatman>({0, 0}, false);
  f->shootInterval = 0;
  f->shootTime = 1;
  f->gameObject()->setActive(true);
  frames(3);  // returns: the volley loop would never use up its time otherwise
  // Getting here is the real result; a volley without end would hang the run rather than fail an
  // expectation.
  EXPECT_FLOAT_EQ(f->transform().localScale().x, 1);
}

}  // namespace
