#include <gtest/gtest.h>

#include "CombatFixture.h"
#include "combat/AreaIntervallEffect.h"
#include "combat/AreaSelector.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

class AreaTest : public CombatTest {
 protected:
  // A trigger area on its own object; the selector and the effect wake together.
  template <class Effect>
  Effect* makeArea(const std::string& name, float intervall) {
    engine::GameObject* o = eng.createObject(name);
    o->setActive(false);
    o->addComponent<engine::BoxCollider2D>()->isTrigger = true;
    o->addComponent<AreaSelector>();
    auto* effect = o->addComponent<Effect>();
    effect->intervall = intervall;
    o->setActive(true);
    return effect;
  }
  AreaSelector* selectorOf(engine::Component* c) { return c->getComponent<AreaSelector>(); }
  engine::Collider2D* colliderOf(engine::GameObject* o) {
    if (auto* c = o->getComponent<engine::Collider2D>()) return c;
    return o->addComponent<engine::BoxCollider2D>();
  }
  float hp(engine::GameObject* o) { return o->getComponent<Hitpoints>()->hitpoints; }
};

TEST_F(AreaTest, DamageLandsAtOnceThenEveryIntervalAndTheDeadLeaveTheList) {
  auto* area = makeArea<DamageArea>("barbedwire", 0.5f);
  area->damage = 1;
  engine::GameObject* enemy = makeTarget("Enemy", 3);
  advance(3);  // an empty area does nothing, and keeps its first application for whoever comes
  selectorOf(area)->onTriggerEnter2D(colliderOf(enemy));
  EXPECT_TRUE(selectorOf(area)->isTrigger);
  ASSERT_EQ(selectorOf(area)->colliders.size(), 1u);

  advance(1);  // 0.25 s frames
  EXPECT_FLOAT_EQ(hp(enemy), 2);
  advance(1);
  EXPECT_FLOAT_EQ(hp(enemy), 2);
  advance(1);
  EXPECT_FLOAT_EQ(hp(enemy), 1);
  engine::Ref<engine::GameObject> alive(enemy);
  advance(2);  // the fatal application
  EXPECT_FALSE(alive);
  EXPECT_TRUE(selectorOf(area)->colliders.empty());
  EXPECT_EQ(stats->EnemiesKilled(), 1);
}

TEST_F(AreaTest, AnEntryIsListedOnceAndLeavesWithAnyOfItsColliders) {
  auto* area = makeArea<DamageArea>("area", 0.5f);
  AreaSelector* sel = selectorOf(area);
  engine::GameObject* crate = makeTarget("Crate", 10);
  auto* first = crate->addComponent<engine::BoxCollider2D>();
  auto* second = crate->addComponent<engine::CircleCollider2D>();
  sel->onTriggerEnter2D(first);
  sel->onTriggerEnter2D(second);
  ASSERT_EQ(sel->colliders.size(), 1u);
  EXPECT_EQ(sel->colliders[0].obj.get(), crate);
  EXPECT_EQ(sel->colliders[0].hp.get(), crate->getComponent<Hitpoints>());

  sel->onTriggerExit2D(second);  // the first still touches, but the object is off the list
  EXPECT_TRUE(sel->colliders.empty());
  advance(4);
  EXPECT_FLOAT_EQ(hp(crate), 10);

  // Back in again: hurt once per interval, not once per earlier visit.
  sel->onTriggerEnter2D(first);
  advance(1);
  EXPECT_FLOAT_EQ(hp(crate), 9);
  // After a leave, a later death reaches the selector no more; the entry is gone already.
  sel->onTriggerExit2D(first);
  crate->getComponent<Death>()->Kill();
  EXPECT_TRUE(sel->colliders.empty());
}

TEST_F(AreaTest, WhatIsListedAndWhatIsIgnored) {
  auto* area = makeArea<DamageArea>("area", 0.5f);
  AreaSelector* sel = selectorOf(area);
  engine::GameObject* scenery = eng.createObject("wall");
  engine::GameObject* ball = eng.createObject("ball");
  ball->addComponent<engine::Rigidbody2D>();
  sel->AddObject(scenery);  // neither hitpoints nor a body
  sel->AddObject(ball);     // a body without hitpoints: listed, never hurt
  ASSERT_EQ(sel->colliders.size(), 1u);
  EXPECT_EQ(sel->colliders[0].rb2d.get(), ball->getComponent<engine::Rigidbody2D>());
  EXPECT_FALSE(sel->colliders[0].hp);
  advance(2);

  // Plain collisions count until the first trigger contact.
  auto* plain = eng.createObject("plain");
  plain->setActive(false);
  plain->addComponent<engine::BoxCollider2D>();
  plain->addComponent<AreaSelector>();
  plain->setActive(true);
  AreaSelector* solid = plain->getComponent<AreaSelector>();
  engine::GameObject* enemy = makeTarget("Enemy", 5);
  engine::Collision2D hit;
  hit.gameObject = enemy;
  hit.collider = colliderOf(enemy);
  solid->onCollisionEnter2D(hit);
  EXPECT_EQ(solid->colliders.size(), 1u);
  solid->onCollisionExit2D(hit);
  EXPECT_TRUE(solid->colliders.empty());
  solid->onTriggerEnter2D(colliderOf(ball));
  solid->onCollisionEnter2D(hit);
  EXPECT_EQ(solid->colliders.size(), 1u);  // the ball only
  EXPECT_EQ(solid->colliders[0].obj.get(), ball);
}

TEST_F(AreaTest, AnObjectRemovedWithoutDyingIsDroppedAndNothingDangles) {
  auto* area = makeArea<DamageArea>("area", 0.5f);
  AreaSelector* sel = selectorOf(area);
  engine::GameObject* a = makeTarget("Enemy", 10, /*withDeath=*/false);
  engine::GameObject* b = makeTarget("Enemy", 10);
  sel->AddObject(a);
  sel->AddObject(b);
  eng.destroy(a);
  advance(1);  // a goes at the end of the frame
  advance(2);
  ASSERT_EQ(sel->colliders.size(), 1u);
  EXPECT_EQ(sel->colliders[0].obj.get(), b);
  EXPECT_FLOAT_EQ(hp(b), 8);
}

TEST_F(AreaTest, OneHitThatKillsSeveralListedObjectsLeavesTheRestHurtOnce) {
  auto* area = makeArea<DamageArea>("area", 1);
  area->damage = 2;
  AreaSelector* sel = selectorOf(area);
  engine::GameObject* weak1 = makeTarget("Crate", 1);
  engine::GameObject* strong = makeTarget("Enemy", 5);
  engine::GameObject* weak2 = makeTarget("Crate", 2);
  for (auto* o : {weak1, strong, weak2}) sel->AddObject(o);
  advance(1);
  EXPECT_EQ(stats->CratesDestroyed(), 2);
  ASSERT_EQ(sel->colliders.size(), 1u);
  EXPECT_FLOAT_EQ(hp(strong), 3);
}

TEST_F(AreaTest, HealAreaHealsPerIntervalUpToTheMaximum) {
  auto* area = makeArea<HealArea>("heal", 1);
  area->healAmount = 2;
  engine::GameObject* player = makeTarget("Player", 10);
  Hitpoints* h = player->getComponent<Hitpoints>();
  h->hitpoints = 5;
  selectorOf(area)->AddObject(player);
  advance(1);
  EXPECT_FLOAT_EQ(h->hitpoints, 7);
  advance(3);  // 0.75 s later: not yet
  EXPECT_FLOAT_EQ(h->hitpoints, 7);
  advance(1);
  EXPECT_FLOAT_EQ(h->hitpoints, 9);
  advance(8);
  EXPECT_FLOAT_EQ(h->hitpoints, 10);
  EXPECT_EQ(stats->damageTaken, 0);
}

}  // namespace
