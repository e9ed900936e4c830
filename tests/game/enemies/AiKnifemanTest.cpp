/*
 * Drives the knife man through its cycle of attacking and running away, then checks the shield's
 * push and the life of the warning mark. Where a decision is tested, the target is handed straight
 * to the finder and UpdateAi() is called by hand, so the wish can be read from the controller
 * before a frame clears it. A stab ends the attack: the state turns to RUNNING, the target is
 * released and the finder does not search until the time is up or a player's bullet hits.
 */
#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "enemies/AIShieldman.h"
#include "enemies/AiFindEnemy.h"
#include "enemies/AiKnifeman.h"
#include "enemies/ExclamationMark.h"
#include "engine/render/Renderers.h"

namespace {

class AiKnifemanTest : public EnemyTest {
 protected:
  AiKnifeman* knifeman(glm::vec2 pos) {
    auto* o = enemyShell(pos);
    walkerParts(o);
    auto* hp = o->addComponent<Hitpoints>();
    hp->hitpoints = hp->maxHitpoints = 100;
    auto* f = o->addComponent<AiFindEnemy>();
    f->targetRadius = 8;
    f->targetRayCastLayers = mask({"Player", "StaticCollision"});
    f->fov180 = true;
    auto* k = o->addComponent<AiKnifeman>();
    k->exclamationMark = templateOf("Mark");
    k->runAwayDuration = 1;
    o->setActive(true);
    return k;
  }
  ZRNpcController* npc(AiKnifeman* k) { return k->getComponent<ZRNpcController>(); }
};

TEST_F(AiKnifemanTest, RunsAtItsTargetStabsWithinReachAndRunsTheOtherWay) {
  engine::GameObject* p = player({-3, 0});
  AiKnifeman* k = knifeman({0, 0});
  AiFindEnemy* f = k->findEnemyScript.get();
  f->target = p;
  k->UpdateAi();
  EXPECT_EQ(npc(k)->horizontalMovement, -1.0f);
  EXPECT_FALSE(k->first);
  EXPECT_EQ(named("Mark(Clone)").size(), 1u);
  p->transform().setPosition({-0.5f, 0, 0});
  k->UpdateAi();
  EXPECT_TRUE(npc(k)->shoot);
  EXPECT_EQ(k->state, AiKnifeman::State::RUNNING);
  EXPECT_EQ(k->otherDirection, 1);
  EXPECT_FALSE(f->target);
  // Set back by the stab, so the next attack shows a mark again; while it is false, a renewed
  // approach shows none.
  EXPECT_TRUE(k->first);
  // Running away, the finder does not look for the player.
  f->lastCheck = -10;
  // The check is long overdue and the player is 0.5 away from an enemy that looks all round, so
  // the running state alone keeps the target empty.
  f->UpdateAi();
  EXPECT_FALSE(f->target);
  p->transform().setPosition({-30, 0, 0});  // out of sight, so no new attack starts at once
  seconds(0.9f);
  EXPECT_EQ(k->state, AiKnifeman::State::RUNNING);
  seconds(0.2f);
  EXPECT_EQ(k->state, AiKnifeman::State::ATTACKING);
}

TEST_F(AiKnifemanTest, WithinReachItWaitsForItsKnifeToBeInHandBeforeItStabs) {
  engine::GameObject* p = player({-1.2f, 0});  // the bodies 0.4 apart
  AiKnifeman* k = knifeman({0, 0});
  AiFindEnemy* f = k->findEnemyScript.get();
  f->target = p;
  npc(k)->isChangingWeapon = true;  // the knife is still being drawn
  k->UpdateAi();
  EXPECT_FALSE(npc(k)->shoot);
  EXPECT_EQ(npc(k)->horizontalMovement, 0.0f) << "within reach it stands";
  EXPECT_EQ(k->state, AiKnifeman::State::ATTACKING);
  // Target and state are kept, so the same attack goes on once the knife is in hand.
  EXPECT_TRUE(f->target);
  npc(k)->isChangingWeapon = false;
  k->UpdateAi();
  EXPECT_TRUE(npc(k)->shoot);
  EXPECT_EQ(k->state, AiKnifeman::State::RUNNING);
}

// Reach is measured between the bodies: two 0.8 wide bodies touching stand 0.8 apart, and a stab
// reaches 0.8 past the knife man's front.
TEST_F(AiKnifemanTest, ItsReachIsTheGapBetweenTheTwoBodies) {
  struct Case {
    float playerX;
    // The gaps are the distance less 0.8: 0.05, 0.75 and 0.9 on the left, 0.75 and 1.7 on the
    // right, against a reach of 0.8.
    bool stabs;
  } cases[] = {{-0.85f, true}, {-1.55f, true}, {-1.7f, false}, {1.55f, true}, {2.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.playerX);
    engine::GameObject* p = player({c.playerX, 0});
    AiKnifeman* k = knifeman({0, 0});
    k->findEnemyScript->target = p;
    k->UpdateAi();
    EXPECT_EQ(npc(k)->shoot, c.stabs);
    // Destroyed at once, so that the next pass does not meet the old player or a second knife man
    // at the origin.
    eng->destroyImmediate(k->gameObject());
    eng->destroyImmediate(p);
  }
}

TEST_F(AiKnifemanTest, APlayerBulletEndsTheRunAwayAtOnce) {
  engine::GameObject* p = player({30, 0});
  AiKnifeman* k = knifeman({0, 0});
  k->state = AiKnifeman::State::RUNNING;
  auto* bullet = eng->createObject("bullet");
  bullet->setLayer(layer("BulletPlayer"));
  k->getComponent<Hitpoints>()->ApplyDamage(1, bullet);
  EXPECT_EQ(k->state, AiKnifeman::State::ATTACKING);
  EXPECT_EQ(k->findEnemyScript->target.get(), p);
}

TEST_F(AiKnifemanTest, LosingTheTargetWhileApproachingStopsWithoutASecondMark) {
  engine::GameObject* p = player({-3, 0});
  AiKnifeman* k = knifeman({0, 0});
  k->findEnemyScript->target = p;
  k->UpdateAi();
  k->findEnemyScript->target = nullptr;
  // No frame has run since the last update, so its wish of -1 is still there; clearing it shows
  // that an update without a target adds none.
  npc(k)->horizontalMovement = 0;
  k->UpdateAi();
  EXPECT_EQ(npc(k)->horizontalMovement, 0.0f);
  EXPECT_EQ(k->state, AiKnifeman::State::ATTACKING);
  EXPECT_FALSE(k->first);
  k->findEnemyScript->target = p;
  k->UpdateAi();
  EXPECT_EQ(named("Mark(Clone)").size(), 1u);
}

TEST_F(AiKnifemanTest, TheShieldPushesThePlayerAwayFromTheBody) {
  for (float side : {1.0f, -1.0f}) {
    SCOPED_TRACE(side);
    reset();
    engine::GameObject* p = player({side * 0.9f, 0});
    auto* rb = p->addComponent<engine::Rigidbody2D>();
    rb->gravityScale = 0;
    rb->setGravityScale(0);
    auto* body = enemyShell({0, 0});
    auto* shield = eng->createObject("Shield", body);
    shield->transform().setLocalPosition({side * 0.5f, 0, 0});
    auto* c = shield->addComponent<engine::BoxCollider2D>();
    c->size = {0.3f, 1.8f};
    // As a trigger the shield blocks nothing, so the player's speed comes from the knockback and
    // not from solid contact.
    c->setTrigger(true);
    // The force is positive for both sides, so the sign of the push has to come from where the
    // shield stands.
    shield->addComponent<AIShieldman>()->knockbackForce = {500, 100};
    body->setActive(true);
    frames(3);
    EXPECT_GT(rb->velocity().x * side, 0);  // away from the body, through the shield side
    EXPECT_GT(rb->velocity().y, 0);
  }
}

TEST_F(AiKnifemanTest, TheMarkRisesThenFadesAndGoes) {
  auto* o = eng->createObject("Mark");
  o->setActive(false);
  auto* sprite = o->addComponent<engine::SpriteRenderer>();
  o->addComponent<ExclamationMark>();
  o->setActive(true);
  // The Ref turns false once its object is destroyed, so it can still be asked at the end, when o
  // and sprite must no longer be used.
  engine::Ref<engine::GameObject> alive(o);
  seconds(0.5f);
  EXPECT_NEAR(o->transform().position().y, 0.25f, 0.03f);
  EXPECT_FLOAT_EQ(sprite->color.a, 1);
  seconds(0.35f);
  EXPECT_LT(sprite->color.a, 0.6f);
  EXPECT_TRUE(alive);
  seconds(0.4f);
  EXPECT_FALSE(alive);
}

}  // namespace
