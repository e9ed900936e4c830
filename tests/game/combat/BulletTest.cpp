/*
 * Sends bullets and a homing missile through a simulated scene and checks who was hurt, by how
 * much, and where or when the shot ended. The fixture's helpers hand back shots that are already
 * set up; tests adjust their fields and then step frames, so flight and contacts come from the
 * engine and not from direct calls. A shot may vanish during a step, so its object is watched
 * through a Ref that turns false, while the raw Bullet pointer is good only as long as the object
 * lives.
 */
#include <gtest/gtest.h>

#include "ShotsFixture.h"
#include "combat/Missile.h"

namespace {

using engine::GameObject;
using engine::Ref;

// At 30 units per second the bullet needs about 10 frames to reach the right wall's face at x =
// 4.9 and about 20 more for the 9.8 units back to the left wall, so 60 frames leave ample room.
TEST_F(ShotsTest, ABouncingBulletFliesStraightBackAndIsSpentAtTheNextWall) {
  wall("Right", {5, 0}, {0.2f, 10});
  wall("Left", {-5, 0}, {0.2f, 10});
  Bullet* b = bullet({0, 0}, {30, 10}, 1);
  b->timesToBounce = 1;
  Ref<GameObject> shot(b->gameObject());
  float lowestX = 0;
  glm::vec2 backVelocity{0};
  glm::vec3 lastSeen{0};
  for (int i = 0; i < 60 && shot; ++i) {
    advance(1, 1.0f / 60);
    // The step just taken may have removed the bullet, and b would then point at a dead component.
    if (!shot) break;
    lastSeen = shot->transform().position();
    lowestX = std::min(lowestX, lastSeen.x);
    // Stored only while the bullet flies left, so what remains after the loop is the velocity it
    // had after the bounce.
    if (b->rb2d->velocity().x < 0) backVelocity = b->rb2d->velocity();
  }
  EXPECT_FALSE(shot);
  EXPECT_FLOAT_EQ(backVelocity.x, -30);  // straight back: both components turned
  EXPECT_FLOAT_EQ(backVelocity.y, -10);
  // it ended at the left wall's face (x = -4.9), seen last within one frame's flight of it: not let
  // through, not bounced again, not ended somewhere on the way
  EXPECT_GT(lowestX, -4.9f);
  // One frame's flight is 30 / 60 = 0.5 and 0.05 is slack, so the last sighting must lie left of
  // -4.35.
  EXPECT_LT(lastSeen.x, -4.9f + 30.0f / 60 + 0.05f);
}

// The enemies stand in line at x = 2, 3, 4 and 5. The count of 3 includes the enemy that stops the
// bullet: three of them drop from 10 to 8 and the fourth keeps its 10.
TEST_F(ShotsTest, APiercingBulletDamagesAsManyEnemiesAsItMayPierceAndIsSpentOnTheLast) {
  GameObject* enemies[4];
  for (int i = 0; i < 4; ++i) enemies[i] = target("Enemy", 10, {2.0f + i, 0}, "Enemy");
  Bullet* b = bullet({0, 0}, {60, 0}, 2);
  b->pierceLayers = eng.maskFromNames({"Enemy"});
  b->timesToPierce = 3;
  Ref<GameObject> shot(b->gameObject());
  advance(30, 1.0f / 60);
  EXPECT_FALSE(shot);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(hpOf(enemies[i]), 8) << i;
  EXPECT_FLOAT_EQ(hpOf(enemies[3]), 10);
}

TEST_F(ShotsTest, WithoutPiercesABulletIsSpentOnTheFirstEnemy) {
  GameObject* a = target("Enemy", 10, {2, 0}, "Enemy");
  GameObject* c = target("Enemy", 10, {3, 0}, "Enemy");
  Bullet* b = bullet({0, 0}, {60, 0}, 3);
  // The layer mask alone lets nothing through. timesToPierce keeps its default here, so the first
  // enemy takes the 3 damage and ends the flight.
  b->pierceLayers = eng.maskFromNames({"Enemy"});
  advance(30, 1.0f / 60);
  EXPECT_FLOAT_EQ(hpOf(a), 7);
  EXPECT_FLOAT_EQ(hpOf(c), 10);
}

// The boss takes the ordinary damage instead, 5000 - 4 = 4996. The lanes lie 3 units apart so that
// each bullet meets just one target.
TEST_F(ShotsTest, InstaKillKillsAnythingButABoss) {
  GameObject* enemy = target("Enemy", 5000, {2, 0}, "Enemy");
  GameObject* boss = target("Boss", 5000, {2, 3}, "Enemy");
  Ref<GameObject> enemyRef(enemy);
  bullet({0, 0}, {40, 0}, 4)->instaKill = true;
  bullet({0, 3}, {40, 0}, 4)->instaKill = true;
  advance(20, 1.0f / 60);
  EXPECT_FALSE(enemyRef);
  EXPECT_FLOAT_EQ(hpOf(boss), 4996);
  EXPECT_EQ(stats->enemiesKilled, 1);
}

TEST_F(ShotsTest, KnockBackStunsTheCharacterAndPushesItAlongTheLaunchDirection) {
  std::vector<float> stuns;
  CharacterEffects::stun = [&](ZRCharacterMovement&, float s) { stuns.push_back(s); };
  GameObject* enemy = target("Enemy", 100, {3, 0}, "Enemy", true);
  // the movement's own braking and its freezing far from a player would blur the impulse
  enemy->getComponent<ZRCharacterMovement>()->setEnabled(false);
  GameObject* crate = target("Crate", 100, {3, 3}, "DynamicCollision");  // no movement: no knock-back
  Bullet* b = bullet({0, 0}, {40, 0}, 1);
  b->knockbackAmount = 5;
  bullet({0, 3}, {40, 0}, 1)->knockbackAmount = 5;
  // A single step of 0.1 s carries the bullets 4 units, enough to reach the targets at x = 3, and
  // the speed is read before further frames can alter it.
  advance(1, 0.1f);
  EXPECT_EQ(stuns, std::vector<float>{0.5f});
  auto* rb = enemy->getComponent<engine::Rigidbody2D>();
  // The knock-back acts as an impulse, so the speed gained is 5 divided by the body's mass.
  EXPECT_NEAR(rb->velocity().x, 5 / rb->getMass(), 1e-3);
  EXPECT_NEAR(rb->velocity().y, 0, 1e-3);
  EXPECT_FLOAT_EQ(hpOf(enemy), 99);
  EXPECT_FLOAT_EQ(hpOf(crate), 99);
}

TEST_F(ShotsTest, AFastBulletNeverPassesAThinWall) {
  for (float speed : {20.0f, 150.0f, 600.0f, 5000.0f}) {
    SCOPED_TRACE(speed);
    GameObject* w = target("Crate", 1000, {4, 0}, "DynamicCollision");
    w->getComponent<engine::BoxCollider2D>()->setSize({0.02f, 2});
    Bullet* b = bullet({0, 0}, {speed, 0}, 2);
    Ref<GameObject> shot(b->gameObject());
    float furthest = 0;
    for (int i = 0; i < 40 && shot; ++i) {
      advance(1, 1.0f / 60);
      if (shot) furthest = std::max(furthest, shot->transform().position().x);
    }
    EXPECT_FALSE(shot);
    EXPECT_LT(furthest, 4.0f);
    EXPECT_FLOAT_EQ(hpOf(w), 998);
    // The next speed needs a fresh wall at the same place; the extra frame lets the removal take
    // effect first.
    eng.destroy(w);
    advance(1, 1.0f / 60);
  }
}

TEST_F(ShotsTest, SlowBulletsEndInTheirFirstFrameAndNoneLivesLongerThanThreeSeconds) {
  Ref<GameObject> slow(bullet({0, 0}, {4, 0}, 1)->gameObject());
  Ref<GameObject> fast(bullet({0, 5}, {6, 0}, 1)->gameObject());
  // At 6 units per second the bullet covers 18.6 units in the 186 frames (3.1 s) stepped below, so
  // with 1000 allowed it is its age that ends it, not the distance.
  fast->getComponent<Bullet>()->maxDistance = 1000;
  advance(1, 1.0f / 60);
  EXPECT_FALSE(slow);
  EXPECT_TRUE(fast);
  advance(185, 1.0f / 60);
  EXPECT_FALSE(fast);
}

TEST_F(ShotsTest, StatusEffectsTouchOnlyEnemiesAndSlowingHalvesEachTime) {
  std::map<ZRCharacterMovement*, float> speed;
  // A character without an entry reports 6, and an entry appears only when something sets a speed.
  // Two hits on the enemy give 6, 3, 1.5, while the player must stay without an entry.
  CharacterEffects::maxSpeed = [&](ZRCharacterMovement& m) { return speed.count(&m) ? speed[&m] : 6.0f; };
  CharacterEffects::setMaxSpeed = [&](ZRCharacterMovement& m, float v) { speed[&m] = v; };
  GameObject* enemy = target("Enemy", 100, {2, 0}, "Enemy", true);
  GameObject* player = target("Player", 100, {2, 3}, "Player", true);
  for (float y : {0.0f, 0.0f, 3.0f}) {
    Bullet* b = bullet({0, y}, {40, 0}, 1, "BulletEnemy");
    b->gameObject()->setLayer(eng.layerFromName(y > 0 ? "BulletEnemy" : "BulletPlayer"));
    b->gameObject()->addComponent<BulletStatusEffect>()->slowdown = true;
    advance(10, 1.0f / 60);
  }
  EXPECT_FLOAT_EQ(speed[enemy->getComponent<ZRCharacterMovement>()], 1.5f);
  EXPECT_EQ(speed.count(player->getComponent<ZRCharacterMovement>()), 0u);
  // Both hooks capture the local map by reference, so they must not outlive this test.
  CharacterEffects::maxSpeed = nullptr;
  CharacterEffects::setMaxSpeed = nullptr;
}

TEST_F(ShotsTest, AHomingMissileTakesATargetInSightAndIgnoresOneBehindAWall) {
  auto missile = [&](glm::vec2 pos) {
    auto* o = eng.createObject("missile");
    o->setActive(false);
    o->setLayer(eng.layerFromName("BulletPlayer"));
    o->transform().setPosition({pos.x, pos.y, 0});
    o->addComponent<engine::Rigidbody2D>()->gravityScale = 0;
    auto* m = o->addComponent<AutoMissile>();
    m->friendly = true;
    m->targetRadius = 8;
    m->speed = 1;
    o->setActive(true);
    return m;
  };
  GameObject* seen = target("Enemy", 10, {4, 0}, "Enemy");
  // Each missile has one enemy 4 units away. The other pair's enemy is about 10.8 away, beyond the
  // radius of 8, so only the wall can explain why the second missile finds nothing.
  target("Enemy", 10, {-4, 10}, "Enemy");
  wall("Wall", {-2, 10}, {0.2f, 6});
  AutoMissile* a = missile({0, 0});
  AutoMissile* b = missile({0, 10});
  advance(1, 1.0f / 60);
  EXPECT_EQ(a->target.get(), seen);
  EXPECT_FALSE(b->target);
  advance(10, 0.1f);
  EXPECT_FALSE(b->target);
  glm::vec3 before = a->transform().position();
  advance(5, 1.0f / 60);
  EXPECT_GT(a->transform().position().x, before.x);  // steering towards it
}

TEST_F(ShotsTest, PickupsChangeOnlyUnflaggedPlayerBulletsOnce) {
  int calls = 0;
  auto pickups = BulletEffectHandler::activePickupsBullet.replace([&] {
    return std::vector<BulletEffectHandler::BulletPickup>{[&](engine::Component*, Bullet* b, GameObject*) {
      ++calls;
      b->setDamage(b->damage() * 2);
    }};
  });
  auto make = [&](const std::string& layer, bool flagged) {
    auto* o = eng.createObject("shot");
    o->setActive(false);
    o->setLayer(eng.layerFromName(layer));
    o->addComponent<engine::Rigidbody2D>()->gravityScale = 0;
    auto* b = o->addComponent<Bullet>();
    b->_damage = 3;
    o->addComponent<BulletEffectHandler>()->flagged = flagged;
    o->setActive(true);
    b->setInitialVelocity(10, 0);
    return b;
  };
  Bullet* player = make("BulletPlayer", false);
  Bullet* pellet = make("BulletPlayer", true);
  Bullet* enemy = make("BulletEnemy", false);
  // Two frames are stepped so that a pickup applied again would show as 12 instead of 6.
  advance(2, 1.0f / 60);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(player->damage(), 6);
  EXPECT_FLOAT_EQ(pellet->damage(), 3);
  EXPECT_FLOAT_EQ(enemy->damage(), 3);
}

// Growth flattens with damage: from 1 to 5 the size gains about 0.12 per point, while the 35
// points up to 40 add only 0.42 in all.
TEST_F(ShotsTest, BulletSizeFollowsDamage) {
  EXPECT_NEAR(Bullet::scaleForDamage(1), 0.7f, 1e-3);
  EXPECT_NEAR(Bullet::scaleForDamage(5), 1.18f, 1e-2);
  EXPECT_NEAR(Bullet::scaleForDamage(40), 1.6f, 1e-3);
}

}  // namespace
